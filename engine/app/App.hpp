#pragma once
// The game's executable shell: a window loop on SDL, or the headless driver with a fixed frame time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace leap {

class World;

struct AppOptions {
  bool headless = false;
  long long frames = -1;       // stop after this many frames (-1: until quit; headless default 60)
  std::string scene;           // start scene name; empty: build index 0
  std::string screenshot;      // PNG of the last frame
  std::string inputScript;     // timed input
  std::string report;          // JSON report at exit
  std::string dataDir;         // saved data; empty: the default
  std::string audioOut;        // WAV of the whole mix (headless)
  std::string videos;          // rewarded videos: on, off, complete, skip (empty: the settings file)
  std::string purchases;       // the local store: ok, fail, lag (empty: the settings file)
  std::string account;         // the account service: on, off (empty: the settings file)
  std::string accountDb;       // the account database file; empty: account.db in the data folder
  std::optional<uint32_t> seed;
  // How a window is drawn: "accelerated" (the GPU's renderer), "software" (SDL's own, shown through the window
  // surface), or "auto": software when the GPU's renderer would itself be a software rasteriser.
  std::string renderer = "auto";
  int width = 1280;
  int height = 720;
  float frameTime = 1.0f / 60.0f;  // headless fixed frame time
};

class App {
 public:
  explicit App(AppOptions options) : options_(std::move(options)) {}
  // Runs the game; the process exit code (0 fine, 1 failure, 2 bad option or unreadable file).
  int run();

  // Work every run does once the world and content exist, before the first scene loads (modules install
  // their systems and report sections here). Hooks run in the order added.
  static void addStartupHook(std::function<void(World&, const AppOptions&)> hook);
  // Work done after the last frame, before the world goes away.
  static void addShutdownHook(std::function<void(World&)> hook);

 private:
  AppOptions options_;
};

}  // namespace leap
