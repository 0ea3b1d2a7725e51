#pragma once
// Fills a text field from its localization key on its first frame, between a fixed prefix and
// suffix (a key's hint, "F - ", " (H)"), and again whenever the language changes.
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

class Localizator : public engine::Component {
public:
    std::string key;
    engine::Ref<engine::Text> text;
    std::string prefix;
    std::string suffix;

    void Apply();

protected:
    void Start() override;
};
