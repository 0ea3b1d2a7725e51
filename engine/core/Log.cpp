/*
 * Sends log lines to stderr and, while a capture exists, into the innermost one as well. The
 * minimum level filters printing only: with it at Warning, an Info line is still recorded but not
 * printed. Captures form a stack linked through the previous pointer.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
LogCapture* gCapture = nullptr;
LogLevel gMinimum = LogLevel::Info;
const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}
} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    bool print = level >= gMinimum;
    if (gCapture) {
        gCapture->entries.push_back({level, std::string(text)});
        print = print && gCapture->echo;
    }
    // A string_view need not end in a null, so the length is passed explicitly.
    if (print) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::SetMinimumLevel(LogLevel level) { gMinimum = level; }

LogCapture::LogCapture(bool echo_) : echo(echo_), previous(gCapture) { gCapture = this; }
// Captures must end in reverse order of creation, or this restores the wrong one.
LogCapture::~LogCapture() { gCapture = previous; }

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& e : entries)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& e : entries)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}
size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& e : entries) n += e.level == level;
    return n;
}

} // namespace engine
