#pragma once
// Runs the real game binary headless on a data folder and reads back its JSON report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace leap {

// `args` are the run's own options (frames, input, scene...); the seed is fixed so two runs play alike. A run that
// fails is a test failure; its report, if any, is still returned (null when none was written).
inline nlohmann::json runBinary(const std::filesystem::path& data, const std::filesystem::path& report,
                                const std::string& args) {
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LEAPLING_QUIET=1 '") +
                          LEAPLING_BINARY + "' --headless --seed 3 --data-dir '" + data.string() + "' --report '" +
                          report.string() + "' " + args;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(report);
  return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace leap
