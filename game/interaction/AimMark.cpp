/*
 * Follows the interact manager's selection once per frame and turns it into the mark's size,
 * colour and name. The frame's work stops early while a window is up or when neither the target
 * nor the holding state has changed.
 */
#include "game/interaction/AimMark.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/interaction/InteractManager.h"
#include "game/interaction/InteractObject.h"
#include "game/ui/HelpWindow.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/StartScreen.h"
#include "game/ui/WindowStack.h"

using namespace engine;

bool AimMark::WindowUp() const {
    // Only a time scale of exactly 0 counts as paused, so slowed time keeps the mark.
    if (Time::TimeScale() == 0 || UI::WindowStack::AnyOpen()) return true;
    if (StartScreen::IsActive() || FinishScreen::IsActive()) return true;
    const UI::HelpWindow* help = helpWindow.Get();
    return help && help->IsVisible();
}

void AimMark::LateUpdate() {
    const bool show = !WindowUp();
    if (GameObject* c = content.Get(); c && c->ActiveSelf() != show) c->SetActive(show);
    if (!show) return;
    const InteractManager* m = manager.Get();
    const InteractObject* selected = m ? m->selectedItem.Get() : nullptr;
    const bool holding = selected && selected->InHands();
    const InteractObject* target = holding ? nullptr : selected;
    // `showing` is false until the first Show, so the resting look is applied once even though an
    // empty target already equals the empty `marked`.
    if (target == marked.Get() && holding == wasHolding && showing) return;
    wasHolding = holding;
    Show(target);
}

void AimMark::Show(const InteractObject* target) {
    showing = true;
    marked = const_cast<InteractObject*>(target);
    const Name* name = nullptr;
    // The search runs to the end, so the last entry wins if an object is listed twice.
    for (const Name& n : names)
        if (target && n.target.Get() == target) name = &n;
    const float size = target ? targetSize : restSize;
    if (RectTransform* r = mark.Get()) r->sizeDelta = {size, size};
    const Color color = !target ? restColor : name ? name->color : targetColor;
    if (Image* i = ring.Get()) i->color = color;
    const std::string text = name ? LocalizationManager::GetLocalization(name->key) : "";
    if (Text* t = label.Get()) {
        t->text = text;
        t->color = color;
    }
    if (GameObject* tag = nameTag.Get()) tag->SetActive(!text.empty());
}
