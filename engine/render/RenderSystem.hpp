#pragma once
// Draws the world through the main camera, then the screen overlays (UI), each frame.
// World order: the added world layers (by their order), then the sorted pass of renderers (Renderer2D.hpp).
#include <functional>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/render/Renderer2D.hpp"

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

  // The art's pixels per world unit: the world is drawn at this resolution into a target one texel wider and
  // taller than the view (so the camera's sub-texel position moves the stretch), then stretched to the screen.
  // 0 draws the world straight at screen resolution; so does a view that would need more texels than the screen.
  float worldPixelsPerUnit = 16;
  // Where the world of the main camera lands for a screen of this size: the view drawn into the target, and the
  // target's stretched rectangle on the screen. False when the world is drawn straight to the screen.
  struct WorldCanvas {
    CameraView view;
    int targetWidth = 0, targetHeight = 0;
    int dstX = 0, dstY = 0, dstW = 0, dstH = 0;
  };
  bool worldCanvas(const Camera& camera, int screenWidth, int screenHeight, WorldCanvas& out) const;
  // Frames drawn so far.
  uint64_t framesDrawn() const { return frames_; }
  // Pieces in the last frame's sorted world pass (sprites, tile layers, particle systems, debug shapes).
  size_t lastItemCount() const { return items_.size(); }
  // Times the pieces were sorted: only when they or their keys changed.
  uint64_t sortCount() const { return sorts_; }
  // Sorts pieces into draw order: sorting layer, order in layer, farther z first, then creation order.
  static void sortItems(std::vector<DrawItem>& items);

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
  std::vector<DrawItem> items_;
  std::vector<DrawItem> collected_, sorted_;  // last frame's pieces as collected, and in draw order
  uint64_t sorts_ = 0;
  uint64_t frames_ = 0;
};

}  // namespace leap
