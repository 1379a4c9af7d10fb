#pragma once
// Shared set-up for the render tests: a content folder for the test's life, and PNG loading.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/Sprite.hpp"

namespace leap::test {

inline std::string renderFixtures() { return std::string(LEAPLING_FIXTURE_DIR) + "/render"; }

// Points the content folder somewhere for one test and puts it (and every content cache) back after.
class ContentDirScope {
 public:
  explicit ContentDirScope(const std::string& dir) : previous_(Paths::contentDir()) {
    IMG_Init(IMG_INIT_PNG);
    Paths::setContentDir(dir);
    clearCaches();
  }
  ~ContentDirScope() {
    Paths::setContentDir(previous_);
    clearCaches();
  }
  static void clearCaches() {
    Texture::clearCache();
    ContentCache::clear();
    AnimatorController::clearCache();
    SortingLayers::reload();
  }

 private:
  std::string previous_;
};

// A fresh temporary folder, removed at the end of the test. Made by mkdtemp: tests run in parallel processes,
// where addresses and counters repeat.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "leapling-render-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& p) const { return path_ / p; }

 private:
  std::filesystem::path path_;
};

}  // namespace leap::test
