/*
 * Loads images and sprite atlases from content and draws sprites from them. An image keeps its
 * pixels in memory and makes its SDL texture on first draw, remaking it when a different graphics
 * asks. Atlases hold their frames and the frames hold the image, so a cached atlas keeps its sheet
 * alive. Drawing and the cover test get their rectangle from the same helper, so what is reported
 * as hidden matches what is painted.
 */
#include "engine/render/Sprite.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Graphics.hpp"

namespace leap {
namespace {
// Guards both caches and the set of live images. It is not recursive and ~Texture() takes it, so
// the last reference to an image must not be dropped while it is held.
std::mutex gMutex;
// Weak entries: an image lives as long as some sprite or atlas holds it. An expired entry stays
// until the next load of that path overwrites it or the cache is cleared.
std::map<std::string, std::weak_ptr<Texture>>& textureCache() {
  static std::map<std::string, std::weak_ptr<Texture>> c;
  return c;
}
// Strong entries: an atlas stays loaded until a cache clear, even when nothing else uses it.
std::map<std::string, std::shared_ptr<const SpriteAtlas>>& atlasCache() {
  static std::map<std::string, std::shared_ptr<const SpriteAtlas>> c;
  return c;
}
std::string folderOf(const std::string& path) {
  // The slash is kept so a file name can be appended: "art/hero.json" gives "art/", and a path
  // without a slash gives an empty folder.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
}  // namespace

// Every image alive, so a graphics that goes can take its textures with it.
// Never destroyed: images held by other statics are freed at exit after this would be.
static std::set<Texture*>& liveTextures() {
  static auto* t = new std::set<Texture*>;
  return *t;
}

Texture::~Texture() {
  {
    std::lock_guard lock(gMutex);
    // Taken out of the set before anything is freed, so releaseGeneration() cannot reach an image
    // that is going away.
    liveTextures().erase(this);
  }
  // A graphics that went freed its textures then; one still held belongs to a live renderer.
  if (texture_) SDL_DestroyTexture(texture_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Texture::releaseGeneration(uint64_t generation) {
  std::lock_guard lock(gMutex);
  // The surfaces are left alone, so an image that outlives its graphics can make a new texture for
  // the next one.
  for (Texture* t : liveTextures())
    if (t->texture_ && t->generation_ == generation) {
      SDL_DestroyTexture(t->texture_);
      t->texture_ = nullptr;
      t->generation_ = 0;
    }
}

SDL_Texture* Texture::forGraphics(const Graphics& g) {
  // An image holds one texture at a time. Drawing it alternately with two graphics would therefore
  // rebuild it on every switch.
  if (texture_ && generation_ == g.generation()) return texture_;
  return make(g.renderer(), g.generation());
}

SDL_Texture* Texture::forRenderer(SDL_Renderer* r) {
  const uint64_t generation = Graphics::generationOf(r);
  // Generation 0 stands for no graphics, and also marks an image that has no texture.
  if (generation == 0) {
    logError("no graphics draws with this renderer; '", path_, "' has no texture for it");
    return nullptr;
  }
  if (texture_ && generation_ == generation) return texture_;
  return make(r, generation);
}

SDL_Texture* Texture::make(SDL_Renderer* r, uint64_t generation) {
  // The old texture's graphics is alive (a gone one took its textures along), so it can be freed.
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTextureFromSurface(r, surface_);
  // After a failure the image is back to having no texture, so the next draw tries again.
  generation_ = texture_ ? generation : 0;
  if (!texture_) logError("cannot make a texture of '", path_, "': ", SDL_GetError());
  else {
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);  // pixel art stays crisp at any scale
  }
  return texture_;
}

Color Texture::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  // Rows are stepped by pitch, not width × 4, because SDL may pad them. load() converted the
  // surface to four bytes a pixel, which the offset and memcpy below rely on.
  const Uint8* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
  Uint32 px = 0;
  std::memcpy(&px, row + x * 4, 4);
  Uint8 r, g, b, a;
  SDL_GetRGBA(px, surface_->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool Texture::opaque(int x, int y, int w, int h) const {
  // A rectangle that is empty or reaches outside the image is reported as not opaque, so callers
  // never skip blending or hidden pieces on its account.
  if (!surface_ || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return false;
  for (int row = y; row < y + h; ++row) {
    const Uint8* p = static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch + x * 4;
    for (int i = 0; i < w; ++i)
      if (p[i * 4 + 3] != 255) return false;  // RGBA32: alpha is the fourth byte
  }
  return true;
}

std::shared_ptr<Texture> Texture::load(const std::string& contentPath) {
  // Held through the file read, so two threads asking for the same path end up sharing one image.
  // Failures are not stored, and a later call reads the file again.
  std::lock_guard lock(gMutex);
  if (auto it = textureCache().find(contentPath); it != textureCache().end())
    if (auto t = it->second.lock()) return t;
  auto full = Paths::content(contentPath);
  if (!full) {
    logError("image '", contentPath, "' is not inside the content folder");
    return nullptr;
  }
  SDL_Surface* loaded = IMG_Load(full->c_str());
  if (!loaded) {
    logError("cannot read image '", contentPath, "': ", IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    logError("cannot convert image '", contentPath, "': ", SDL_GetError());
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  liveTextures().insert(t.get());
  t->path_ = contentPath;
  t->surface_ = rgba;
  t->width_ = rgba->w;
  t->height_ = rgba->h;
  textureCache()[contentPath] = t;
  return t;
}

void Texture::clearCache() {
  // Emptied outside the lock: the last holder of an image frees it, and that takes the lock.
  std::map<std::string, std::shared_ptr<const SpriteAtlas>> atlases;
  {
    std::lock_guard lock(gMutex);
    // These are weak pointers, so dropping them frees no image and can be done under the lock.
    // Images still in use live on, but a later load of the same path makes a separate one.
    textureCache().clear();
    atlases.swap(atlasCache());
  }
}

void SpriteAtlas::clearCache() {
  std::map<std::string, std::shared_ptr<const SpriteAtlas>> atlases;
  {
    std::lock_guard lock(gMutex);
    // Swapped out and destroyed after the lock is released, since dropping an atlas may free its
    // image.
    atlases.swap(atlasCache());
  }
}

SpriteRef SpriteAtlas::frame(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second;
}

const SpriteClip* SpriteAtlas::clip(const std::string& name) const {
  auto it = clips_.find(name);
  // The pointer leads into the atlas's own map, so it is good only while the atlas is alive.
  return it == clips_.end() ? nullptr : &it->second;
}

std::shared_ptr<const SpriteAtlas> SpriteAtlas::load(const std::string& contentPath, std::string* error) {
  {
    // The lock covers just the lookup, because Texture::load() below takes it as well. Two threads
    // can thus both miss and build the same atlas; the later one replaces the earlier in the
    // cache.
    std::lock_guard lock(gMutex);
    if (auto it = atlasCache().find(contentPath); it != atlasCache().end()) return it->second;
  }
  // Every refusal goes through here, giving messages such as "hero.json at /frames/idle: expected
  // a frame". Nothing is cached until the whole file has passed, so a bad file leaves no
  // half-built atlas behind.
  auto fail = [&](const std::string& where, const std::string& why) -> std::shared_ptr<const SpriteAtlas> {
    const std::string msg = contentPath + (where.empty() ? "" : " at " + where) + ": " + why;
    logError("content error: ", msg);
    if (error) *error = msg;
    return nullptr;
  };
  ContentError ce;
  auto doc = ContentCache::loadJson(contentPath, &ce);
  if (!doc) return fail(ce.where, ce.reason);
  const json& j = *doc;
  if (!j.is_object() || !j.contains("image") || !j["image"].is_string()) return fail("/image", "expected the sheet's file name");
  // The sheet's name is relative to the atlas's folder: "art/hero.json" naming "hero.png" loads
  // "art/hero.png".
  auto texture = Texture::load(folderOf(contentPath) + j["image"].get<std::string>());
  if (!texture) return fail("/image", "the sheet cannot be read");
  float ppu = 16;
  if (j.contains("pixelsPerUnit")) {
    if (!j["pixelsPerUnit"].is_number()) return fail("/pixelsPerUnit", "expected a number");
    ppu = j["pixelsPerUnit"].get<float>();
  }
  // The negated test refuses NaN, and isfinite() refuses a number too large for a float.
  if (!(ppu > 0) || !std::isfinite(ppu)) return fail("/pixelsPerUnit", "must be positive");
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->path_ = contentPath;
  if (j.contains("frames")) {
    if (!j["frames"].is_object()) return fail("/frames", "expected an object of frames");
    for (auto& [name, f] : j["frames"].items()) {
      const std::string at = "/frames/" + name;
      if (!f.is_object()) return fail(at, "expected a frame");
      auto s = std::make_shared<Sprite>();
      s->name = name;
      s->texture = texture;
      s->pixelsPerUnit = ppu;
      // Read wide and compared wide, so no sum of huge values wraps round into the sheet.
      int64_t rect[4] = {};
      const char* keys[4] = {"x", "y", "w", "h"};
      for (int k = 0; k < 4; ++k) {
        auto it = f.find(keys[k]);
        if (it == f.end()) return fail(at, std::string("bad frame: missing \"") + keys[k] + "\"");
        if (!it->is_number_integer()) return fail(at + "/" + keys[k], "expected a whole number of pixels");
        // Checked before the signed read: 18446744073709551615 would otherwise come out as -1.
        // Negative values pass here and are refused by the range test below.
        if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT32_MAX))
          return fail(at, "the frame lies outside the sheet");
        rect[k] = it->get<int64_t>();
      }
      const auto [x, y, w, h] = rect;
      // Subtracting the size from the sheet avoids adding two large numbers. On a 64-pixel sheet a
      // 16-pixel frame may start at 48 at most. Passing this also makes the narrowing casts below
      // lossless.
      if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > texture->width() - w || y > texture->height() - h)
        return fail(at, "the frame lies outside the sheet");
      s->x = static_cast<int>(x);
      s->y = static_cast<int>(y);
      s->w = static_cast<int>(w);
      s->h = static_cast<int>(h);
      if (f.contains("pivot")) {
        const json& p = f["pivot"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
          return fail(at + "/pivot", "expected [x, y]");
        s->pivot = {p[0].get<float>(), p[1].get<float>()};
        if (!std::isfinite(s->pivot.x) || !std::isfinite(s->pivot.y)) return fail(at + "/pivot", "expected [x, y]");
      }
      // Scanned once here, since reading every pixel on each draw would be costly.
      s->opaque = texture->opaque(s->x, s->y, s->w, s->h);
      atlas->frames_[name] = s;
    }
  }
  if (j.contains("clips")) {
    if (!j["clips"].is_object()) return fail("/clips", "expected an object of clips");
    for (auto& [name, c] : j["clips"].items()) {
      const std::string at = "/clips/" + name;
      SpriteClip clip;
      clip.name = name;
      if (!c.is_object() || !c.contains("frames") || !c["frames"].is_array()) return fail(at, "expected a clip");
      for (auto& fn : c["frames"]) {
        if (!fn.is_string()) return fail(at + "/frames", "frame names must be strings");
        // Clips refer to the frames already read, which is why frames are parsed first; a clip
        // shares the atlas's sprites and does not copy them.
        auto s = atlas->frame(fn.get<std::string>());
        if (!s) return fail(at + "/frames", "unknown frame '" + fn.get<std::string>() + "'");
        clip.frames.push_back(s);
      }
      if (c.contains("fps")) {
        if (!c["fps"].is_number()) return fail(at + "/fps", "expected a number");
        clip.fps = c["fps"].get<float>();
      }
      if (c.contains("loop")) {
        if (!c["loop"].is_boolean()) return fail(at + "/loop", "expected true or false");
        clip.loop = c["loop"].get<bool>();
      }
      // Tested outside the block above, so it applies to the default rate as well.
      if (!(clip.fps > 0) || !std::isfinite(clip.fps)) return fail(at + "/fps", "must be positive");
      atlas->clips_[name] = std::move(clip);
    }
  }
  std::shared_ptr<const SpriteAtlas> replaced;  // freed after the lock, as its images take it
  std::lock_guard lock(gMutex);
  // Locals are destroyed in reverse order, so declaring replaced ahead of the lock is what delays
  // its release. It is usually null, because indexing a missing path creates an empty entry.
  replaced.swap(atlasCache()[contentPath]);
  atlasCache()[contentPath] = atlas;
  return atlas;
}

SpriteRef loadSprite(const std::string& name, std::string* error) {
  // "art/hero.json#idle" splits at the first '#' into an atlas path and a frame name. Without one,
  // the name is an image file and the sprite spans all of it.
  const size_t hash = name.find('#');
  if (hash != std::string::npos) {
    auto atlas = SpriteAtlas::load(name.substr(0, hash), error);
    if (!atlas) return nullptr;
    auto s = atlas->frame(name.substr(hash + 1));
    if (!s) {
      if (error) *error = "no frame '" + name.substr(hash + 1) + "' in " + name.substr(0, hash);
      logError("content error: ", "no frame '", name.substr(hash + 1), "' in ", name.substr(0, hash));
    }
    return s;
  }
  auto texture = Texture::load(name);
  if (!texture) {
    if (error) *error = "cannot read image '" + name + "'";
    return nullptr;
  }
  // A new Sprite is made on each call, while its Texture is shared through the cache.
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->texture = texture;
  s->w = texture->width();
  s->h = texture->height();
  s->opaque = texture->opaque(0, 0, s->w, s->h);
  return s;
}

void FieldCodec<SpriteRef>::read(const json& j, SpriteRef& v, FieldContext& c) {
  // Null is a valid value meaning no sprite, so it clears the field without reporting an error.
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) c.fail("expected a sprite name (\"atlas.json#frame\" or \"image.png\")");
  std::string error;
  v = loadSprite(j.get<std::string>(), &error);
  if (!v) c.fail("sprite '" + j.get<std::string>() + "': " + error);
}

namespace {
// The drawn rectangle (before any turn) and the pivot inside it, in screen pixels.
struct SpriteQuad {
  float x, y, w, h, px, py;
  bool flipX, flipY;
};
SpriteQuad quadOf(const Sprite& sprite, const SpriteDraw& how) {
  SpriteQuad q;
  // Sizes use the absolute scale; its sign becomes a flip below.
  const float sx = how.pixelScale * std::fabs(how.scale.x), sy = how.pixelScale * std::fabs(how.scale.y);
  q.w = sprite.w * sx;
  q.h = sprite.h * sy;
  // A negative scale and a set flip flag cancel out, as mirroring twice changes nothing.
  q.flipX = how.flipX != (how.scale.x < 0);
  q.flipY = how.flipY != (how.scale.y < 0);
  // The pivot measured from the drawn rectangle's top-left.
  q.px = (q.flipX ? 1 - sprite.pivot.x : sprite.pivot.x) * q.w;
  // Pivot y is measured from the bottom but screen y runs down, hence the 1 - y when not flipped.
  // A 16×32 sprite at pixelScale 4, scale (-1, 1) and pivot (0.25, 0) drawn at (100, 200) is
  // 64×128 with px 48 and py 128, so it starts at (52, 72).
  q.py = (q.flipY ? sprite.pivot.y : 1 - sprite.pivot.y) * q.h;
  q.x = how.screen.x - q.px;
  q.y = how.screen.y - q.py;
  // Unturned pixel art lands on whole pixels so its texels stay square.
  if (how.angle == 0) {
    q.x = std::round(q.x);
    q.y = std::round(q.y);
  }
  return q;
}
}  // namespace

bool spriteCover(const Sprite& sprite, const SpriteDraw& how, int& x0, int& y0, int& x1, int& y1) {
  if (!sprite.opaque || how.tint.a8() != 255 || how.angle != 0) return false;
  const SpriteQuad q = quadOf(sprite, how);
  // Edges are rounded inward so that a partly filled pixel is not claimed: x 10 with width 25.5
  // covers pixels 10 to 34. If no whole pixel is left, the result is false.
  x0 = static_cast<int>(std::ceil(q.x));
  y0 = static_cast<int>(std::ceil(q.y));
  x1 = static_cast<int>(std::floor(q.x + q.w));
  y1 = static_cast<int>(std::floor(q.y + q.h));
  return x1 > x0 && y1 > y0;
}

void drawSprite(Graphics& g, const Sprite& sprite, const SpriteDraw& how) {
  if (!sprite.texture) return;
  SDL_Texture* tex = sprite.texture->forGraphics(g);
  if (!tex) return;
  const SpriteQuad q = quadOf(sprite, how);
  SDL_Rect src{sprite.x, sprite.y, sprite.w, sprite.h};
  SDL_FRect dst{q.x, q.y, q.w, q.h};
  SDL_FPoint center{q.px, q.py};
  // Tint, alpha and blend mode are stored on the texture, which sprites of the same sheet share,
  // so they are set for each draw to replace what the previous one left.
  SDL_SetTextureColorMod(tex, how.tint.r8(), how.tint.g8(), how.tint.b8());
  SDL_SetTextureAlphaMod(tex, how.tint.a8());
  // An opaque sprite that stays square is copied; blending it would change nothing but the cost.
  const bool copy = sprite.opaque && how.tint.a8() == 255 && how.angle == 0;
  SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
  // The plain copy can neither turn nor mirror. SDL turns clockwise for positive angles, so the
  // negation makes a positive angle turn counter-clockwise, around the pivot given relative to
  // dst.
  const int rc = how.angle == 0 && flip == 0
                     ? SDL_RenderCopyF(g.renderer(), tex, &src, &dst)
                     : SDL_RenderCopyExF(g.renderer(), tex, &src, &dst, -how.angle, &center,
                                         static_cast<SDL_RendererFlip>(flip));
  if (rc != 0) g.drawFailed("sprite");
  else g.countDraw();
}

}  // namespace leap
