#pragma once
// One entry of a symptom list (the day's new kinds, the help window): the kind it describes. Its
// picture and text are content; the lists only show or hide the entry's object.
#include "engine/core/Engine.h"
#include "game/clients/Symptom.h"

namespace UI {

class SymptomSlot : public engine::Component {
public:
    ::Symptom symptom = ::Symptom::none;
};

} // namespace UI
