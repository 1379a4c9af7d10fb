#include "engine/ui/Graphic.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/render/Graphics.hpp"

namespace leap {

void FieldCodec<Border>::read(const json& j, Border& v, FieldContext& c) {
  // [left, bottom, right, top] or one number for all four.
  if (j.is_number()) {
    const float b = j.get<float>();
    v = {b, b, b, b};
  } else if (j.is_array() && j.size() == 4 && std::all_of(j.begin(), j.end(), [](auto& e) { return e.is_number(); })) {
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  } else {
    c.fail("expected a border [left, bottom, right, top] or a number");
  }
}

namespace {
Vec2 squareEdgePoint(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float m = std::max(std::fabs(c), std::fabs(s));
  return {0.5f + 0.5f * c / m, 0.5f + 0.5f * s / m};
}

// Once per run: a failing draw would otherwise fill the log every frame.
void logUiDrawError() {
  static bool logged = false;
  if (logged) return;
  logged = true;
  logError("a UI image cannot be drawn: ", SDL_GetError());
}

float cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

SDL_Vertex vertex(Vec2 screen, SDL_Color c, Vec2 uv) {
  return SDL_Vertex{SDL_FPoint{screen.x, screen.y}, c, SDL_FPoint{uv.x, uv.y}};
}
}  // namespace

void radialFillTriangles(float fillAmount, int origin, bool clockwise, std::vector<Vec2>& out) {
  out.clear();
  const float amount = clamp01(fillAmount);
  if (amount <= 0) return;
  static constexpr float kStart[] = {-90, 0, 90, 180};  // bottom, right, top, left
  const float start = kStart[std::clamp(origin, 0, 3)] * kDeg2Rad;
  const float dir = clockwise ? -1.0f : 1.0f;
  const float sweep = amount * 2 * kPi;
  // Break the sweep at the square's corners so every triangle's outer edge lies on one side.
  std::array<float, 10> cuts{};  // the start, at most eight corners, the end
  size_t n = 0;
  cuts[n++] = 0;
  for (int k = 0; k < 8; ++k) {
    const float corner = (45 + 90 * k) * kDeg2Rad;
    float rel = dir * (corner - start);
    rel = std::fmod(rel, 2 * kPi);
    if (rel < 0) rel += 2 * kPi;
    if (rel > 1e-5f && rel < sweep - 1e-5f &&
        std::find_if(cuts.begin(), cuts.begin() + n, [&](float c) { return std::fabs(c - rel) < 1e-4f; }) ==
            cuts.begin() + n)
      cuts[n++] = rel;
  }
  cuts[n++] = sweep;
  std::sort(cuts.begin(), cuts.begin() + n);
  const Vec2 center{0.5f, 0.5f};
  for (size_t i = 0; i + 1 < n; ++i) {
    out.push_back(center);
    out.push_back(squareEdgePoint(start + dir * cuts[i]));
    out.push_back(squareEdgePoint(start + dir * cuts[i + 1]));
  }
}

std::vector<Vec2> radialFillTriangles(float fillAmount, int origin, bool clockwise) {
  std::vector<Vec2> out;
  radialFillTriangles(fillAmount, origin, clockwise, out);
  return out;
}

std::pair<Vec2, Vec2> linearFillBox(float fillAmount, int origin, bool vertical) {
  const float a = clamp01(fillAmount);
  Vec2 mn{0, 0}, mx{1, 1};
  float& lo = vertical ? mn.y : mn.x;
  float& hi = vertical ? mx.y : mx.x;
  if (origin == 0) hi = a;
  else lo = 1 - a;
  return {mn, mx};
}

bool pointInTriangles(const std::vector<Vec2>& t, Vec2 p) {
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const float d1 = cross(t[i], t[i + 1], p), d2 = cross(t[i + 1], t[i + 2], p), d3 = cross(t[i + 2], t[i], p);
    const bool neg = d1 < -1e-6f || d2 < -1e-6f || d3 < -1e-6f;
    const bool pos = d1 > 1e-6f || d2 > 1e-6f || d3 > 1e-6f;
    if (!(neg && pos)) return true;
  }
  return false;
}

void Image::draw(Graphics& g, const UiFrame& f, float groupAlpha) {
  const Color col = drawColor(groupAlpha);
  if (col.a <= 0) return;
  SDL_Renderer* r = g.renderer();
  const SDL_Color sc{col.r8(), col.g8(), col.b8(), col.a8()};
  SDL_Texture* tex = nullptr;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // the sprite's frame in texture coordinates (v down)
  Vec2 rmin = f.rectMin, rmax = f.rectMax;
  if (sprite && sprite->texture) {
    tex = sprite->texture->forGraphics(g);
    const float tw = static_cast<float>(sprite->texture->width()), th = static_cast<float>(sprite->texture->height());
    u0 = sprite->x / tw;
    v0 = sprite->y / th;
    u1 = (sprite->x + sprite->w) / tw;
    v1 = (sprite->y + sprite->h) / th;
    if (preserveAspect && sprite->w > 0 && sprite->h > 0) {
      const Vec2 size = rmax - rmin;
      const float aspect = static_cast<float>(sprite->w) / static_cast<float>(sprite->h);
      Vec2 fit = size;
      if (size.x / size.y > aspect) fit.x = size.y * aspect;
      else fit.y = size.x / aspect;
      rmin = rmin + (size - fit) * 0.5f;
      rmax = rmin + fit;
    }
  }
  if (tex) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, sc.r, sc.g, sc.b);  // rectangle copies take the tint from the texture
    SDL_SetTextureAlphaMod(tex, sc.a);
  }
  // Unit-square point → screen, and → texture coordinates.
  auto at = [&](Vec2 n) { return f.toScreen({lerp(rmin.x, rmax.x, n.x), lerp(rmin.y, rmax.y, n.y)}); };
  auto uv = [&](Vec2 n) { return Vec2{lerp(u0, u1, n.x), lerp(v1, v0, n.y)}; };
  // Kept from draw to draw (the UI draws on one thread), so a steady frame allocates nothing.
  static std::vector<SDL_Vertex> verts;
  static std::vector<Vec2> triangles;
  verts.clear();
  const int texW = sprite && sprite->texture ? sprite->texture->width() : 0;
  const int texH = sprite && sprite->texture ? sprite->texture->height() : 0;
  // UI boxes never turn, so each quad is a rectangle fill or a rectangle copy: far cheaper than triangles on the
  // software renderer.
  bool snapToPixels = false;
  auto quad = [&](Vec2 sMin, Vec2 sMax, Vec2 tMin, Vec2 tMax) {  // local-space box and unit-square uv box
    Vec2 a = f.toScreen(sMin), b = f.toScreen(sMax);
    if (snapToPixels) a = {std::round(a.x), std::round(a.y)}, b = {std::round(b.x), std::round(b.y)};
    Vec2 ta = uv(tMin), tb = uv(tMax);
    if (a.x > b.x) std::swap(a.x, b.x), std::swap(ta.x, tb.x);
    if (a.y > b.y) std::swap(a.y, b.y), std::swap(ta.y, tb.y);
    const SDL_FRect dst{a.x, a.y, b.x - a.x, b.y - a.y};
    if (!(dst.w > 0 && dst.h > 0)) return;
    if (!tex) {
      if (sc.a < 255) {
        g.blendFillRect(dst.x, dst.y, dst.w, dst.h, sc.r, sc.g, sc.b, sc.a);
        return;
      }
      // A solid colour is a plain fill; blending it with full alpha would give the same pixels slower.
      SDL_SetRenderDrawColor(r, sc.r, sc.g, sc.b, sc.a);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      if (SDL_RenderFillRectF(r, &dst) != 0) logUiDrawError();
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      return;
    }
    int flip = SDL_FLIP_NONE;
    if (ta.x > tb.x) std::swap(ta.x, tb.x), flip |= SDL_FLIP_HORIZONTAL;
    if (ta.y > tb.y) std::swap(ta.y, tb.y), flip |= SDL_FLIP_VERTICAL;
    const int sx = static_cast<int>(std::lround(ta.x * texW)), sy = static_cast<int>(std::lround(ta.y * texH));
    const SDL_Rect src{sx, sy, static_cast<int>(std::lround(tb.x * texW)) - sx,
                       static_cast<int>(std::lround(tb.y * texH)) - sy};
    if (src.w <= 0 || src.h <= 0) return;
    if (flip == SDL_FLIP_NONE && g.blendCopy(sprite->texture->pixels(), src.x, src.y, src.w, src.h, dst.x, dst.y,
                                             dst.w, dst.h, sc.r, sc.g, sc.b, sc.a))
      return;
    const int rc = flip == SDL_FLIP_NONE
                       ? SDL_RenderCopyF(r, tex, &src, &dst)
                       : SDL_RenderCopyExF(r, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    if (rc != 0) logUiDrawError();
  };
  if (type == Type::Filled) {
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
      auto [mn, mx] = linearFillBox(fillAmount, fillOrigin, fillMethod == FillMethod::Vertical);
      if (mx.x > mn.x && mx.y > mn.y)
        quad({lerp(rmin.x, rmax.x, mn.x), lerp(rmin.y, rmax.y, mn.y)},
             {lerp(rmin.x, rmax.x, mx.x), lerp(rmin.y, rmax.y, mx.y)}, mn, mx);
    } else {
      // Triangles carry the tint in their vertices.
      if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
      }
      radialFillTriangles(fillAmount, fillOrigin, fillClockwise, triangles);
      for (Vec2 p : triangles) {
        const Vec2 s = at(p), t = uv(p);
        verts.push_back(vertex(s, sc, t));
      }
    }
  } else if (type == Type::Sliced && sprite && border.any()) {
    // Nine slices: corners keep their size, edges stretch one way, the middle both.
    const float bs = borderScale;
    const float xs[4] = {rmin.x, rmin.x + border.left * bs, rmax.x - border.right * bs, rmax.x};
    const float ys[4] = {rmin.y, rmin.y + border.bottom * bs, rmax.y - border.top * bs, rmax.y};
    // Slices meet on whole pixels: with fractional edges the renderer rounds each one on its own and can leave a
    // column of background between two of them.
    snapToPixels = true;
    const float w = static_cast<float>(sprite->w), h = static_cast<float>(sprite->h);
    const float us[4] = {0, border.left / w, 1 - border.right / w, 1};
    const float vs[4] = {0, border.bottom / h, 1 - border.top / h, 1};
    for (int iy = 0; iy < 3; ++iy)
      for (int ix = 0; ix < 3; ++ix)
        if (xs[ix + 1] > xs[ix] && ys[iy + 1] > ys[iy])
          quad({xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}, {us[ix], vs[iy]}, {us[ix + 1], vs[iy + 1]});
  } else {
    quad(rmin, rmax, {0, 0}, {1, 1});
  }
  if (!verts.empty() && SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()), nullptr, 0) != 0)
    logUiDrawError();
}

LEAP_REGISTER(Image) {
  inheritedField(r, "color", &Image::color);
  inheritedField(r, "raycastTarget", &Image::raycastTarget);
  r.field("sprite", &Image::sprite);
  r.field("imageType", &Image::type);  // "type" names the component in scene files
  r.field("fillMethod", &Image::fillMethod);
  r.field("fillAmount", &Image::fillAmount);
  r.field("fillOrigin", &Image::fillOrigin);
  r.field("fillClockwise", &Image::fillClockwise);
  r.field("border", &Image::border);
  r.field("borderScale", &Image::borderScale);
  r.field("preserveAspect", &Image::preserveAspect);
}

}  // namespace leap
