#pragma once
// Reading designer data from JSON with errors that name the file, the position and the problem:
//   "content/upgrades.json: /upgrades/3/cost: expected an integer, found a string"
//   "content/health.json: line 12, column 5: syntax error: ..."
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Math.h"

namespace engine {

// A content file that cannot be used. what() is the full message.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string position, std::string problem);
    const std::string& File() const { return file; }
    const std::string& Position() const { return position; }
    const std::string& Problem() const { return problem; }

private:
    std::string file, position, problem;
};

// The deepest nesting of arrays and objects a text may have. The game's files need a few levels,
// and the JSON library copies, compares and prints values by recursion, so a deeper text (a few
// hundred kilobytes of brackets) would overflow the stack there.
inline constexpr size_t MAX_JSON_DEPTH = 64;

// Where and why a text is not a JSON document: 1-based line and column, and the reason.
struct JsonSyntaxError {
    size_t line = 1;
    size_t column = 1;
    std::string reason;
};

// Parses `text` whole into `out`. Besides the library's syntax errors, a number too large for a
// double and nesting deeper than MAX_JSON_DEPTH are syntax errors with their position too (the
// library throws the first without one and accepts the second). False with `error` on any of them.
bool TryParseJson(const std::string& text, nlohmann::json& out, JsonSyntaxError& error);
bool TryParseJson(const std::string& text, nlohmann::ordered_json& out, JsonSyntaxError& error);

// Parses a whole file; a missing file, unreadable file or syntax error throws ContentError with the
// line and column of the fault.
nlohmann::json LoadJsonFile(const std::filesystem::path& file);
// Parses text that came from `fileName` (for messages).
nlohmann::json ParseJson(const std::string& text, const std::string& fileName);

// A cursor on one JSON value that remembers where it is, for messages.
class JsonNode {
public:
    JsonNode(const nlohmann::json& value, std::string file, std::string pointer = "");

    const nlohmann::json& Value() const { return *value; }
    const std::string& Pointer() const { return pointer; }
    const std::string& File() const { return file; }

    bool Has(const std::string& key) const;
    JsonNode operator[](const std::string& key) const; // required member
    JsonNode At(size_t index) const;
    size_t Size() const; // array or object size; requires an array
    std::vector<JsonNode> Items() const; // elements of a required array

    void RequireObject() const;
    void RequireArray() const;
    int Int() const;     // whole number within 32 bits
    float Float() const; // any number
    bool Bool() const;
    std::string String() const;
    Color ColorValue() const;     // "#rrggbb" / "#rrggbbaa" or [r, g, b, a]
    Vector3 Vector3Value() const; // [x, y, z]

    // Optional members with defaults (present but of the wrong type still throws).
    int Int(const std::string& key, int fallback) const;
    float Float(const std::string& key, float fallback) const;
    bool Bool(const std::string& key, bool fallback) const;
    std::string String(const std::string& key, const std::string& fallback) const;

    // Rejects members not in `known` (a misspelt field name is a content bug, not a default).
    void AllowOnly(std::initializer_list<const char*> known) const;

    [[noreturn]] void Fail(const std::string& problem) const;

private:
    const nlohmann::json* value;
    std::string file;
    std::string pointer;
};

} // namespace engine
