#include "engine/ui/LayoutInputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
bool Finite(Rect r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

bool SameBits(Rect a, Rect b) {
    return std::memcmp(&a, &b, sizeof(Rect)) == 0;
}
} // namespace

LayoutInputs::Fields LayoutInputs::Fields::Of(const RectTransform& rt) {
    return {{rt.anchorMin.x, rt.anchorMin.y, rt.anchorMax.x, rt.anchorMax.y, rt.pivot.x, rt.pivot.y,
             rt.anchoredPosition.x, rt.anchoredPosition.y, rt.sizeDelta.x, rt.sizeDelta.y}};
}

bool LayoutInputs::Fields::operator==(const Fields& o) const {
    return std::memcmp(values, o.values, sizeof(values)) == 0;
}

void LayoutInputs::Shown(const RectTransform& box, std::vector<RectTransform*>& out) {
    out.clear();
    for (Transform* child : box.transform()->Children()) {
        GameObject* go = child->gameObject();
        if (!go->ActiveSelf() || go->IsDestroying()) continue;
        if (RectTransform* rt = go->GetComponent<RectTransform>()) out.push_back(rt);
    }
}

bool LayoutInputs::Same(std::span<RectTransform* const> now, std::span<RectTransform* const> lists) const {
    if (!kept || now.size() != boxes.size() || !std::equal(lists.begin(), lists.end(), listed.begin(), listed.end()))
        return false;
    // The trees first: while they keep their shape, the children kept are alive and still the ones shown.
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != boxes[i].rect || World::TreeVersion(*now[i]->gameObject()) != boxes[i].treeVersion)
            return false;
    for (const Child& c : children)
        if (!(Fields::Of(*c.rect) == c.fields)) return false;
    RectTransform::ReadingScope reading; // the boxes share their parents
    for (const Box& b : boxes) {
        if (!(Fields::Of(*b.rect) == b.fields)) return false;
        const Rect local = b.rect->LocalRect();
        if (!Finite(local) || !SameBits(local, b.local)) return false;
    }
    return true;
}

void LayoutInputs::Keep(std::span<RectTransform* const> now, std::span<RectTransform* const> lists) {
    RectTransform::ReadingScope reading;
    boxes.clear();
    for (RectTransform* rt : now)
        boxes.push_back({rt, World::TreeVersion(*rt->gameObject()), Fields::Of(*rt), rt->LocalRect()});
    listed.assign(lists.begin(), lists.end());
    children.clear();
    static auto* shown = new std::vector<RectTransform*>;
    for (RectTransform* list : lists) {
        Shown(*list, *shown);
        for (RectTransform* rt : *shown) children.push_back({rt, Fields::Of(*rt)});
    }
    kept = true;
}

} // namespace engine
