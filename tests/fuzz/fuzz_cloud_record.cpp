// A cloud record as the account's document database hands it back: parsed as the service parses a stored body,
// then read field by field, once as the report's dry run and once into a real store.
// Seeds: tests/fixtures/cloud/*.json
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/Paths.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/services/AccountService.hpp"
#include "game/core/CloudRecord.hpp"
#include "game/core/PlayerPrefsHandler.hpp"

namespace {

namespace fs = std::filesystem;

// One data folder for the process, in memory where the machine has it: every accepted field is a saved set.
leap::PlayerPrefsHandler& store() {
  static leap::World* world = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    static std::string dir = (base / "leapling-fuzz-cloud-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    std::atexit([] { std::error_code ec; fs::remove_all(dir, ec); });
    leap::Paths::setDataDir(dir);
    leap::PlayerPrefsHandler::setBackend(nullptr);
    return new leap::World();
  }();
  (void)world;
  return leap::PlayerPrefsHandler::Instance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  static const bool quiet = (Log::setLevel(LogLevel::Off), true);
  (void)quiet;
  const AccountDocument record =
      AccountDocument::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size,
                             nullptr, false);
  if (record.is_discarded()) return 0;
  const CloudReadResult dry = readCloudRecord(record, nullptr);
  PlayerPrefsHandler& p = store();
  const CloudReadResult applied = readCloudRecord(record, &p);
  // The dry run promises what the read does.
  if (dry.accepted != applied.accepted || dry.skipped != applied.skipped) std::abort();
  // Whatever came in, the store holds only what the game holds.
  if (p.GetHearts() < 0 || p.GetLootboxAmount(2) < 0 || p.GetSelectedHero() < 0 || p.GetSelectedHero() > 3)
    std::abort();
  return 0;
}
