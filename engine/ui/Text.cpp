/*
 * Splits a string with inline style tags into runs of equally styled text. ParseRichText scans
 * from left to right, gathering characters until a tag changes the style; the gathered text then
 * becomes a run, and a stack remembers the style to return to. Tags that are not understood, are
 * not closed later or are closed out of order stay in the text as written.
 */
#include "engine/ui/Text.h"

#include <cstdlib>

namespace engine {

namespace {
enum class Tag { Color, Bold, Italic, Size };

// Everything a tag can change, saved whole so that closing a tag restores it in one assignment.
struct Style {
    Color color;
    bool bold = false;
    bool italic = false;
    int size = 0;
};

bool ParseColorValue(std::string value, Color& out) {
    // The size test keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') return Color::TryParseHtml(value, out);
    struct Named {
        const char* name;
        Color color;
    };
    static const Named NAMES[] = {{"white", Color::White()}, {"black", Color::Black()},
                                  {"red", Color::Red()},     {"green", Color::Green()},
                                  {"blue", Color::Blue()},   {"yellow", Color::Yellow()},
                                  {"grey", Color::Gray()},   {"gray", Color::Gray()}};
    // Names must match exactly, in lower case.
    for (const Named& n : NAMES)
        if (value == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

bool ParseSizeValue(const std::string& value, int& out) {
    // At most six digits keep atoi within the range of int. Signs, units and quotes are refused
    // below, so a quoted size stays plain text although a quoted colour is accepted.
    if (value.empty() || value.size() > 6) return false;
    for (char c : value)
        if (c < '0' || c > '9') return false;
    out = std::atoi(value.c_str());
    // Zero is refused after `out` was written, so callers must ignore `out` on failure.
    return out > 0;
}

const char* ClosingOf(Tag t) {
    switch (t) {
    case Tag::Color:
        return "</color>";
    case Tag::Bold:
        return "</b>";
    case Tag::Italic:
        return "</i>";
    // Stands for Tag::Size, the one value without a case of its own.
    default:
        return "</size>";
    }
}
} // namespace

std::vector<TextRun> Text::ParseRichText(const std::string& source, bool rich, Color baseColor,
                                         int baseSize) {
    std::vector<TextRun> runs;
    Style style{baseColor, false, false, baseSize};
    std::vector<std::pair<Tag, Style>> stack; // tag and the style before it
    std::string current;
    // Uses the style in force, so it must run before `style` changes. Text in the same style as
    // the last run joins it: an empty bold pair between a and c yields the single run ac.
    auto flush = [&] {
        if (current.empty()) return;
        TextRun r{current, style.color, style.bold, style.italic, style.size};
        if (!runs.empty() && runs.back().color == r.color && runs.back().bold == r.bold &&
            runs.back().italic == r.italic && runs.back().fontSize == r.fontSize)
            runs.back().text += current;
        else
            runs.push_back(std::move(r));
        current.clear();
    };
    if (!rich) {
        current = source;
        flush();
        return runs;
    }
    size_t i = 0;
    while (i < source.size()) {
        if (source[i] != '<') {
            current += source[i++];
            continue;
        }
        size_t close = source.find('>', i + 1);
        // Without another closing bracket no further tag can follow, so the rest is taken in one
        // go.
        if (close == std::string::npos) {
            current += source.substr(i);
            break;
        }
        std::string tag = source.substr(i + 1, close - i - 1);
        bool handled = false;
        if (!tag.empty() && tag[0] == '/') {
            Tag kind;
            bool known = true;
            if (tag == "/color")
                kind = Tag::Color;
            else if (tag == "/b")
                kind = Tag::Bold;
            else if (tag == "/i")
                kind = Tag::Italic;
            else if (tag == "/size")
                kind = Tag::Size;
            else
                known = false;
            // `known` is tested first because `kind` is unset otherwise. Just the innermost open
            // tag can be closed: with italic opened inside bold, a closing bold tag stays as text
            // and both styles go on.
            if (known && !stack.empty() && stack.back().first == kind) {
                flush();
                style = stack.back().second;
                stack.pop_back();
                handled = true;
            }
        } else {
            // Changes go into a copy, so a tag refused below leaves the style in force untouched.
            Style next = style;
            Tag kind = Tag::Bold;
            bool valid = false;
            if (tag == "b") {
                next.bold = true;
                valid = true;
            } else if (tag == "i") {
                kind = Tag::Italic;
                next.italic = true;
                valid = true;
            } else if (tag.rfind("color=", 0) == 0) {
                kind = Tag::Color;
                valid = ParseColorValue(tag.substr(6), next.color);
            } else if (tag.rfind("size=", 0) == 0) {
                kind = Tag::Size;
                valid = ParseSizeValue(tag.substr(5), next.size);
            }
            // An opening tag without its closing tag later on stays plain text.
            if (valid && source.find(ClosingOf(kind), close + 1) != std::string::npos) {
                flush();
                stack.push_back({kind, style});
                style = next;
                handled = true;
            }
        }
        if (handled) {
            i = close + 1;
        } else {
            // Takes the bracket alone, not the text up to `close`, because a real tag may begin in
            // between: a stray opening bracket ahead of a bold tag finds that tag's closing
            // bracket, and the bold tag is still read on a later pass.
            current += '<';
            ++i;
        }
    }
    // Text after the last tag, or the whole of a source without tags, is still waiting in
    // `current` here.
    flush();
    return runs;
}

std::string Text::PlainText() const {
    std::string out;
    for (const TextRun& r : Runs())
        out += r.text;
    return out;
}

} // namespace engine
