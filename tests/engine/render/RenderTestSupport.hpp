#pragma once
// Shared set-up for the render tests: a content folder for the test's life, and PNG loading.
#include <SDL_image.h>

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

// A fresh temporary folder, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("leapling_render_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" + std::to_string(counter()++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& p) const { return path_ / p; }

 private:
  static int& counter() {
    static int c = 0;
    return c;
  }
  std::filesystem::path path_;
};

}  // namespace leap::test
