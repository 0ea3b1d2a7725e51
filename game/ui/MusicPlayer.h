#pragma once
// Starts the game's music when the scene starts and keeps it at the player's music level: the
// manager's music routine (its delay, then the fade-in) to `volume` × the level. A level of 0 stops
// the music (a start still waiting is called off too); a level above 0 again starts it anew; a
// new level while it plays or fades in sets its volume.
#include <functional>

#include "engine/core/Engine.h"

class MusicPlayer : public engine::Component {
public:
    // The music's volume at the full level (the designer's).
    float volume = 0.1f;
    // The player's music level, 0 to 1; the full level while unset.
    std::function<float()> level;

    // Follows the level now (the settings call it on a change of the music volume).
    void Apply();
    bool Requested() const { return requested; }

protected:
    void Start() override;

private:
    bool requested = false;
};
