/*
 * Reads, parses, replaces and sets aside small JSON files, keeping no state between calls.
 * ReadFile runs ReadText and then Parse, which lets a caller tell a missing or unreadable file
 * from one whose text is bad. Writing goes through a temporary file and a rename.
 */
#include "engine/services/ServiceJson.h"

#include <fstream>
#include <system_error>

#include "engine/content/Json.h"

namespace engine {

namespace fs = std::filesystem;

bool ServiceJson::Parse(const std::string& text, const std::string& name, nlohmann::ordered_json& out,
                        std::string& error) {
    // The content reader's parser: numbers out of range and runaway nesting are syntax errors too.
    JsonSyntaxError syntax;
    if (TryParseJson(text, out, syntax)) return true;
    error = name + ": malformed JSON at line " + std::to_string(syntax.line) + ", column " +
            std::to_string(syntax.column) + ": " + syntax.reason;
    return false;
}

ServiceJson::Read ServiceJson::ReadFile(const fs::path& file, nlohmann::ordered_json& out,
                                        std::string& error) {
    std::string text;
    Read r = ReadText(file, text, error);
    if (r != Read::Ok) return r;
    return Parse(text, file.string(), out, error) ? Read::Ok : Read::Malformed;
}

ServiceJson::Read ServiceJson::ReadText(const fs::path& file, std::string& text, std::string& error) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        error = file.string() + ": file not found";
        return Read::Missing;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return Read::Unreadable;
    }
    // At most one byte past the limit is read, whatever the file's size says.
    text.assign(MAX_BYTES + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > MAX_BYTES) {
        // The size is looked up only for the message; if that fails, the text falls back to "more
        // than 65536".
        const std::uintmax_t size = fs::file_size(file, ec);
        error = file.string() + ": " + (ec ? "more than " + std::to_string(MAX_BYTES) : std::to_string(size)) +
                " bytes, beyond the limit of " + std::to_string(MAX_BYTES) + " bytes for this file";
        text.clear();
        return Read::Malformed;
    }
    // A file shorter than the buffer sets the fail and end bits on a normal read, so only the bad
    // bit counts as a read error.
    if (in.bad()) {
        error = file.string() + ": cannot be read";
        return Read::Unreadable;
    }
    return Read::Ok;
}

bool ServiceJson::WriteFileAtomically(const fs::path& file, const std::string& text, std::string& error) {
    std::error_code ec;
    // A directory that cannot be created shows up below, when the temporary file fails to open.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    fs::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        // One test covers a failed open, write or flush, since the stream keeps its error state.
        if (!out) {
            error = file.string() + ": cannot be written";
            fs::remove(temp, ec);
            return false;
        }
    }
    // The stream's scope has ended, so the temporary file is closed before it is renamed.
    fs::rename(temp, file, ec);
    if (ec) {
        error = file.string() + ": cannot be written (" + ec.message() + ")";
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

fs::path ServiceJson::MoveAside(const fs::path& file) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path target = file;
        target += ".corrupt-" + std::to_string(n);
        if (fs::exists(target, ec)) continue;
        fs::rename(file, target, ec);
        // A failed rename ends the search at once; only a name already taken moves on to the next
        // number.
        return ec ? fs::path() : target;
    }
    return {};
}

} // namespace engine
