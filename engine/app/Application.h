#pragma once
// The running application: which build it behaves as, where its data lives, and its life with the
// platform (pause, resume, quit). Backends report pause and quit here; every component hears them
// through OnApplicationPause/OnApplicationQuit, then every engine listener (the preference store
// saving, for one), in that order, so listeners see what the components wrote.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/ListenerList.h"

namespace engine {

class Application {
public:
    // True when this run behaves as the phone build (SetMobilePlatform, option --mobile); false on
    // the desktop by default.
    static bool IsMobilePlatform();
    static void SetMobilePlatform(bool mobile);
    // True when this run is a page in a browser (the web build there; not under node); with
    // IsMobilePlatform it tells a phone's browser from a computer's.
    static bool IsWebPlatform();
    static void SetWebPlatform(bool web);

    // The folder for the player's data: the --data-dir override if set, else $XDG_DATA_HOME/tollvane
    // (when that is an absolute path), else ~/.local/share/tollvane. Created on first use; if it
    // cannot be, the error is logged naming the folder and the path is still returned (opening a
    // file in it then fails with its own error).
    static std::filesystem::path PersistentDataPath();
    // The same, without logging: false with `error` naming the folder and why when it is not a folder
    // or cannot be made.
    static bool EnsurePersistentDataPath(std::string& error);
    // The --data-dir override, made absolute now; an empty path goes back to the default folder.
    static void SetDataDir(const std::filesystem::path& dir);

    static std::string Version();

    // Asks the main loop to stop after the current frame; it then sends the quit notification.
    static void Quit();
    // From now on SIGTERM, SIGINT and SIGHUP ask for a quit, as a closed window does (the loop picks them
    // up through PollQuitSignals), so what a quit saves is saved. A second such signal ends the process
    // the usual way, for a game that no longer answers. ReleaseQuitSignals puts the old handlers back.
    static void CatchQuitSignals();
    static void ReleaseQuitSignals();
    // Turns a caught signal into Quit(), with a line naming it; the main loop calls it every frame.
    static void PollQuitSignals();
    static bool IsQuitRequested();
    // The quit notification has been sent (or is being sent).
    static bool IsQuitting();
    // The app is in the background (the last pause notification said so).
    static bool IsPaused();

    // Backend side. NotifyPause delivers changes only: a second pause without a resume is ignored,
    // and so is everything after quit. Going to the background lifts held keys and touches, whose
    // releases the platform would never report. NotifyQuit runs once per run; later calls do nothing.
    // Both reach the components of World::Current().
    static void NotifyPause(bool paused);
    static void NotifyQuit();

    // Engine modules listen here, in the order they were added, with the rules of ListenerList. The
    // class-wide reset drops every listener, so add them when the module starts working (a store
    // opening), not at static initialisation. RemoveListener takes an id of either kind.
    using ListenerId = engine::ListenerId;
    static ListenerId AddPauseListener(std::function<void(bool paused)> listener);
    static ListenerId AddQuitListener(std::function<void()> listener);
    static void RemoveListener(ListenerId id);
};

} // namespace engine
