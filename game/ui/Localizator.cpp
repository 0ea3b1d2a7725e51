#include "game/ui/Localizator.h"

#include "game/ui/LocalizationManager.h"

void Localizator::Start() {
    if (engine::Text* t = text.Get()) t->text = LocalizationManager::GetLocalization(key);
}
