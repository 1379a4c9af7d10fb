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

namespace {
// x / 255 rounded down, as SDL's blends round, exactly for every x up to 255 * 255.
constexpr uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Lanes16 = uint16_t __attribute__((vector_size(32)));

// Pixels [x0, x1) × [y0, y1) of a screen whose channels sit on bytes of their own become the premultiplied
// `source` plus each channel times (255 - alpha) / 255 (SDL's source-over, alpha kept), bytes outside `keep`
// cleared. No channel's sum can pass 255 (the source's channel is at most alpha, the rest at most 255 - alpha),
// so the bytes are added as they are. Four pixels a step, each byte in a 16-bit lane: a product stays under
// 65536 and so does div255's sum.
void blendPixels(SDL_Surface* screen, int x0, int y0, int x1, int y1, uint32_t source, uint32_t inv,
                 uint32_t keep) {
  Bytes16 add, mask;
  for (int i = 0; i < 16; ++i) {
    add[i] = static_cast<uint8_t>(source >> (8 * (i & 3)));
    mask[i] = static_cast<uint8_t>(keep >> (8 * (i & 3)));
  }
  const uint16_t by = static_cast<uint16_t>(inv);
  for (int y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(screen->pixels) + static_cast<ptrdiff_t>(y) * screen->pitch);
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
      Bytes16 p;
      std::memcpy(&p, row + x, sizeof p);
      Lanes16 w = __builtin_convertvector(p, Lanes16) * by;
      w = (w + 1 + (w >> 8)) >> 8;
      p = (__builtin_convertvector(w, Bytes16) + add) & mask;
      std::memcpy(row + x, &p, sizeof p);
    }
    for (; x < x1; ++x) {
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8)
        out |= (((source >> shift) & 255u) + div255(((row[x] >> shift) & 255u) * inv)) << shift;
      row[x] = out & keep;
    }
  }
}

// The same with a source and a 255 - alpha (on all four bytes) of each pixel's own.
void blendRun(uint32_t* row, const uint32_t* add, const uint32_t* inv, int n, uint32_t keep) {
  Bytes16 mask;
  for (int i = 0; i < 16; ++i) mask[i] = static_cast<uint8_t>(keep >> (8 * (i & 3)));
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    Bytes16 p, s, v;
    std::memcpy(&p, row + x, sizeof p);
    std::memcpy(&s, add + x, sizeof s);
    std::memcpy(&v, inv + x, sizeof v);
    Lanes16 w = __builtin_convertvector(p, Lanes16) * __builtin_convertvector(v, Lanes16);
    w = (w + 1 + (w >> 8)) >> 8;
    p = (__builtin_convertvector(w, Bytes16) + s) & mask;
    std::memcpy(row + x, &p, sizeof p);
  }
  for (; x < n; ++x) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
      out |= (((add[x] >> shift) & 255u) + div255(((row[x] >> shift) & 255u) * ((inv[x] >> shift) & 255u))) << shift;
    row[x] = out & keep;
  }
}

struct ScreenChannels {
  int r, g, b;     // the colour channels' shifts
  bool hasAlpha;   // alpha on the top byte (else the top byte stays clear)
  uint32_t keep;   // the bytes a blended pixel keeps
};
ScreenChannels channelsOf(const SDL_PixelFormat* f) {
  const bool hasAlpha = f->Amask != 0;
  return {f->Rshift, f->Gshift, f->Bshift, hasAlpha,
          hasAlpha ? 0xffffffffu : (0xffu << f->Rshift) | (0xffu << f->Gshift) | (0xffu << f->Bshift)};
}

void fillBlended(SDL_Surface* screen, int x0, int y0, int x1, int y1, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a == 0 || x0 >= x1 || y0 >= y1) return;  // alpha 0 gives back every pixel as it was
  const ScreenChannels c = channelsOf(screen->format);
  const uint32_t source = (div255(r * a) << c.r) | (div255(g * a) << c.g) | (div255(b * a) << c.b) |
                          (c.hasAlpha ? a << 24 : 0u);
  blendPixels(screen, x0, y0, x1, y1, source, 255u - a, c.keep);
}
}  // namespace

SDL_Surface* Graphics::blendTarget() {
  SDL_Surface* screen = inTarget_ || SDL_RenderIsClipEnabled(renderer_) ? nullptr : screenPixels();
  const SDL_PixelFormat* f = screen ? screen->format : nullptr;
  // Our blends are SDL's for the usual 8-bit channels at 0, 8, 16 (and 24 for alpha).
  const bool plain = f && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 && (f->Rshift % 8) == 0 &&
                     (f->Gshift % 8) == 0 && (f->Bshift % 8) == 0 && (f->Amask == 0 || f->Amask == 0xff000000u);
  return plain ? screen : nullptr;
}

void Graphics::blendFillRect(float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (a == 0) return;  // leaves every pixel as it was (a clear panel only there to take taps)
  SDL_Surface* screen = blendTarget();
  if (!screen) {
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_FRect rect{x, y, w, h};
    if (SDL_RenderFillRectF(renderer_, &rect) != 0) drawFailed("fill");
    return;
  }
  SDL_RenderFlush(renderer_);
  const int x0 = std::max(0, static_cast<int>(x)), y0 = std::max(0, static_cast<int>(y));
  const int x1 = std::min(screen->w, static_cast<int>(x) + std::max(static_cast<int>(w), 1));
  const int y1 = std::min(screen->h, static_cast<int>(y) + std::max(static_cast<int>(h), 1));
  fillBlended(screen, x0, y0, x1, y1, r, g, b, a);
}

bool Graphics::blendCopy(const SDL_Surface* picture, int srcX, int srcY, int srcW, int srcH, float x, float y,
                         float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (!picture || picture->format->format != SDL_PIXELFORMAT_RGBA32 || srcX < 0 || srcY < 0 || srcW <= 0 ||
      srcH <= 0 || srcX + srcW > picture->w || srcY + srcH > picture->h || !(x >= 0 && y >= 0))
    return false;
  // The software renderer truncates the corner and the size each on its own.
  const int dx = static_cast<int>(x), dy = static_cast<int>(y), dw = static_cast<int>(w), dh = static_cast<int>(h);
  const bool tinted = r != 255 || g != 255 || b != 255 || a != 255;
  if (dw <= 0 || dh <= 0 || (!tinted && dw == srcW && dh == srcH)) return false;
  SDL_Surface* screen = blendTarget();
  if (!screen || dx + dw > screen->w || dy + dh > screen->h) return false;
  SDL_RenderFlush(renderer_);

  const auto* base = static_cast<const Uint8*>(picture->pixels);
  auto sourceRow = [&](int row) {
    return reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(srcY + row) * picture->pitch) + srcX;
  };
  // One colour all over (a panel's middle, a frame's edge): the tinted colour is filled, the same pixels faster.
  const uint32_t first = sourceRow(0)[0];
  bool uniform = true;
  for (int row = 0; row < srcH && uniform; ++row) {
    const uint32_t* p = sourceRow(row);
    for (int i = 0; i < srcW; ++i)
      if (p[i] != first) {
        uniform = false;
        break;
      }
  }
  if (uniform) {
    fillBlended(screen, dx, dy, dx + dw, dy + dh, div255((first & 255u) * r), div255(((first >> 8) & 255u) * g),
                div255(((first >> 16) & 255u) * b), div255((first >> 24) * a));
    return true;
  }

  // Each source pixel tinted and premultiplied once, in the screen's byte order, beside its 255 - alpha on all
  // four bytes: the blend is then the fill's, with a source and an alpha of each pixel's own.
  const ScreenChannels c = channelsOf(screen->format);
  const size_t cells = static_cast<size_t>(srcW) * static_cast<size_t>(srcH);
  tintAdd_.resize(cells);
  tintInv_.resize(cells);
  for (int row = 0; row < srcH; ++row) {
    const uint32_t* p = sourceRow(row);
    for (int i = 0; i < srcW; ++i) {
      const uint32_t s = p[i];
      const uint32_t sa = div255((s >> 24) * a);
      const uint32_t sr = div255(div255((s & 255u) * r) * sa), sg = div255(div255(((s >> 8) & 255u) * g) * sa),
                     sb = div255(div255(((s >> 16) & 255u) * b) * sa);
      const size_t k = static_cast<size_t>(row) * static_cast<size_t>(srcW) + static_cast<size_t>(i);
      tintAdd_[k] = (sr << c.r) | (sg << c.g) | (sb << c.b) | (c.hasAlpha ? sa << 24 : 0u);
      tintInv_[k] = (255u - sa) * 0x01010101u;
    }
  }
  // SDL's nearest sampling: 16.16 steps, each row and column sampled at its middle. A screen row takes its
  // source row laid out at screen width, made again only when the source row changes.
  const uint32_t stepX = (static_cast<uint32_t>(srcW) << 16) / static_cast<uint32_t>(dw);
  const uint32_t stepY = (static_cast<uint32_t>(srcH) << 16) / static_cast<uint32_t>(dh);
  rowAdd_.resize(static_cast<size_t>(dw));
  rowInv_.resize(static_cast<size_t>(dw));
  uint32_t posY = stepY / 2;
  int laidOut = -1;
  for (int j = 0; j < dh; ++j, posY += stepY) {
    const int from = static_cast<int>(posY >> 16);
    if (from != laidOut) {
      const size_t base = static_cast<size_t>(from) * static_cast<size_t>(srcW);
      uint32_t posX = stepX / 2;
      for (size_t i = 0; i < static_cast<size_t>(dw); ++i, posX += stepX) {
        rowAdd_[i] = tintAdd_[base + (posX >> 16)];
        rowInv_[i] = tintInv_[base + (posX >> 16)];
      }
      laidOut = from;
    }
    auto* row = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(screen->pixels) +
                                            static_cast<ptrdiff_t>(dy + j) * screen->pitch) + dx;
    blendRun(row, rowAdd_.data(), rowInv_.data(), dw, c.keep);
  }
  return true;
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
