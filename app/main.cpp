// Leapling: start the game in a window, or run it headless for tests and tools.
#include <CLI/CLI.hpp>

#include "engine/app/App.hpp"
#include "engine/core/Log.hpp"

// Fills one AppOptions from the command line and hands it to App, whose run() result becomes the
// exit code. CLI11 writes parsed values straight into the bound variables, so o, logLevel and seed
// must stay alive until cli.parse returns. A bad option, a failed check or an unknown log level
// ends with code 2 before App is built.
int main(int argc, char** argv) {
  leap::AppOptions o;
  CLI::App cli{"Leapling - a pixel-art platform game"};
  std::string logLevel;
  uint32_t seed = 0;
  cli.add_flag("--headless", o.headless, "Run without a window (dummy video and audio, offscreen drawing)");
  const CLI::Validator wholeFrames(
      [](std::string& text) -> std::string {
        // Digits alone pass, so "-1", "1.5" and an empty text are refused. The cap of 18 digits
        // keeps the largest value, 999999999999999999, below the 64-bit signed limit of about
        // 9.2e18.
        const bool digits = !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
        // CLI11 reads an empty string as success and other text as the error to report.
        return digits ? std::string() : "'" + text + "' is not a number of frames (0 or more)";
      },
      "N");
  cli.add_option("--frames", o.frames, "Stop after N frames (headless default: 60)")->check(wholeFrames);
  cli.add_option("--scene", o.scene, "Start in this scene instead of the first one");
  cli.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file");
  cli.add_option("--data-dir", o.dataDir, "Keep saved data in this folder");
  auto* seedOpt = cli.add_option("--seed", seed, "Seed the game's chance for a repeatable run");
  cli.add_option("--log-level", logLevel, "debug, info, warning, error or off");
  cli.add_option("--input", o.inputScript, "Play a script of timed input: '<frame> <action> down|up' lines")
      ->check(CLI::ExistingFile);
  cli.add_option("--report", o.report, "Write a JSON report of the run to this file at exit");
  cli.add_option("--audio-out", o.audioOut, "Write the whole sound mix of the run to this WAV file");
  cli.add_option("--renderer", o.renderer,
                 "Window drawing: auto (software when the GPU's would be a software rasteriser), accelerated "
                 "or software")
      ->check(CLI::IsMember({"auto", "accelerated", "software"}));
  cli.add_option("--videos", o.videos, "Rewarded videos: on (shown), off (unavailable), complete or skip (at once)")
      ->check(CLI::IsMember({"on", "off", "complete", "skip"}));
  cli.add_option("--purchases", o.purchases, "The local store: ok (loads at once), fail (never loads) or lag (loads late)")
      ->check(CLI::IsMember({"ok", "fail", "lag"}));
  cli.add_option("--account", o.account, "The local account service: on, or off (the game plays without an account)")
      ->check(CLI::IsMember({"on", "off"}));
  cli.add_option("--account-db", o.accountDb, "Keep accounts in this database file (two data folders may share one)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // CallForHelp derives from ParseError, so it has to be caught first, or --help would be logged
    // as an error and return 2.
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    leap::logError(e.what(), " (leapling --help lists the options)");
    return 2;
  }
  if (!logLevel.empty()) {
    leap::LogLevel level;
    if (!leap::Log::parseLevel(logLevel, level)) {
      leap::logError("unknown log level '", logLevel, "' (debug, info, warning, error, off)");
      return 2;
    }
    leap::Log::setLevel(level);
  }
  // The option converts to true when it was given, so "--seed 0" is a real seed and leaving it out
  // keeps the default in o.seed.
  if (*seedOpt) o.seed = seed;
  return leap::App(o).run();
}
