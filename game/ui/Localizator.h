#pragma once
// Fills a text field from its localization key on its first frame (once; later table changes do not
// reach text already shown).
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

class Localizator : public engine::Component {
public:
    std::string key;
    engine::Ref<engine::Text> text;

protected:
    void Start() override;
};
