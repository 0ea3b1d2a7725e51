/*
 * Draws one client's health and shows it. Awake settles where the available kinds come from, Init
 * passes them to the config's random draw and stores the result, then each symptom either changes
 * a reading or is painted on the model. Awake has to run before Init for the default source to be
 * used; without a source the draw gets an empty list.
 */
#include "game/clients/Health.h"

#include "engine/core/World.h"
#include "game/clients/ClientModel.h"
#include "game/economy/UpgradesManager.h"

void Health::Awake() {
    upgradesManager = world().FindFirstObjectOfType<UpgradesManager>();
    // A source set earlier is kept. The default looks up the manager at each call, so it answers
    // with the kinds unlocked at that moment.
    if (!availableSymptomsSource) {
        availableSymptomsSource = [this]() -> std::vector<Symptom> {
            // No upgrades model in the scene: no kind exists today.
            if (UpgradesManager* m = upgradesManager.Get()) return m->GetAllUnlockedSymptoms();
            return {};
        };
    }
}

void Health::Init(ClientModel* clientModel) {
    const std::vector<Symptom> available =
        availableSymptomsSource ? availableSymptomsSource() : std::vector<Symptom>{};
    if (healthConfig) {
        auto [infected, list] = healthConfig->Generate(available);
        isInfected = infected;
        symptomes = std::make_shared<SymptomList>(std::move(list));
    } else {
        isInfected = false;
        symptomes = std::make_shared<SymptomList>();
    }

    for (const SymptomConfig* s : *symptomes) {
        switch (s->symptom) {
        case Symptom::fever:
            temperature = 50.0f;
            // Continues the for loop, not the switch: a reading has no mark to paint.
            continue;
        case Symptom::low_pulse:
            pulse = 35;
            continue;
        default:
            break;
        }
        if (clientModel) Paint(*s, *clientModel);
    }
}

void Health::Paint(const SymptomConfig& s, ClientModel& clientModel) {
    switch (s.symptom) {
    case Symptom::fever:
    case Symptom::low_pulse:
        return;
    case Symptom::fluorodermis:
    case Symptom::hemotoxinZ:
        clientModel.DrawSkinUltravioletSymptom(s.decal);
        return;
    case Symptom::smokerLungs:
    case Symptom::infectedLungs:
        clientModel.DrawLungsSymptom(s.decal);
        return;
    default:
        // The first sign that is set wins, so a kind with both an eye texture and a decal changes
        // only the eyes.
        if (s.eye)
            clientModel.ChangeEye(s.eye);
        else if (s.mouth)
            clientModel.DrawMouthSymptom(s.mouth);
        else if (s.nose)
            clientModel.DrawNoseSymptom(s.nose);
        else if (s.decal)
            clientModel.DrawSkinSymptom(s.decal);
        else if (s.HasSkinColor())
            clientModel.ChangeSkinColor(s.skinColor);
        return;
    }
}
