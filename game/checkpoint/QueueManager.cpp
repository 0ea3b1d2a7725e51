/*
 * Drives clients through the day with coroutines and callbacks. A spawn loop keeps the waiting
 * place filled, and each finished walk returns to one arrival handler, which tells from
 * waitingClient and currentClient what the client has reached. The verdict starts the client's
 * last route, and the end of that route produces its card. Both references must therefore be up to
 * date before a walk starts.
 */
#include "game/checkpoint/QueueManager.h"

#include <utility>

#include "game/checkpoint/EvacuationSlots.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"

using Tollvane::Client;

void QueueManager::Start() {
    auto& events = GlobalEventManager::Get();
    events.GetEvent<OnStartScreenShowedEvent>().Subscribe<&QueueManager::OnStartScreenShowed>(this);
    events.GetEvent<OnResultsFinishedEvent>().Subscribe<&QueueManager::OnResultsFinished>(this);
    subscribed = true;
}

void QueueManager::OnDestroy() {
    if (!subscribed) return;
    auto& events = GlobalEventManager::Get();
    events.GetEvent<OnStartScreenShowedEvent>().Unsubscribe<&QueueManager::OnStartScreenShowed>(this);
    events.GetEvent<OnResultsFinishedEvent>().Unsubscribe<&QueueManager::OnResultsFinished>(this);
    subscribed = false;
}

void QueueManager::OnStartScreenShowed(std::nullptr_t) {
    StartCoroutine(SpawnClients());
}

engine::Coroutine QueueManager::SpawnClients() {
    co_await engine::WaitForSeconds(FIRST_SPAWN_DELAY_SECONDS);
    while (true) {
        // Stays set until the client leaves for the checkpoint, so one client at a time is made.
        // Once the seats are filled, it holds the loop here until the results are closed.
        if (waitingClient) {
            co_await engine::NextFrame();
            continue;
        }
        if (!clientPrefab || !spawnPoint) {
            engine::Log::Error("QueueManager '" + gameObject()->name + "': no " +
                               (!clientPrefab ? "clientPrefab" : "spawnPoint") + " wired; no clients come");
            co_return;
        }
        engine::GameObject* spawned =
            world().Instantiate(clientPrefab, spawnPoint->Position(), engine::Quaternion::Identity());
        Client* created = spawned ? spawned->GetComponent<Client>() : nullptr;
        if (!created) {
            // Spawning on would make a new object every frame.
            engine::Log::Error("QueueManager '" + gameObject()->name + "': the client template '" +
                               clientPrefab.name + "' has no Client component; no clients come");
            if (spawned) world().Destroy(spawned);
            co_return;
        }
        engine::Ref<Client> client(created);
        waitingClient = client;
        co_await engine::WaitForSeconds(SPAWN_SETTLE_SECONDS);
        // Empty when the client was destroyed while settling; the loop then starts over and spawns
        // another.
        if (!client) continue;
        Route route = walkingPoints;
        route.push_back(waitingPoint);
        MoveClient(client.Get(), std::move(route));
    }
}

void QueueManager::OnClientRoteComplete(Client* client) {
    // A client cleared with its day may still take its last step before it is gone.
    if (!client || client->gameObject()->IsDestroying()) return;
    if (waitingClient.Get() == client) {
        if (!CheckPointOpen())
            StartCoroutine(WaitingForCheckPoint(engine::Ref<Client>(client)));
        else
            SendToCheckPoint(client);
    } else if (currentClient.Get() != client) {
        // Neither waiting nor current: the client has walked its exit or kill route to the end.
        FinishClient(client);
    } else {
        // The callback holds a Ref, so a verdict that comes after the queue is destroyed does
        // nothing.
        engine::Ref<QueueManager> self(this);
        client->SetReady([self](Client* judged) {
            if (QueueManager* queue = self.Get()) queue->OnClientStateChange(judged);
        });
    }
}

engine::Coroutine QueueManager::WaitingForCheckPoint(engine::Ref<Client> client) {
    client->SetWaiting();
    // The client is tested every frame because it can be destroyed while waiting. With no seat
    // left, the wait lasts until OnResultsFinished stops it.
    while (client && !CheckPointOpen())
        co_await engine::NextFrame();
    if (!client) co_return;
    SendToCheckPoint(client.Get());
}

void QueueManager::OnClientStateChange(Client* client) {
    if (!client) return;
    Route route;
    if (client->State() == ClientState::Passed) {
        route = exitPoints;
        // Seats count from 1 in the order of passing: with 3 active slots, the third client passed
        // gets seat 3 and fills the day. Finish later compares this number with the slot count.
        passedCount = passedCount + 1;
        client->SetSeatNumber(passedCount);
        if (passedCount == EvacuationSlots::ActiveSlotsCount())
            GlobalEventManager::Get().GetEvent<OnAllSeatsFilledEvent>().Publish(nullptr);
    } else {
        route = killPoints;
    }
    // Frees the checkpoint, and makes this client's next arrival count as its last.
    currentClient = nullptr;
    MoveClient(client, std::move(route));
}

void QueueManager::FinishClient(Client* client) {
    engine::Ref<QueueManager> self(this);
    client->Finish(ClientCard{}, [self](const ClientCard& card) {
        if (QueueManager* queue = self.Get()) queue->OnFinished(card);
    });
}

void QueueManager::OnFinished(const ClientCard& clientCard) {
    clientCards.push_back(clientCard);
    auto& events = GlobalEventManager::Get();
    // The order matters: this card goes out before AddDay, and AddDay runs before
    // OnDayFinishedEvent, whose listeners find the day already advanced.
    events.GetEvent<OnClientFinishEvent>().Publish(clientCard);
    if (clientCard.islast && !clientCard.isKilled) {
        GameManager::GameProgress().AddDay();
        events.GetEvent<OnDayFinishedEvent>().Publish(clientCards);
    }
}

void QueueManager::OnResultsFinished(std::nullptr_t) {
    // The spawn loop must end here, or it would find waitingClient empty and bring a client after
    // the day is over.
    StopAllCoroutines();
    clientCards.clear();
    passedCount = 0;
    if (Client* client = currentClient.Get()) world().Destroy(client->gameObject());
    if (Client* client = waitingClient.Get()) world().Destroy(client->gameObject());
    currentClient = nullptr;
    waitingClient = nullptr;
}

bool QueueManager::AllSeatsFilled() const {
    return passedCount >= EvacuationSlots::ActiveSlotsCount();
}

bool QueueManager::CheckPointOpen() const {
    return !currentClient && !AllSeatsFilled();
}

void QueueManager::SendToCheckPoint(Client* client) {
    // Emptying this lets the spawn loop bring the next client while this one is still walking.
    waitingClient = nullptr;
    currentClient = client;
    MoveClient(client, Route{checkPoint});
}

void QueueManager::MoveClient(Client* client, Route route) {
    engine::Ref<QueueManager> self(this);
    client->MoveTo(std::move(route), [self](Client* arrived) {
        if (QueueManager* queue = self.Get()) queue->OnClientRoteComplete(arrived);
    });
}
