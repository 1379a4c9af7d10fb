#include "engine/render/Graphics.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.hpp"
#include "engine/render/Sprite.hpp"

namespace leap {
namespace {
Graphics* gCurrent = nullptr;
uint64_t gLastGeneration = 0;
std::vector<Graphics*>& live() {
  static std::vector<Graphics*> l;
  return l;
}
std::vector<void (*)(uint64_t)>& goneHooks() {
  static std::vector<void (*)(uint64_t)> h;
  return h;
}
}  // namespace

Graphics::Graphics(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* offscreen)
    : renderer_(renderer), window_(window), offscreen_(offscreen), generation_(++gLastGeneration) {
  live().push_back(this);
  SDL_RendererInfo info{};
  softwareStretch_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

Graphics::~Graphics() {
  if (gCurrent == this) gCurrent = nullptr;
  live().erase(std::remove(live().begin(), live().end(), this), live().end());
  Texture::releaseGeneration(generation_);
  for (auto hook : goneHooks()) hook(generation_);
  if (worldTarget_) SDL_DestroyTexture(worldTarget_);
  if (ownsOffscreen_) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(offscreen_);
  }
}

Graphics* Graphics::current() { return gCurrent; }

uint64_t Graphics::generationOf(SDL_Renderer* r) {
  for (Graphics* g : live())
    if (g->renderer_ == r) return g->generation_;
  return 0;
}

void Graphics::addGoneHook(void (*hook)(uint64_t)) { goneHooks().push_back(hook); }

void Graphics::drawFailed(const char* what) {
  if (failedDraws_++ == 0) logError("drawing failed (", what, "): ", SDL_GetError(), "; later failures are only counted");
}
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

namespace {
// Nearest-neighbour stretch of a 32-bit picture into a surface of the same format, clipped to it; rows that
// repeat the one above are copied whole.
void stretchInto(const uint32_t* src, int srcW, int srcH, SDL_Surface* out, int dstX, int dstY, int dstW, int dstH,
                 std::vector<int>& columns) {
  const int outW = out->w, outH = out->h;
  columns.resize(static_cast<size_t>(outW));
  for (int x = 0; x < outW; ++x)
    columns[static_cast<size_t>(x)] =
        std::clamp(static_cast<int>((static_cast<int64_t>(x - dstX) * srcW) / dstW), 0, srcW - 1);
  int lastRow = -1;
  Uint8* base = static_cast<Uint8*>(out->pixels);
  for (int y = 0; y < outH; ++y) {
    const int row = std::clamp(static_cast<int>((static_cast<int64_t>(y - dstY) * srcH) / dstH), 0, srcH - 1);
    auto* line = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * out->pitch);
    if (row == lastRow) {
      std::memcpy(line, base + static_cast<ptrdiff_t>(y - 1) * out->pitch, static_cast<size_t>(outW) * 4);
      continue;
    }
    const uint32_t* from = src + static_cast<size_t>(row) * static_cast<size_t>(srcW);
    for (int x = 0; x < outW; ++x) line[x] = from[columns[static_cast<size_t>(x)]];
    lastRow = row;
  }
}
}  // namespace

SDL_Surface* Graphics::screenPixels() {
  if (!softwareStretch_) return nullptr;
  SDL_Surface* screen = offscreen_ ? offscreen_ : (window_ ? SDL_GetWindowSurface(window_) : nullptr);
  if (screen && (screen->format->BytesPerPixel != 4 || SDL_MUSTLOCK(screen))) return nullptr;
  return screen;
}

void Graphics::blendFillRect(float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (a == 0) return;  // leaves every pixel as it was (a clear panel only there to take taps)
  SDL_Surface* screen = inTarget_ || SDL_RenderIsClipEnabled(renderer_) ? nullptr : screenPixels();
  const SDL_PixelFormat* f = screen ? screen->format : nullptr;
  // Our blend is SDL's (source over, alpha kept) for the usual 8-bit channels at 0, 8, 16 (and 24 for alpha).
  const bool plain = f && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 && (f->Rshift % 8) == 0 &&
                     (f->Gshift % 8) == 0 && (f->Bshift % 8) == 0 && (f->Amask == 0 || f->Amask == 0xff000000u);
  if (!plain) {
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_FRect rect{x, y, w, h};
    if (SDL_RenderFillRectF(renderer_, &rect) != 0) drawFailed("fill");
    return;
  }
  SDL_RenderFlush(renderer_);
  const int x0 = std::max(0, static_cast<int>(x)), y0 = std::max(0, static_cast<int>(y));
  const int x1 = std::min(screen->w, static_cast<int>(x) + std::max(static_cast<int>(w), 1));
  const int y1 = std::min(screen->h, static_cast<int>(y) + std::max(static_cast<int>(h), 1));
  if (x0 >= x1 || y0 >= y1) return;
  // Premultiplied source plus the destination times (255 - alpha), per channel, rounded as SDL does (x / 255).
  // Every channel sits on a byte of its own, so two at a time share a word (bytes 0 and 2, then 1 and 3); a
  // product stays under 65536 in its half, and (x + 1 + (x >> 8)) >> 8 is x / 255 exactly for those.
  const uint32_t inv = 255u - a;
  const uint32_t pr = r * a / 255u, pg = g * a / 255u, pb = b * a / 255u, pa = a;
  const bool hasAlpha = f->Amask != 0;
  const uint32_t source = (pr << f->Rshift) | (pg << f->Gshift) | (pb << f->Bshift) | (hasAlpha ? pa << 24 : 0u);
  const uint32_t keep = hasAlpha ? 0xffffffffu : (0xffu << f->Rshift) | (0xffu << f->Gshift) | (0xffu << f->Bshift);
  constexpr uint32_t kHalves = 0x00ff00ffu, kOnes = 0x00010001u;
  for (int yy = y0; yy < y1; ++yy) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(screen->pixels) + static_cast<ptrdiff_t>(yy) * screen->pitch);
    for (int xx = x0; xx < x1; ++xx) {
      const uint32_t p = row[xx];
      uint32_t even = (p & kHalves) * inv, odd = ((p >> 8) & kHalves) * inv;
      even = ((even + kOnes + ((even >> 8) & kHalves)) >> 8) & kHalves;
      odd = ((odd + kOnes + ((odd >> 8) & kHalves)) >> 8) & kHalves;
      row[xx] = (source + (even | (odd << 8))) & keep;
    }
  }
}

void Graphics::endWorldTarget(int dstX, int dstY, int dstW, int dstH) {
  if (!inTarget_) return;
  inTarget_ = false;
  // The screen's pixels, when this process can write them itself (software drawing, 32-bit pixels).
  SDL_Surface* screen = screenPixels();
  if (screen && dstW > 0 && dstH > 0) {
    targetPixels_.resize(static_cast<size_t>(targetW_) * static_cast<size_t>(targetH_));
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, screen->format->format, targetPixels_.data(),
                                           targetW_ * 4) == 0;
    if (SDL_SetRenderTarget(renderer_, nullptr) != 0) logError("cannot leave the world target: ", SDL_GetError());
    if (read) {
      SDL_RenderFlush(renderer_);
      stretchInto(targetPixels_.data(), targetW_, targetH_, screen, dstX, dstY, dstW, dstH, stretchColumns_);
      return;
    }
    logWarning("cannot read the world target (", SDL_GetError(), "): SDL stretches it");
    softwareStretch_ = false;
    SDL_SetRenderTarget(renderer_, worldTarget_);
  }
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
