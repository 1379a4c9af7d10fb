// The saved-data store opened on damaged database bytes: the checks at opening, the salvage of rows that still read,
// the move aside, the fresh start, and reads and a set on whatever came out of it.
// Seeds: tests/fixtures/prefs/*.db
#include <sodium.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/services/Preferences.hpp"

namespace {

namespace fs = std::filesystem;

// The key the seeds were saved under (tests/fixtures/prefs/README.md), so their rows unseal and the salvage of a
// damaged file is reached, not only the move aside.
std::string keyFileBytes() {
  unsigned char key[32];
  for (int i = 0; i < 32; ++i) key[i] = static_cast<unsigned char>(0xA0 + i);
  unsigned char hash[16];
  crypto_generichash(hash, sizeof hash, key, sizeof key, nullptr, 0);
  std::string bytes = "LPK1";
  bytes.append(reinterpret_cast<const char*>(key), sizeof key);
  bytes.append(reinterpret_cast<const char*>(hash), sizeof hash);
  return bytes;
}

// One folder for this process's runs, in memory where the machine has it: every run writes and renames files.
const fs::path& workDir() {
  static const fs::path dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "leapling-fuzz-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] { std::error_code ec; fs::remove_all(workDir(), ec); });
    return fs::path(pattern);
  }();
  return dir;
}

void writeFile(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string key = [] {
    leap::Log::setLevel(leap::LogLevel::Off);
    if (sodium_init() < 0) std::abort();
    return keyFileBytes();
  }();
  const fs::path& dir = workDir();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  writeFile(dir / "prefs.db", data, size);
  writeFile(dir / "prefs.key", reinterpret_cast<const uint8_t*>(key.data()), key.size());
  ::chmod((dir / "prefs.key").c_str(), 0600);

  auto prefs = leap::Preferences::open(dir.string());
  const auto values = prefs->all();
  for (const auto& [k, v] : values) prefs->hasKey(k);
  prefs->getInt("coins", 0);
  prefs->getString("auth_type_play_fab", "");
  prefs->getFloat("music_volume", 0.0f);
  prefs->setInt("coins", 1);
  prefs->setString("selected_level_items_1", "item_magnet");
  prefs->all();
  return 0;
}
