#pragma once
// One entry of a symptom list (the day's new kinds, the help window): the kind it describes. Its
// picture and text are content; the lists only show or hide the entry's object. Its tool line names
// what shows the sign, and where that is still to be bought, where to buy it (the shop's button as
// this build shows it); it follows the language.
#include <string>

#include "engine/core/Engine.h"
#include "game/clients/Symptom.h"

namespace engine {
class Text;
}
class UpgradesManager;

namespace UI {

class SymptomSlot : public engine::Component {
public:
    ::Symptom symptom = ::Symptom::none;
    // Designer-set: the tool line, the tool, and what follows the shop's name on its button (" (U)").
    engine::Ref<engine::Text> toolText;
    SignTool tool = SignTool::Skin;
    std::string shopKeyHint;

    // Writes the tool line for what `upgrades` says is bought now (kept for language changes).
    void ShowTool(UpgradesManager* upgrades);

protected:
    void Awake() override;

private:
    void Listen();
    void Write();

    bool listening = false;
    engine::Ref<UpgradesManager> upgradesManager;
};

} // namespace UI
