#pragma once
// Internal to engine/services: reading and writing the small JSON files of the stand-ins, with errors
// that name the file and, for malformed text, the line and column.
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

struct ServiceJson {
    enum class Read { Ok, Missing, Unreadable, Malformed };
    // The most a stand-in's file may hold. Theirs are a few hundred bytes; a bigger one is no settings
    // file but a mistake, and is refused before it is read (as Malformed).
    static constexpr std::uintmax_t MAX_BYTES = 64 * 1024;
    // Reads `file` whole.
    static Read ReadText(const std::filesystem::path& file, std::string& text, std::string& error);
    // Reads and parses `file`. On failure `error` says what went wrong, naming the file.
    static Read ReadFile(const std::filesystem::path& file, nlohmann::ordered_json& out, std::string& error);
    // Parses `text`; `name` is what the error calls it (a path, or an option).
    static bool Parse(const std::string& text, const std::string& name, nlohmann::ordered_json& out,
                      std::string& error);
    // Writes `text` to a temporary file beside `file` and renames it over `file`, so a crash leaves
    // either the old file or the new one, never half of one.
    static bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text,
                                    std::string& error);
    // Moves a damaged file aside to "<name>.corrupt-<n>" so nothing of it is lost; returns the new path
    // (empty when it could not be moved).
    static std::filesystem::path MoveAside(const std::filesystem::path& file);
};

} // namespace engine
