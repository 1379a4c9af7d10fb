#include "engine/render/Graphics.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.hpp"

namespace leap {
namespace {
Graphics* gCurrent = nullptr;
}

Graphics::Graphics(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* offscreen)
    : renderer_(renderer), window_(window), offscreen_(offscreen) {}

Graphics::~Graphics() {
  if (gCurrent == this) gCurrent = nullptr;
  if (worldTarget_) SDL_DestroyTexture(worldTarget_);
  if (ownsOffscreen_) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(offscreen_);
  }
}

Graphics* Graphics::current() { return gCurrent; }
void Graphics::setCurrent(Graphics* g) { gCurrent = g; }

Graphics* Graphics::createOffscreen(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    logError("cannot create an offscreen surface: ", SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    logError("cannot create a software renderer: ", SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  auto* g = new Graphics(r, nullptr, surface);
  g->ownsOffscreen_ = true;
  return g;
}

int Graphics::width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}
int Graphics::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void Graphics::clear(Color c) {
  draws_ = 0;
  SDL_SetRenderDrawColor(renderer_, c.r8(), c.g8(), c.b8(), 255);
  SDL_RenderClear(renderer_);
}

void Graphics::fillRect(float x, float y, float w, float h, Color c) {
  SDL_SetRenderDrawColor(renderer_, c.r8(), c.g8(), c.b8(), c.a8());
  SDL_FRect r{x, y, w, h};
  SDL_RenderFillRectF(renderer_, &r);
}

void Graphics::drawRect(float x, float y, float w, float h, Color c) {
  SDL_SetRenderDrawColor(renderer_, c.r8(), c.g8(), c.b8(), c.a8());
  SDL_FRect r{x, y, w, h};
  SDL_RenderDrawRectF(renderer_, &r);
}

void Graphics::drawLine(Vec2 a, Vec2 b, Color c) {
  SDL_SetRenderDrawColor(renderer_, c.r8(), c.g8(), c.b8(), c.a8());
  SDL_RenderDrawLineF(renderer_, a.x, a.y, b.x, b.y);
}

void Graphics::present() { SDL_RenderPresent(renderer_); }

bool Graphics::beginWorldTarget(int width, int height) {
  if (targetFailed_ || width <= 0 || height <= 0) return false;
  if (!worldTarget_ || width != targetW_ || height != targetH_) {
    if (worldTarget_) SDL_DestroyTexture(worldTarget_);
    SDL_RendererInfo info{};
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    // The screen's own format: the stretch is then a plain copy, no conversion per pixel.
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0) format = info.texture_formats[0];
    if (offscreen_) format = offscreen_->format->format;
    worldTarget_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!worldTarget_) {
      logWarning("no world target (", SDL_GetError(), "): the world is drawn at screen resolution");
      targetFailed_ = true;
      return false;
    }
    SDL_SetTextureScaleMode(worldTarget_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(worldTarget_, SDL_BLENDMODE_NONE);
    targetW_ = width;
    targetH_ = height;
  }
  if (SDL_SetRenderTarget(renderer_, worldTarget_) != 0) {
    logWarning("cannot draw into the world target (", SDL_GetError(), "): the world is drawn at screen resolution");
    targetFailed_ = true;
    return false;
  }
  inTarget_ = true;
  return true;
}

void Graphics::endWorldTarget(int dstX, int dstY, int dstW, int dstH) {
  if (!inTarget_) return;
  inTarget_ = false;
  if (SDL_SetRenderTarget(renderer_, nullptr) != 0) logError("cannot leave the world target: ", SDL_GetError());
  const SDL_Rect dst{dstX, dstY, dstW, dstH};
  if (SDL_RenderCopy(renderer_, worldTarget_, nullptr, &dst) != 0)
    logError("cannot stretch the world to the screen: ", SDL_GetError());
}

bool Graphics::screenshot(const std::string& path) {
  const int w = width(), h = height();
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) {
    logError("screenshot failed: ", SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) logError("screenshot to '", path, "' failed: ", SDL_GetError());
  SDL_FreeSurface(shot);
  return ok;
}

Color Graphics::readPixel(int x, int y) {
  Uint32 px = 0;
  SDL_Rect r{x, y, 1, 1};
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0) return Color::clear();
  return {((px >> 16) & 255) / 255.0f, ((px >> 8) & 255) / 255.0f, (px & 255) / 255.0f, ((px >> 24) & 255) / 255.0f};
}

}  // namespace leap
