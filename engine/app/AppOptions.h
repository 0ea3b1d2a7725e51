#pragma once
// The engine's own command-line options, for any executable that runs the engine: the phone build's
// behaviour, the data folder, and the screen the null backend pretends to have.
//   CommandLine cl("tollvane");  AppOptions::Declare(cl);  ...  if (cl.Parse(argc, argv)) {
//       AppOptions app = AppOptions::Read(cl);  app.Apply();  backend->Open(app.backend, error); }
//
//   --mobile               behave as the phone build
//   --data-dir DIR         folder for saved data
//   --screen WxH           screen size in pixels
//   --orientation NAME     portrait, portrait-upside-down, landscape-left, landscape-right
//   --safe-area X,Y,W,H    safe area in pixels, origin bottom-left
//   --dpi N                pixel density
//   --frames N             stop after N frames (0: run until quit)
#include <string>

#include "engine/app/Backend.h"
#include "engine/app/CommandLine.h"

namespace engine {

struct AppOptions {
    bool mobile = false;
    std::string dataDir; // empty: the default folder
    BackendOptions backend;
    long long frames = 0;

    static void Declare(CommandLine& commandLine);
    // From a command line that Declare filled and that parsed without error.
    static AppOptions Read(const CommandLine& commandLine);
    // Sets the application's mobile flag and data folder.
    void Apply() const;
};

// A screen's sides, in pixels: a phone of the smallest kind, a display as wide as a GPU draws.
constexpr int MIN_SCREEN_SIDE = 240;
constexpr int MAX_SCREEN_SIDE = 16384;
// "1280x720", each side from MIN_SCREEN_SIDE to MAX_SCREEN_SIDE.
bool ParseScreenSize(std::string_view text, int& width, int& height);
// "0,0,1280,680" (width and height above 0).
bool ParseRect(std::string_view text, Rect& rect);

} // namespace engine
