#pragma once
// The health of one client: infected or not, temperature, pulse and the symptoms it shows, drawn
// once by Init and read by the thermometer, the verdict buttons and the client's card.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/clients/ClientCard.h"
#include "game/clients/HealthConfig.h"
#include "game/clients/Symptom.h"

class ClientModel;
class UpgradesManager;

class Health : public engine::Component {
public:
    std::shared_ptr<HealthConfig> healthConfig;
    float temperature = 36.6f;
    int32_t pulse = 80;
    bool isInfected = false;
    // Shared with the client's card, which receives this very list.
    std::shared_ptr<SymptomList> symptomes = std::make_shared<SymptomList>();
    // The first upgrades model of the scene, found when the component is created.
    engine::Ref<UpgradesManager> upgradesManager;
    // The kinds that exist today. Defaults to asking `upgradesManager` (an empty list without one);
    // tests and tools may set their own before Init.
    std::function<std::vector<Symptom>()> availableSymptomsSource;

    bool IsInfected() const { return isInfected; }
    float Temperature() const { return temperature; }
    int32_t Pulse() const { return pulse; }
    const std::shared_ptr<SymptomList>& Symptomes() const { return symptomes; }

    // Draws the health and paints its visible symptoms on `clientModel` (nothing is painted when it
    // is null). Called once per client, right after its look was chosen.
    void Init(ClientModel* clientModel);
    // What Init does with one generated symptom: paints its sign on `clientModel` by kind (eye,
    // mouth, nose, skin decal or tint; the ultraviolet layer; the lungs). Temperature and pulse
    // kinds paint nothing.
    static void Paint(const SymptomConfig& symptom, ClientModel& clientModel);

protected:
    void Awake() override;
};
