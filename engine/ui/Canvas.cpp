/*
 * Answers where a canvas stands in the hierarchy, how many pixels one of its units takes and which
 * sort order applies. The answers come from walking up the parents: nested canvases defer to the
 * outermost canvas for scale and to the nearest one above for order. Root status is cached per
 * hierarchy version and the scale factor per set of inputs. Construction and destruction keep a
 * process-wide list and a change counter.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include <cmath>
#include <cstring>

#include "engine/app/Screen.h"
#include "engine/core/World.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
uint64_t gCensus = 0;
// Kept to the end of the process: canvases may outlive static destruction.
std::vector<Canvas*>& Everyone() {
    static auto* all = new std::vector<Canvas*>;
    return *all;
}
} // namespace

Canvas::Canvas() {
    ++gCensus;
    Everyone().push_back(this);
}

Canvas::~Canvas() {
    ++gCensus;
    std::vector<Canvas*>& all = Everyone();
    // The constructor registered this canvas, so the search finds it.
    all.erase(std::find(all.begin(), all.end(), this));
}

const std::vector<Canvas*>& Canvas::All() {
    return Everyone();
}

uint64_t Canvas::Census() {
    return gCensus;
}

void Canvas::Awake() {
    RectTransform::Of(*gameObject());
    // The flag pairs each HoldFrame with one ReleaseFrame, even if Awake or OnDestroy runs twice.
    if (holdsFrame) return;
    holdsFrame = true;
    RenderBackend::HoldFrame(world());
}

void Canvas::OnDestroy() {
    if (!holdsFrame) return;
    holdsFrame = false;
    RenderBackend::ReleaseFrame(world());
}

Vector2 Canvas::ScreenSize() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

bool Canvas::IsRootCanvas() const {
    const uint64_t version = World::HierarchyVersion();
    // Any hierarchy change moves the version on and forces a fresh walk; until then repeated calls
    // cost one comparison.
    if (rootKnown && rootAt == version) return root;
    root = true;
    for (Transform* t = transform()->Parent(); t && root; t = t->Parent())
        if (t->gameObject()->GetComponent<Canvas>()) root = false;
    rootAt = version;
    rootKnown = true;
    return root;
}

Canvas* Canvas::RootCanvas() const {
    // The walk doesn't stop at the first canvas, so the last one found is the outermost; without
    // one above, it is this canvas.
    const Canvas* found = this;
    for (Transform* t = transform()->Parent(); t; t = t->Parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return const_cast<Canvas*>(found);
}

float Canvas::ScaleFactor() const {
    // Recurses once at most, since the outermost canvas is itself a root.
    if (!IsRootCanvas()) return RootCanvas()->ScaleFactor();
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    Vector2 screen = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Worked out again only when the screen or the settings differ (bit for bit) from the last time:
    // every rectangle's place asks for it.
    const float inputs[] = {screen.x, screen.y, referenceResolution.x, referenceResolution.y, matchWidthOrHeight};
    if (factorKnown && std::memcmp(inputs, factorFor, sizeof(inputs)) == 0) return factor;
    // Blending logarithms makes opposite ratios cancel out. A 2160 x 960 screen against 1080 x
    // 1920 gives logW 1 and logH -1; at match 0.5 the blend is 0 and the factor 1.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float blended = Mathf::Lerp(logW, logH, matchWidthOrHeight);
    factor = std::exp2(blended);
    std::memcpy(factorFor, inputs, sizeof(inputs));
    factorKnown = true;
    return factor;
}

int Canvas::EffectiveSortingOrder() const {
    // The nearest canvas above decides, and it may override in turn: under a root at 0 and a
    // nested canvas overriding with 5, an inner canvas without override gets 5.
    if (overrideSorting || IsRootCanvas()) return sortingOrder;
    for (Transform* t = transform()->Parent(); t; t = t->Parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c->EffectiveSortingOrder();
    return sortingOrder;
}

} // namespace engine
