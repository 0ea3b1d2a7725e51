#include "engine/services/ServiceJson.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {
// nlohmann's message starts with "[json.exception.parse_error.101] parse error at line 1, column 2: ";
// keep only the reason after the last ": " of that prefix.
std::string Reason(const std::string& what) {
    size_t at = what.find("parse error");
    if (at == std::string::npos) return what;
    size_t colon = what.find(": ", at);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}
} // namespace

bool ServiceJson::Parse(const std::string& text, const std::string& name, nlohmann::ordered_json& out,
                        std::string& error) {
    try {
        out = nlohmann::ordered_json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // byte is 1-based and points at the character that broke the parse (or one past the end).
        size_t byte = e.byte == 0 ? 0 : e.byte - 1;
        if (byte > text.size()) byte = text.size();
        size_t line = 1, column = 1;
        for (size_t i = 0; i < byte; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        error = name + ": malformed JSON at line " + std::to_string(line) + ", column " +
                std::to_string(column) + ": " + Reason(e.what());
        return false;
    }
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
    text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = file.string() + ": cannot be read";
        return Read::Unreadable;
    }
    return Read::Ok;
}

bool ServiceJson::WriteFileAtomically(const fs::path& file, const std::string& text, std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    fs::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            error = file.string() + ": cannot be written";
            fs::remove(temp, ec);
            return false;
        }
    }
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
        return ec ? fs::path() : target;
    }
    return {};
}

} // namespace engine
