#pragma once
// A text label. The string is kept exactly as given, markup included; with richText on, backends
// draw <color=#rrggbb>…</color> (also #rrggbbaa), <b>, <i> and <size=n> tags, and ParseRichText
// splits the string the same way. A tag that is malformed or not closed shows as plain text.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool italic = false;
    int fontSize = 0;
    // Not constexpr: the web build's C++ library has no constexpr std::string comparison.
    bool operator==(const TextRun&) const = default;
};

class Text final : public Graphic {
public:
    std::string text;
    // A font family name the backend resolves; empty for the default font.
    std::string font;
    int fontSize = 14;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    // Runs of `text` with their colour, style and size (`color` and `fontSize` outside tags).
    std::vector<TextRun> Runs() const { return ParseRichText(text, richText, color, fontSize); }
    // The string without markup.
    std::string PlainText() const;
    // Splits `source` into runs; with `rich` false the whole string is one run of `baseColor`.
    static std::vector<TextRun> ParseRichText(const std::string& source, bool rich, Color baseColor,
                                              int baseSize);
};

} // namespace engine
