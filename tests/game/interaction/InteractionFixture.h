#pragma once
// A small booth for the interaction tests: the first-person camera at eye height looking along +z,
// input attached, the interactable and client layers named, and clients from the shared test kit
// with a body collider the tools' rays can hit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/clients/Client.h"
#include "game/clients/ClientModel.h"
#include "game/clients/Health.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "support/ClientFixture.h"

namespace interaction_test {

constexpr int INTERACTABLE = 8;
constexpr int CLIENTS = 9;
constexpr float EYE_HEIGHT = 1.6f;
// Steps of a binary fraction of a second, so one-second cadences land on exact frames.
constexpr float FRAME = 0.125f;

// Collects every payload of one bus event while alive.
template <class E, class P> struct Recorder {
    std::vector<P> seen;
    Recorder() {
        GlobalEventManager::Get().GetEvent<E>().Subscribe(Handler<P>::template Of<&Recorder::On>(this));
    }
    ~Recorder() {
        GlobalEventManager::Get().GetEvent<E>().Unsubscribe(Handler<P>::template Of<&Recorder::On>(this));
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    void On(P p) { seen.push_back(p); }
};

struct InteractionFixture : ::testing::Test {
    engine::World world;
    engine::Camera* camera = nullptr;
    std::shared_ptr<testsupport::ClientKit> kit;
    engine::Prefab clientPrefab;

    void SetUp() override {
        engine::Time::SetTimeScale(1);
        engine::PlayerPrefs::OpenInMemory();
        engine::Input::Attach(world);
        engine::LayerMask::SetLayerName(INTERACTABLE, "Interactable");
        engine::LayerMask::SetLayerName(CLIENTS, "Client");
        engine::GameObject* eye = world.CreateGameObject("Main Camera");
        eye->tag = engine::Camera::MAIN_CAMERA_TAG;
        eye->transform()->SetPosition({0, EYE_HEIGHT, 0});
        camera = eye->AddComponent<engine::Camera>();
        kit = testsupport::MakeClientKit();
        clientPrefab = testsupport::MakeClientPrefab(kit);
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        engine::Application::SetMobilePlatform(false);
    }

    void Frame(float dt = FRAME) { world.Step(dt); }
    void Frames(int n, float dt = FRAME) {
        for (int i = 0; i < n; ++i)
            world.Step(dt);
    }
    void AimAt(engine::Vector3 target) { camera->transform()->LookAt(target); }
    // Looks up into the empty sky: no ray hits anything there.
    void AimAway() { AimAt(camera->transform()->Position() + engine::Vector3{0, 10, 0.01f}); }
    static void Press(engine::KeyCode key) {
        engine::InputDriver::KeyDown(key);
        engine::InputDriver::KeyUp(key);
    }

    // A client standing at `position` after its first frame, with the given readings.
    Tollvane::Client* SpawnClient(engine::Vector3 position, float temperature = 36.6f, int pulse = 80,
                                  bool infected = false) {
        Tollvane::Client* client = testsupport::SpawnClient(world, clientPrefab, position);
        client->gameObject()->layer = CLIENTS;
        client->gameObject()->AddComponent<engine::CapsuleCollider>(0.3f, 1.8f, 1,
                                                                    engine::Vector3{0, 0.9f, 0});
        Frame(); // number, look and health
        Health* health = client->Health();
        health->temperature = temperature;
        health->pulse = pulse;
        health->isInfected = infected;
        return client;
    }
    static ClientModel* ModelOf(Tollvane::Client* client) {
        return client->activeCharacter ? client->activeCharacter->GetComponent<ClientModel>() : nullptr;
    }
    // The chest of a client standing at `position`.
    static engine::Vector3 Chest(engine::Vector3 position) { return position + engine::Vector3{0, 1.2f, 0}; }
};

} // namespace interaction_test
