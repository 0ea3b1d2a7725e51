#pragma once
// Runs one day at the checkpoint: spawns clients one after another, walks them to the waiting point
// and on to the checkpoint (at most one client at each), sends a judged client along the exit or the
// kill route, hands out the seats, collects the cards and ends the day with the card of the last seat.
// Starts on the start-screen event and clears the day when the results are finished.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "game/clients/Client.h"
#include "game/clients/ClientCard.h"

class QueueManager : public engine::Component {
public:
    // The first client comes this long after the start screen.
    static constexpr float FIRST_SPAWN_DELAY_SECONDS = 1.0f;
    // A new client's first frame (number, look, health) runs before it is given its route.
    static constexpr float SPAWN_SETTLE_SECONDS = 0.1f;

    using Route = std::vector<engine::Ref<engine::Transform>>;

    // Designer-set. The point lists are never changed: every route is a fresh copy.
    engine::Prefab clientPrefab;
    engine::Ref<engine::Transform> spawnPoint;
    Route walkingPoints; // from the spawn point to the waiting point
    engine::Ref<engine::Transform> waitingPoint;
    engine::Ref<engine::Transform> checkPoint;
    Route killPoints;
    Route exitPoints;

    // The client walking to or standing at the checkpoint, and the one walking to or at the waiting point.
    engine::Ref<Tollvane::Client> currentClient;
    engine::Ref<Tollvane::Client> waitingClient;
    // The day's cards, in the order the clients finished. The list object lives as long as the queue.
    std::vector<ClientCard> clientCards;
    // Clients passed this day; also the last seat number given.
    int32_t passedCount = 0;

    void OnStartScreenShowed(std::nullptr_t);
    void OnResultsFinished(std::nullptr_t);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Coroutine SpawnClients();
    // The arrival callback of every route.
    void OnClientRoteComplete(Tollvane::Client* client);
    engine::Coroutine WaitingForCheckPoint(engine::Ref<Tollvane::Client> client);
    // The verdict callback given to SetReady.
    void OnClientStateChange(Tollvane::Client* client);
    void FinishClient(Tollvane::Client* client);
    // The callback given to Finish.
    void OnFinished(const ClientCard& clientCard);

    bool AllSeatsFilled() const;
    // The checkpoint is free and a seat remains.
    bool CheckPointOpen() const;
    void SendToCheckPoint(Tollvane::Client* client);
    void MoveClient(Tollvane::Client* client, Route route);

    bool subscribed = false;
};
