/*
 * Writes the looked-up text at Start and again from a LanguageChanged listener.
 */
#include "game/ui/Localizator.h"

#include "game/ui/LocalizationManager.h"

void Localizator::Start() {
    Apply();
    LocalizationManager::LanguageChanged().AddListener(this, [this] { Apply(); });
}

void Localizator::Apply() {
    if (engine::Text* t = text.Get()) t->text = prefix + LocalizationManager::GetLocalization(key) + suffix;
}
