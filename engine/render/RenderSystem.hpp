#pragma once
// Draws the world through the main camera, then the screen overlays (UI), each frame.
#include <functional>
#include <vector>

#include "engine/core/World.hpp"

namespace leap {

class Graphics;
class Camera;

class RenderSystem : public System {
 public:
  // Adds something drawn after the world in screen space; higher order draws later.
  void addOverlay(int order, std::function<void(Graphics&)> draw);
  // Adds a world drawer (sprites, tilemaps); called in order with the main camera.
  void addWorldLayer(int order, std::function<void(Graphics&, const Camera&)> draw);
  void render() override;
  // Frames drawn so far.
  uint64_t framesDrawn() const { return frames_; }

 private:
  struct Overlay {
    int order;
    std::function<void(Graphics&)> draw;
  };
  struct WorldLayer {
    int order;
    std::function<void(Graphics&, const Camera&)> draw;
  };
  std::vector<Overlay> overlays_;
  std::vector<WorldLayer> worldLayers_;
  uint64_t frames_ = 0;
};

}  // namespace leap
