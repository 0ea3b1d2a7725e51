/*
 * Turns the player's level into start, stop or volume calls on SoundManager; requested remembers a
 * start, so that repeated Apply calls do not begin the music again.
 */
#include "game/ui/MusicPlayer.h"

#include "game/ui/SoundManager.h"

using namespace engine;

void MusicPlayer::Start() {
    Apply();
}

void MusicPlayer::Apply() {
    SoundManager* sounds = SoundManager::Instance();
    if (!sounds) return;
    const float l = level ? Mathf::Clamp01(level()) : 1.0f;
    if (l <= 0) {
        if (requested) sounds->StopMusic();
        requested = false;
    } else if (!requested) {
        sounds->PlayMusic(volume * l);
        requested = true;
    } else {
        sounds->SetMusicVolume(volume * l);
    }
}
