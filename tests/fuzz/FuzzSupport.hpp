#pragma once
// What the fuzz targets share: the game's own content folder, a silent log, and the input as text.
#include <SDL_image.h>

#include <cstdint>
#include <string>

#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace leap::fuzz {

// Once per process: errors are the expected outcome for most inputs, and writing each one would be most of the work.
inline bool setUp() {
  static const bool done = [] {
    Log::setLevel(LogLevel::Off);
    IMG_Init(IMG_INIT_PNG);
    return true;
  }();
  return done;
}

inline std::string text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// Builds content into a fresh scene of a fresh world the way a scene load does (dormant: no game code runs on
// it), then throws whatever was built away.
template <typename Build>
void buildAndDiscard(Build build) {
  World world;
  Scene& scene = world.createScene("Fuzz");
  if (build(world, scene))
    for (GameObject* root : scene.rootObjects()) world.discardDormant(*root);
}

}  // namespace leap::fuzz
