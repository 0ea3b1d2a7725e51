/*
 * Flattens a world's canvases into one sorted list of graphics and a table of clips linked by
 * index, and answers clip and pointer questions from them. UiWalk::Of finds or makes the walk kept
 * for a world and rebuilds it when Current sees a difference; Build collects the canvases,
 * descends from the root ones and sorts the result. Clips are held as RectTransforms, so their
 * rectangles are worked out when asked for. UiHitMap stores the rectangles as well, beside copies
 * of what they came from; Take checks or refreshes them and has to run before Covered for an
 * up-to-date answer.
 */
#include "engine/ui/UiWalk.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/World.h"
#include "engine/ui/AppearMotion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

// Rectangles that do not meet give a size of zero, not a negative one: spans 0 to 10 and 20 to 30
// give x0 = 20 and x1 = 10, so the width is max(0, -10) = 0.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

struct Cached {
    const World* world;
    std::unique_ptr<UiWalk> walk;
};

// One walk per live world (a test may keep several).
std::vector<Cached>& Walks() {
    // Allocated once and not deleted, so the list outlives static destructors that might still ask
    // for a walk at exit.
    static auto* walks = new std::vector<Cached>;
    return *walks;
}

} // namespace

const UiWalk& UiWalk::Of(World& world) {
    auto& walks = Walks();
    UiWalk* walk = nullptr;
    for (Cached& c : walks)
        if (c.world == &world) walk = c.walk.get();
    if (!walk) {
        // Walks of dead worlds are dropped here, when a world without a walk asks for one. The
        // walks sit behind unique_ptr, so references handed out earlier for live worlds survive
        // the vector's moves.
        walks.erase(std::remove_if(walks.begin(), walks.end(),
                                   [](const Cached& c) { return !World::IsAlive(c.world); }),
                    walks.end());
        walks.push_back({&world, std::make_unique<UiWalk>()});
        walk = walks.back().walk.get();
    }
    if (!walk->Current(world)) walk->Build(world);
    return *walk;
}

// The trees are checked before the canvases and scroll views, because those are raw pointers and
// are read only once the trees that hold them are known to be unchanged.
bool UiWalk::Current(const World& world) const {
    if (builtFor != &world) return false;
    if (checkedVersion != World::HierarchyVersion()) {
        // A new canvas may stand in a tree that is not in the list, which the tree versions below
        // could not show.
        if (census != Canvas::Census()) return false;
        for (const SeenTree& t : trees) {
            const GameObject* root = t.root.Get();
            if (!root || World::TreeVersion(*root) != t.version) return false;
        }
        // Whatever moved the hierarchy version was outside the watched trees; noting the new value
        // lets the next call skip the loop.
        checkedVersion = World::HierarchyVersion();
    }
    for (const SeenCanvas& c : canvases)
        if (c.canvas->sortingOrder != c.sortingOrder || c.canvas->overrideSorting != c.overrideSorting)
            return false;
    for (const SeenScroll& s : scrolls)
        if (s.scroll->viewport.Get() != s.viewport) return false;
    return true;
}

void UiWalk::Build(World& world) {
    // Shared by all walks, so two walks cannot have the same stamp. The first build gets 1, which
    // leaves 0 to mean a hit map that has taken nothing yet.
    static uint64_t stamps = 0;
    ++builds;
    stamp = ++stamps;
    builtFor = &world;
    checkedVersion = World::HierarchyVersion();
    census = Canvas::Census();
    items.clear();
    clips.clear();
    canvases.clear();
    scrolls.clear();
    trees.clear();
    struct Walker {
        UiWalk& w;
        int canvasIndex;
        int draw;
        // `leaving`: under an element that is switched off and still drawn on its way out.
        void Visit(GameObject& go, int sortingOrder, bool isRoot, int clip, bool leaving = false) {
            if (go.IsDestroying()) return;
            // An object that is off ends the descent unless its motion is still leaving. Below
            // such an object ActiveInHierarchy is no longer asked, since the switched-off ancestor
            // would make it false; each object's own switch decides.
            if (!go.ActiveSelf()) {
                const AppearMotion* motion = go.GetComponent<AppearMotion>();
                if (!motion || !motion->IsLeaving()) return;
                leaving = true;
            } else if (!leaving && !go.ActiveInHierarchy()) {
                return;
            }
            const auto& components = go.Components();
            // The root canvas is passed over because Build has already recorded it and handed in
            // its order. A nested canvas without overrideSorting keeps the order it inherits.
            for (const auto& c : components)
                if (auto* canvas = ComponentAs<Canvas>(c.get()); canvas && !isRoot) {
                    if (!canvas->Enabled()) return; // a switched-off canvas shows nothing below it
                    w.canvases.push_back({canvas, canvas->sortingOrder, canvas->overrideSorting});
                    if (canvas->overrideSorting) sortingOrder = canvas->sortingOrder;
                }
            // Masks are handled before graphics so that the object's own graphics get the mask's
            // clip too. Several masks on one object chain, each lying in the one before.
            RectTransform* own = nullptr;
            for (const auto& c : components)
                if (auto* mask = ComponentAs<RectMask2D>(c.get()); mask && mask->Enabled()) {
                    if (!own) own = go.GetComponent<RectTransform>();
                    if (own) clip = Push(own, clip);
                }
            // Kept apart from `clip`: the viewport narrows what the children get, while graphics
            // on the scroll view's own object keep the outer clip.
            int below = clip;
            for (const auto& c : components)
                if (auto* scroll = ComponentAs<ScrollRect>(c.get()); scroll && scroll->Enabled()) {
                    // The content shows through the viewport only, mask or not.
                    RectTransform* viewport = scroll->viewport.Get();
                    // The field is recorded as it stands, null included, because Current compares
                    // it with the field and not with the fallback rectangle chosen next.
                    w.scrolls.push_back({scroll, viewport});
                    if (!viewport) viewport = own ? own : go.GetComponent<RectTransform>();
                    if (viewport) below = Push(viewport, below);
                }
            for (const auto& c : components)
                if (auto* g = ComponentAs<Graphic>(c.get()); g && g->Enabled())
                    w.items.push_back({g, sortingOrder, canvasIndex, draw++, clip, leaving});
            for (Transform* child : go.transform()->Children())
                Visit(*child->gameObject(), sortingOrder, false, below, leaving);
        }
        // Returns the new clip's index. `outer` was pushed earlier, so it is smaller than that
        // index, which ClipRects relies on to work in one pass.
        int Push(RectTransform* rect, int outer) {
            w.clips.push_back({rect, outer});
            return static_cast<int>(w.clips.size()) - 1;
        }
    };
    Walker walker{*this, 0, 0};
    // The world's canvases in the order of its objects (the first canvas of each object), from the
    // list of every canvas rather than a look at every object.
    roots.clear();
    // Nested canvases are gathered as well: their trees have to be watched, though the loop below
    // starts a descent only from root canvases.
    for (Canvas* canvas : Canvas::All()) {
        GameObject* go = canvas->gameObject();
        if (go && &go->world() == &world && go->GetComponent<Canvas>() == canvas) roots.push_back(canvas);
    }
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->gameObject()->CreationNumber() < b->gameObject()->CreationNumber();
    });
    for (Canvas* canvas : roots) {
        GameObject* go = canvas->gameObject();
        // Every tree with a canvas in it, shown or not, is watched for changes.
        GameObject* root = go->transform()->Root()->gameObject();
        // Two canvases under the same root share one entry. Hidden trees are entered too, since
        // switching one on must lead to a rebuild.
        if (std::none_of(trees.begin(), trees.end(), [root](const SeenTree& t) { return t.root.Get() == root; }))
            trees.push_back({Ref<GameObject>(root), World::TreeVersion(*root)});
        if (go->IsDestroying() || !go->ActiveInHierarchy()) continue;
        if (!canvas->Enabled() || !canvas->IsRootCanvas()) continue;
        walker.draw = 0;
        canvases.push_back({canvas, canvas->sortingOrder, canvas->overrideSorting});
        walker.Visit(*go, canvas->sortingOrder, true, -1);
        ++walker.canvasIndex;
    }
    // Draw indices are unique within a canvas, so the order is total and std::sort (which, unlike
    // stable_sort, never allocates) is exact.
    std::sort(items.begin(), items.end(), [](const UiItem& a, const UiItem& b) {
        // Sorting order outranks the canvas: with root A at 0, root B at 3 and a canvas nested in
        // A overriding to 5, A's own items come first, then B's, then the nested ones.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.canvasIndex != b.canvasIndex) return a.canvasIndex < b.canvasIndex;
        return a.drawIndex < b.drawIndex;
    });
}

// Needs a valid index; callers deal with -1 first. It recurses to the outermost clip and
// intersects on the way back.
Rect UiWalk::ChainRect(int clip) const {
    const Clip& c = clips[static_cast<size_t>(clip)];
    Rect r = c.rect->GetScreenRect();
    // Outermost first, as ClipRects does, for the same rounding.
    return c.outer < 0 ? r : Intersect(ChainRect(c.outer), r);
}

bool UiWalk::ClipRect(const UiItem& item, Rect& rect) const {
    if (item.clip < 0) return false;
    rect = ChainRect(item.clip);
    return true;
}

void UiWalk::ClipRects(std::vector<Rect>& rects) const {
    RectTransform::ReadingScope reading; // clips share their parents
    rects.resize(clips.size());
    // A clip lies in clips made before it, so theirs are ready.
    for (size_t i = 0; i < clips.size(); ++i) {
        Rect r = clips[i].rect->GetScreenRect();
        rects[i] = clips[i].outer < 0 ? r : Intersect(rects[static_cast<size_t>(clips[i].outer)], r);
    }
}

// Testing the point against each clip's own rectangle gives the chain's answer without building
// the intersection.
bool UiWalk::InsideClips(const UiItem& item, Vector2 screenPoint) const {
    for (int i = item.clip; i >= 0; i = clips[static_cast<size_t>(i)].outer)
        if (!clips[static_cast<size_t>(i)].rect->GetScreenRect().Contains(screenPoint)) return false;
    return true;
}

bool UiWalk::Hits(const UiItem& item, Vector2 screenPoint) const {
    const Graphic* g = item.graphic;
    if (item.leaving || !g->raycastTarget || !g->ContainsScreenPoint(screenPoint) || !InsideClips(item, screenPoint))
        return false;
    const GameObject& go = *g->gameObject();
    return CanvasGroup::EffectiveBlocksRaycasts(go) && CanvasGroup::EffectiveAlpha(go) > 0;
}

// The pointer leads into the walk's own list, so it holds only until the walk is next rebuilt.
const UiItem* UiWalk::Hit(Vector2 screenPoint) const {
    RectTransform::ReadingScope reading; // the items share their parents
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (Hits(*it, screenPoint)) return &*it;
    return nullptr;
}

bool UiHitMap::Current(const UiWalk& walk) const {
    // The walk first: while it is the same build, the objects it holds are alive.
    if (walk.stamp != walkStamp) return false;
    const Vector2 now = Canvas::ScreenSize();
    // Compared as bits: an unchanged NaN does not force a new map each time, while 0 turning into
    // -0 counts as a change.
    if (std::memcmp(&now, &screen, sizeof(Vector2)) != 0) return false;
    size_t at = 0;
    for (const UiWalk::SeenCanvas& c : walk.canvases) {
        // Nested canvases are skipped here as in Take, so `at` steps through `scales` in the order
        // they were stored. The check after the loop catches fewer root canvases than before.
        if (!c.canvas->IsRootCanvas()) continue;
        const float factor = c.canvas->ScaleFactor();
        if (at >= scales.size() || std::memcmp(&factor, &scales[at++], sizeof(float)) != 0) return false;
    }
    if (at != scales.size()) return false;
    // Indexing `raycast` by item is in range because an equal stamp means the same item list Take
    // recorded.
    for (size_t i = 0; i < walk.items.size(); ++i)
        if (raycast[i] != walk.items[i].graphic->raycastTarget) return false;
    for (const Placed& p : placed)
        if (!(p.rect->PlaceFields(true) == p.fields)) return false;
    return true;
}

void UiHitMap::Take(World& world) {
    const UiWalk& walk = UiWalk::Of(world);
    if (Current(walk)) {
        for (const Target& t : targets) t.groups = -1; // groups fade and switch at any time: asked afresh
        return;
    }
    ++builds;
    RectTransform::ReadingScope reading; // the targets share their parents
    targets.clear();
    clipRects.clear();
    clipOuter.clear();
    placed.clear();
    // Records the rectangle and all its ancestors, since a change to any one of them can move it
    // on screen.
    const auto place = [this](const RectTransform* rt) {
        for (; rt; rt = rt->ParentRect()) placed.push_back({rt, rt->PlaceFields(true)});
    };
    for (const UiWalk::Clip& c : walk.clips) {
        // Stored in the walk's order, so the clip indices in the items and in `clipOuter` fit
        // these vectors unchanged.
        clipRects.push_back(c.rect->GetScreenRect());
        clipOuter.push_back(c.outer);
        place(c.rect);
    }
    // Topmost first, as a hit is looked for; the answer is the same in any order.
    for (auto it = walk.items.rbegin(); it != walk.items.rend(); ++it)
        if (it->graphic->raycastTarget && !it->leaving) {
            const RectTransform* rt = it->graphic->GetRectTransform();
            targets.push_back({it->graphic, rt->GetScreenRect(), it->clip});
            place(rt);
        }
    // Sorting by address merely brings repeats together for std::unique; siblings share ancestors,
    // which would otherwise be compared many times over.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.rect < b.rect; });
    placed.erase(std::unique(placed.begin(), placed.end(),
                             [](const Placed& a, const Placed& b) { return a.rect == b.rect; }),
                 placed.end());
    walkStamp = walk.stamp;
    screen = Canvas::ScreenSize();
    scales.clear();
    for (const UiWalk::SeenCanvas& c : walk.canvases)
        if (c.canvas->IsRootCanvas()) scales.push_back(c.canvas->ScaleFactor());
    raycast.clear();
    // Items that are not targets are recorded too, so that turning raycastTarget on later is
    // noticed.
    for (const UiItem& item : walk.items) raycast.push_back(item.graphic->raycastTarget);
}

bool UiHitMap::Covered(Vector2 p) const {
    for (const Target& t : targets) {
        // The stored rectangle and clips rule out most questions before the graphic or its canvas
        // groups are touched.
        if (!t.rect.Contains(p)) continue;
        bool inside = true;
        for (int i = t.clip; i >= 0 && inside; i = clipOuter[static_cast<size_t>(i)])
            inside = clipRects[static_cast<size_t>(i)].Contains(p);
        if (!inside) continue;
        // Asked at most once per target between two calls of Take, which resets it to -1; a fade
        // in between is seen after the next Take.
        if (t.groups < 0) {
            const GameObject& go = *t.graphic->gameObject();
            t.groups = CanvasGroup::EffectiveBlocksRaycasts(go) && CanvasGroup::EffectiveAlpha(go) > 0;
        }
        if (t.groups && t.graphic->ContainsScreenPoint(p)) return true;
    }
    return false;
}

} // namespace engine
