/*
 * Judges a world's interface by the screen rectangles of what it draws. AuditLayout takes the
 * visible items in drawing order, sorts them into texts, icons and images, drops the texts and
 * icons that a dimming cover has pushed to the back, and runs the text, overlap and button checks
 * over what is left. The place in the order tells whether an image between or above two things
 * makes their clash invisible. Faults gather as lines in the order the checks find them. AuditView
 * works apart from this: it projects the bounds of world objects through a camera and compares
 * them with the screen and with the controls that take presses.
 */
#include "support/LayoutAudit.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiWalk.h"

using namespace engine;

namespace testsupport {

namespace {

constexpr float SLACK = 1.5f;  // pixels: rounding of glyph positions
constexpr float COVER = 0.8f;  // an image at least this opaque hides what lies under it
constexpr float DIMMED = 0.5f; // a cover at least this dark turns what lies under it into a backdrop

bool Valid(const Rect& r) {
    return r.width > 0 && r.height > 0;
}
// Rectangles that only touch do not meet: with x from 0 to 10 and from 10 to 20, x0 and x1 are
// both 10 and the result is the empty Rect().
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return x1 > x0 && y1 > y0 ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}
// The shared area must exceed the slack in both directions: a strip of 40 by 1 px is no overlap,
// one of 40 by 2 px is.
bool Overlap(const Rect& a, const Rect& b) {
    const Rect i = Intersect(a, b);
    return i.width > SLACK && i.height > SLACK;
}
// Each side may stick out by up to 1.5 px. The inner rectangle comes first here, but second in
// Contains.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - SLACK && inner.y >= outer.y - SLACK && inner.XMax() <= outer.XMax() + SLACK &&
           inner.YMax() <= outer.YMax() + SLACK;
}
// Exact, without slack: a cover that leaves even a fraction of a pixel free does not count as
// hiding the whole.
bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.XMax() <= outer.XMax() && inner.YMax() <= outer.YMax();
}

// The topmost ancestor is left out, as the loop stops at the transform without a parent: Label in
// Panel in a root Canvas gives "Panel/Label", and Panel itself gives "Panel".
std::string Path(const GameObject* go) {
    std::string path = go->name;
    for (Transform* t = go->transform()->Parent(); t && t->Parent(); t = t->Parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}
// The search starts at `go` itself, so an object counts as being under itself.
bool IsUnder(const GameObject* go, const GameObject* ancestor) {
    for (Transform* t = go->transform(); t; t = t->Parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

// What one visible element shows where.
struct Shown {
    const UiItem* item;
    int order;   // place in the walk, bottom first
    Rect box;    // its rectangle
    Rect ink;    // what it draws, clipped (texts: the glyphs; others: the box)
};

// Good for one Run: Collect appends to the lists and faults are never cleared, so a second Run
// would report everything again. World and settings are held by reference and must outlive it.
class Audit {
public:
    Audit(World& w, const LayoutAuditSettings& s) : world(w), settings(s), walk(UiWalk::Of(w)) {}

    std::vector<std::string> Run() {
        Collect();
        // What a dimming cover (a paused game, a question over its window) lies over is the backdrop
        // of what is drawn above the cover, not something to read: only the screen in front is judged.
        std::erase_if(texts, [&](const Shown& s) { return Backdrop(s); });
        // `images` is left unfiltered, because Hidden, Covered and Backdrop look for their covers
        // in it; CheckButtons drops its own backdrop entries.
        std::erase_if(icons, [&](const Shown& s) { return Backdrop(s); });
        for (const Shown& t : texts) CheckText(t);
        CheckPairs(texts, "covers text");
        for (const Shown& t : texts)
            if (const Shown* cover = PartlyCovering(t)) Fault(t, "partly covered by " + Path(Object(*cover)));
        // Which of the two is drawn on top makes no difference here; the fault is written under
        // the text's name either way.
        for (const Shown& t : texts)
            for (const Shown& icon : icons)
                if (Overlap(t.ink, icon.ink) && !Hidden(t, icon)) Fault(t, "covers icon " + Path(Object(icon)));
        CheckButtons();
        return faults;
    }

private:
    static const GameObject* Object(const Shown& s) { return s.item->graphic->gameObject(); }

    // Texts also quote their content, so a line reads: Text 'Panel/Title' "Hello": covers icon
    // Panel/Icon. For an image it starts with the quoted path alone.
    void Fault(const Shown& s, const std::string& what) {
        const bool text = dynamic_cast<const Text*>(s.item->graphic) != nullptr;
        std::string line = std::string(text ? "Text '" : "'") + Path(Object(s)) + "'";
        if (auto* t = dynamic_cast<const Text*>(s.item->graphic)) line += " \"" + t->PlainText() + "\"";
        faults.push_back(line + ": " + what);
    }

    void Collect() {
        const auto& items = walk.Items();
        for (size_t i = 0; i < items.size(); ++i) {
            const UiItem& item = items[i];
            Graphic* g = item.graphic;
            // A wholly transparent graphic shows nothing, so it can neither clash nor cover, even
            // if it takes presses.
            if (g->DrawColor().a <= 0) continue;
            Rect box = g->GetRectTransform()->GetScreenRect();
            Rect clip;
            const bool clipped = walk.ClipRect(item, clip);
            // `box` keeps the full rectangle while `ink` is cut to the clip area; the button size
            // check needs the first, the overlap checks the second.
            Shown s{&item, static_cast<int>(i), box, clipped ? Intersect(box, clip) : box};
            if (!Valid(s.ink)) continue;
            if (auto* text = dynamic_cast<Text*>(g)) {
                if (text->PlainText().find_first_not_of(" \t\n") == std::string::npos) continue;
                // Glyphs may reach beyond the box, so the ink is measured afresh from the layout
                // and then has to be clipped a second time.
                s.ink = Ink(*text, box);
                if (clipped) s.ink = Intersect(s.ink, clip);
                if (!Valid(s.ink)) continue;
                texts.push_back(s);
                continue;
            }
            if (dynamic_cast<Image*>(g)) {
                const std::string& name = g->gameObject()->name;
                // An icon goes into both lists: texts are checked against it, and it can itself
                // act as a cover.
                if (name == "Icon" || name == "Locker") icons.push_back(s);
                images.push_back(s);
            }
        }
    }

    // Pixels per layout unit: a canvas factor of 2 and a world scale of 0.5 give 1. Without a root
    // canvas the factor is 1.
    float Scale(const Text& text) const {
        RectTransform* rt = text.GetRectTransform();
        Canvas* root = rt->RootCanvas();
        return (root ? root->ScaleFactor() : 1.0f) * rt->WorldScale().y;
    }
    // Lays the text out as the given wrap modes say, not as its own fields do, so that CheckText
    // can compare modes. `quads` is emptied first and may be reused between calls; the result is
    // what CheckText takes as the number of lines.
    int Lay(const Text& text, const std::vector<TextRun>& runs, Rect box, HorizontalWrapMode h, VerticalWrapMode v,
            std::vector<GlyphQuad>& quads) {
        TextLayoutSettings s;
        s.rect = box;
        s.scale = Scale(text);
        s.alignment = text.alignment;
        s.horizontalOverflow = h;
        s.verticalOverflow = v;
        s.lineSpacing = text.lineSpacing;
        quads.clear();
        return layout.Build(runs, s, fonts, quads);
    }
    static Rect Union(const std::vector<GlyphQuad>& quads) {
        if (quads.empty()) return {};
        // Starting from the first quad instead of zeros keeps the screen's origin from being drawn
        // into the union.
        float x0 = quads[0].rect.x, y0 = quads[0].rect.y, x1 = quads[0].rect.XMax(), y1 = quads[0].rect.YMax();
        for (const GlyphQuad& q : quads) {
            x0 = std::min(x0, q.rect.x);
            y0 = std::min(y0, q.rect.y);
            x1 = std::max(x1, q.rect.XMax());
            y1 = std::max(y1, q.rect.YMax());
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Vertical overflow is forced, so lines that a truncating text would drop count as ink too.
    Rect Ink(const Text& text, Rect box) {
        std::vector<GlyphQuad> quads;
        Lay(text, text.Runs(), box, text.horizontalOverflow, VerticalWrapMode::Overflow, quads);
        return Union(quads);
    }

    void CheckText(const Shown& s) {
        const auto& text = static_cast<const Text&>(*s.item->graphic);
        const std::vector<TextRun> runs = text.Runs();
        std::vector<GlyphQuad> quads;
        const int all = Lay(text, runs, s.box, text.horizontalOverflow, VerticalWrapMode::Overflow, quads);
        // Taken before the truncating layout below, which overwrites `quads`.
        const Rect ink = Union(quads);
        // The same text is laid out with and without truncation: 5 lines against 3 gives "cut off:
        // 3 of 5 lines fit".
        if (text.verticalOverflow == VerticalWrapMode::Truncate) {
            const int fit = Lay(text, runs, s.box, text.horizontalOverflow, VerticalWrapMode::Truncate, quads);
            if (fit < all)
                Fault(s, "cut off: " + std::to_string(fit) + " of " + std::to_string(all) + " lines fit " +
                             s.box.ToString());
        }
        // Unclipped ink against the unclipped box: a text half scrolled out of its list has not
        // left its box. The safe area test after it takes the clipped ink, since only what shows
        // matters there.
        if (!Inside(ink, s.box)) Fault(s, "leaves its box: " + ink.ToString() + " in " + s.box.ToString());
        if (!Inside(s.ink, settings.safeArea))
            Fault(s, "outside the safe area: " + s.ink.ToString() + " in " + settings.safeArea.ToString());
        if (text.horizontalOverflow != HorizontalWrapMode::Wrap) return;
        // A word wider than the line is broken between its letters.
        for (const TextRun& run : runs) {
            std::istringstream words(run.text);
            std::string word;
            while (words >> word) {
                // The copy keeps the rest of the run's settings, so the word is measured as it is
                // drawn. The huge box keeps its width from being limited. A word split over two
                // runs is measured in pieces.
                TextRun one = run;
                one.text = word;
                Lay(text, {one}, Rect(0, 0, 1e6f, 1e6f), HorizontalWrapMode::Overflow, VerticalWrapMode::Overflow,
                    quads);
                const Rect w = Union(quads);
                // With a box 100 px wide, a word of 101 px still passes and one of 102 px is
                // reported.
                if (w.width > s.box.width + SLACK)
                    Fault(s, "breaks \"" + word + "\" across lines: " + std::to_string(w.width) + " px in " +
                                 std::to_string(s.box.width));
            }
        }
    }

    // Whether an image drawn between `lower` and `upper` hides where they meet.
    bool Hidden(const Shown& a, const Shown& b) const {
        const Shown& lower = a.order < b.order ? a : b;
        const Shown& upper = a.order < b.order ? b : a;
        // Only the area both share has to be hidden. Callers test Overlap first, so it is not
        // empty.
        const Rect meet = Intersect(lower.ink, upper.ink);
        for (const Shown& image : images) {
            if (image.order <= lower.order || image.order >= upper.order) continue;
            if (image.item->graphic->DrawColor().a < COVER) continue;
            // One image has to hide the whole area alone; two that hide half each do not add up.
            if (Contains(image.ink, meet)) return true;
        }
        return false;
    }
    // Whether an image drawn above `s` hides it whole.
    bool Covered(const Shown& s) const {
        // Asks for more opacity than Backdrop but not for an image that takes presses. An image
        // that is the object itself or one of its parents does not count.
        for (const Shown& image : images)
            if (image.order > s.order && image.item->graphic->DrawColor().a >= COVER && Contains(image.ink, s.ink) &&
                !IsUnder(Object(s), Object(image)))
                return true;
        return false;
    }

    // Whether a dimming cover drawn above `s` (not one of its own parents) lies over all of it.
    bool Backdrop(const Shown& s) const {
        // The cover must take presses: a tint of alpha 0.6 that lets them through leaves what lies
        // under it to be judged.
        for (const Shown& image : images)
            if (image.order > s.order && image.item->graphic->DrawColor().a >= DIMMED &&
                image.item->graphic->raycastTarget && Contains(image.ink, s.ink) && !IsUnder(Object(s), Object(image)))
                return true;
        return false;
    }

    // An opaque image drawn above `s` that hides some of it but not all: a screen in front hides a
    // text whole, a panel that hides a piece of it cuts it.
    const Shown* PartlyCovering(const Shown& s) const {
        // Gives the first such image in drawing order, so a text gets one line however many panels
        // cut it. The pointer aims into `images`, which does not change after Collect.
        for (const Shown& image : images) {
            if (image.order <= s.order || image.item->graphic->DrawColor().a < COVER) continue;
            if (Overlap(image.ink, s.ink) && !Contains(image.ink, s.ink)) return &image;
        }
        return nullptr;
    }

    // The lists are in drawing order, so the later entry of a pair is the one on top and is named
    // as the one that covers. Each pair is looked at once.
    void CheckPairs(const std::vector<Shown>& list, const std::string& what) {
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j)
                if (Overlap(list[i].ink, list[j].ink) && !Hidden(list[i], list[j]))
                    Fault(list[j], what + " " + Path(Object(list[i])) + " at " + Intersect(list[i].ink, list[j].ink).ToString());
    }

    void CheckButtons() {
        // Millimetres to pixels over 25.4 mm per inch: 9 mm at 96 dpi is about 34.02 px. With the
        // slack, a side of 32.6 px passes and one of 32.4 px does not.
        const float minPx = settings.minButtonMm / 25.4f * settings.dpi;
        std::vector<Shown> buttons;
        for (const Shown& image : images) {
            const GameObject* go = Object(image);
            const Button* button = go->GetComponent<Button>();
            // Only buttons that can be pressed now are judged; the Button has to sit on the same
            // object as the image.
            if (!button || !button->IsInteractable() || !CanvasGroup::EffectiveBlocksRaycasts(*go)) continue;
            if (Covered(image) || Backdrop(image)) continue;
            buttons.push_back(image);
        }
        for (const Shown& b : buttons) {
            // A button in a scrolling list may be partly scrolled away; its whole size counts.
            if (b.box.width + SLACK < minPx || b.box.height + SLACK < minPx)
                Fault(b, "button smaller than " + std::to_string(settings.minButtonMm) + " mm (" +
                             std::to_string(minPx) + " px): " + b.box.ToString());
            if (!Inside(b.ink, settings.safeArea))
                Fault(b, "button outside the safe area: " + b.ink.ToString());
            // Compares rectangles alone, not drawing order. Buttons hidden whole were dropped
            // above, and a window's own buttons are skipped.
            for (RectTransform* window : settings.windows) {
                if (!window || !window->gameObject()->ActiveInHierarchy()) continue;
                if (IsUnder(Object(b), window->gameObject())) continue;
                if (Overlap(b.ink, window->GetScreenRect()))
                    Fault(b, "lies under the window " + Path(window->gameObject()));
            }
        }
        CheckPairs(buttons, "button covers button");
    }

    World& world;
    const LayoutAuditSettings& settings;
    const UiWalk& walk;
    FontLibrary fonts;
    TextLayout layout;
    std::vector<Shown> texts, icons, images;
    std::vector<std::string> faults;
};

} // namespace

std::vector<std::string> AuditLayout(World& world, const LayoutAuditSettings& settings) {
    return Audit(world, settings).Run();
}

// Gathers the controls first, then takes each thing through a chain of tests. A thing that is
// absent, draws nothing or is partly out of view gets that one line and is not compared with the
// controls.
std::vector<std::string> AuditView(World& world, const Camera& camera, const std::vector<SeenThing>& things,
                                   const std::vector<RectTransform*>& windows) {
    std::vector<std::string> faults;
    const Rect screen(0, 0, static_cast<float>(camera.PixelWidth()), static_cast<float>(camera.PixelHeight()));
    // The controls: what takes presses and hides what lies under it, outside the windows.
    std::vector<const Graphic*> controls;
    for (const UiItem& item : UiWalk::Of(world).Items()) {
        const Graphic* g = item.graphic;
        const GameObject* go = g->gameObject();
        if (!g->raycastTarget || g->DrawColor().a < DIMMED || !CanvasGroup::EffectiveBlocksRaycasts(*go)) continue;
        const Rect box = g->GetRectTransform()->GetScreenRect();
        // A surface over the whole screen (the look-around area) hides nothing.
        if (box.width * box.height > screen.width * screen.height / 2) continue;
        if (std::any_of(windows.begin(), windows.end(),
                        [&](RectTransform* w) { return w && IsUnder(go, w->gameObject()); }))
            continue;
        controls.push_back(g);
    }
    for (const SeenThing& thing : things) {
        if (!thing.object || !thing.object->ActiveInHierarchy()) {
            faults.push_back(thing.name + ": not in the scene");
            continue;
        }
        std::vector<Renderer*> renderers;
        thing.object->GetComponentsInChildren<Renderer>(renderers);
        // Inverted limits: the first corner replaces them all. If no enabled renderer adds a
        // corner, x1 stays below x0, which is read further down as drawing nothing.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        bool behind = false;
        for (const Renderer* r : renderers) {
            if (!r->Enabled()) continue;
            const Bounds b = r->GetBounds();
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of `corner` pick the signs: 5 is binary 101 and gives +x, -y, +z,
                // so 0 to 7 visit all eight corners of the bounds.
                const Vector3 e{corner & 1 ? b.extents.x : -b.extents.x, corner & 2 ? b.extents.y : -b.extents.y,
                                corner & 4 ? b.extents.z : -b.extents.z};
                const Vector3 p = camera.WorldToScreenPoint(b.center + e);
                // A corner at or before the near plane has no usable screen position, so one is
                // enough to call the thing out of view, whatever the rectangle says.
                behind = behind || p.z <= camera.nearClipPlane;
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
        }
        if (x1 < x0) {
            faults.push_back(thing.name + ": draws nothing");
            continue;
        }
        const Rect seen(x0, y0, x1 - x0, y1 - y0);
        if (behind || !Inside(seen, screen)) {
            faults.push_back(thing.name + " is partly out of view: drawn at " + seen.ToString() + " on " +
                             screen.ToString());
            continue;
        }
        // No stop at the first hit: a thing under two controls gets two lines.
        for (const Graphic* control : controls) {
            const Rect box = control->GetRectTransform()->GetScreenRect();
            if (Overlap(box, seen))
                faults.push_back(thing.name + " (drawn at " + seen.ToString() + ") lies under '" +
                                 Path(control->gameObject()) + "' " + box.ToString());
        }
    }
    return faults;
}

} // namespace testsupport
