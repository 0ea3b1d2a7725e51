#pragma once
// Who drives the frames. Natively (and under node) Run loops here until `frame` returns false, runs
// `finish` and returns. In a browser page the page's animation frames call `frame` and Run returns
// at once, so main can return while the page plays on; `finish` runs after the last frame.
//   MainLoop::Run([&] { return loop.Tick(); }, [&] { Shutdown(); });
#include <functional>

namespace engine {

class MainLoop {
public:
    static void Run(std::function<bool()> frame, std::function<void()> finish);
    // True in a browser page (Run hands the frames to it); false natively and under node.
    static bool InPage();
};

// The data folder's files as the platform keeps them. In a browser page they live in memory and are
// copied to the site's storage (IndexedDB) by Flush; natively they are on disk already.
class PersistentStorage {
public:
    // Starts copying the data folder to lasting storage (a no-op natively). Called after each save
    // of the preference store and when the app goes to the background.
    static void Flush();
};

} // namespace engine
