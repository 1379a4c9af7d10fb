#pragma once
// The drawing surface: an SDL renderer on a window, or a software renderer on an offscreen surface (headless).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace leap {

class Graphics {
 public:
  // Wraps a renderer; `offscreen` is the surface a software renderer draws to (null for a window).
  Graphics(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* offscreen);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The graphics the frame draws to, or null (tests without a screen).
  static Graphics* current();
  static void setCurrent(Graphics* g);
  // An offscreen software graphics of this size (headless runs and tests). Null when SDL fails.
  static Graphics* createOffscreen(int width, int height);

  SDL_Renderer* renderer() const { return renderer_; }
  // A number no other graphics of this run has: caches key what they made for a renderer on it, since a new
  // renderer may come at a freed one's address.
  uint64_t generation() const { return generation_; }
  // The generation of the live graphics drawing with this renderer; 0 when none does.
  static uint64_t generationOf(SDL_Renderer* r);
  // Runs as a graphics goes, before its renderer does, so caches free what they made with it.
  static void addGoneHook(void (*hook)(uint64_t generation));
  // A draw call SDL refused: logged once per graphics (the frame goes on), and counted.
  void drawFailed(const char* what);
  uint64_t failedDraws() const { return failedDraws_; }
  int width() const;
  int height() const;

  void clear(Color c);
  // Screen-pixel rectangle, origin top-left.
  void fillRect(float x, float y, float w, float h, Color c);
  void drawRect(float x, float y, float w, float h, Color c);
  void drawLine(Vec2 a, Vec2 b, Color c);
  void present();

  // The world is drawn into a small target at the art's own resolution, then stretched to the screen once with
  // nearest sampling. begin makes (or reuses) a target of this size and draws into it; false leaves drawing on
  // the screen (no target support). end stretches the target over `dst` (screen pixels, may overhang).
  bool beginWorldTarget(int width, int height);
  void endWorldTarget(int dstX, int dstY, int dstW, int dstH);
  bool drawingToWorldTarget() const { return inTarget_; }
  // A see-through colour over a screen rectangle (pixels [x, x + w) × [y, y + h), as SDL truncates them). On the
  // software renderer it is blended here, many times faster than SDL's per-pixel fill; elsewhere SDL fills it.
  void blendFillRect(float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  // A blended copy of part of an RGBA32 picture (a texture's own pixels) over a screen rectangle, tinted by
  // (r, g, b, a): on the software renderer it is blended here with the same pixels SDL's copy gives, and true;
  // false where only SDL can draw it (into a target, clipped, partly off screen, other pixel formats, or an
  // untinted copy at its own size, which SDL blends by other rules), and nothing is drawn.
  bool blendCopy(const SDL_Surface* picture, int srcX, int srcY, int srcW, int srcH, float x, float y, float w,
                 float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  // Writes what is on screen now to a PNG file; false (logged) on failure.
  bool screenshot(const std::string& path);
  // The colour of one pixel of the current frame (tests).
  Color readPixel(int x, int y);
  // Counts textured draws; drawCount() is the number since the last clear (tests, benchmarks).
  void countDraw(int n = 1) { draws_ += static_cast<uint64_t>(n); }
  uint64_t drawCount() const { return draws_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Window* window_;
  SDL_Surface* offscreen_;
  bool ownsOffscreen_ = false;
  SDL_Texture* worldTarget_ = nullptr;
  // The software renderer's own stretch is slow; it is done here into the screen's pixels instead.
  bool softwareStretch_ = false;
  SDL_Surface* screenPixels();  // the screen's 32-bit pixels when this process may write them; null otherwise
  SDL_Surface* blendTarget();   // those pixels when blends may be done here (8-bit channels, no clip or target)
  std::vector<uint32_t> targetPixels_;
  std::vector<int> stretchColumns_;
  std::vector<uint32_t> tintAdd_, tintInv_, rowAdd_, rowInv_;  // a blended copy's tinted source, then one row
  int targetW_ = 0, targetH_ = 0;
  bool inTarget_ = false;
  bool targetFailed_ = false;
  uint64_t draws_ = 0;
  uint64_t generation_ = 0;
  uint64_t failedDraws_ = 0;
};

}  // namespace leap
