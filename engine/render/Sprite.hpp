#pragma once
// Pixel-art images: textures from PNG sheets, sprites (a frame of a sheet) and atlases of frames and clips.
//
// An atlas is a JSON file beside its sheet:
//   {"image": "mask_dude.png", "pixelsPerUnit": 16,
//    "frames": {"idle_0": {"x": 0, "y": 0, "w": 32, "h": 32, "pivot": [0.5, 0.5]}},
//    "clips": {"idle": {"frames": ["idle_0", ...], "fps": 20, "loop": true}}}
// Content names a sprite as "sprites/heroes/mask_dude.json#idle_0", or a whole image as "sprites/x.png".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Registry.hpp"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace leap {

class Graphics;

// A decoded PNG; the GPU texture is made on first draw for the renderer in use.
class Texture {
 public:
  ~Texture();
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& path() const { return path_; }
  // The texture for this graphics (made on first use); null when it cannot be made.
  SDL_Texture* forGraphics(const Graphics& g);
  // The same for the live graphics that draws with this renderer; null when none does.
  SDL_Texture* forRenderer(SDL_Renderer* r);
  // The generation of the graphics this image has a texture for; 0 when it has none.
  uint64_t textureGeneration() const { return generation_; }
  // Frees every image's texture made for this graphics generation (its renderer is about to go).
  static void releaseGeneration(uint64_t generation);
  // The RGBA of one pixel of the image (tests, tools).
  Color pixel(int x, int y) const;
  // True when every pixel of this rectangle is fully opaque (drawn without blending).
  bool opaque(int x, int y, int w, int h) const;
  // The image's own pixels (RGBA32), which its textures are made from; null when it has none.
  const SDL_Surface* pixels() const { return surface_; }

  // The image at this content path, cached; null (logged) when it cannot be read.
  static std::shared_ptr<Texture> load(const std::string& contentPath);
  // Drops the cache (textures stay alive while something holds them).
  static void clearCache();

 private:
  SDL_Texture* make(SDL_Renderer* r, uint64_t generation);
  std::string path_;
  SDL_Surface* surface_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  uint64_t generation_ = 0;
  int width_ = 0, height_ = 0;
};

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  int x = 0, y = 0, w = 0, h = 0;  // pixels in the sheet, origin top-left
  Vec2 pivot{0.5f, 0.5f};          // 0..1 from the frame's bottom-left
  float pixelsPerUnit = 16;
  bool opaque = false;             // no pixel lets anything through: drawn without blending
  // Size in world units.
  Vec2 size() const { return {w / pixelsPerUnit, h / pixelsPerUnit}; }
};
using SpriteRef = std::shared_ptr<const Sprite>;

struct SpriteClip {
  std::string name;
  std::vector<SpriteRef> frames;
  float fps = 12;
  bool loop = true;
  float length() const { return fps > 0 ? frames.size() / fps : 0; }
};

class SpriteAtlas {
 public:
  const std::string& path() const { return path_; }
  SpriteRef frame(const std::string& name) const;
  const SpriteClip* clip(const std::string& name) const;
  const std::map<std::string, SpriteRef>& frames() const { return frames_; }
  const std::map<std::string, SpriteClip>& clips() const { return clips_; }

  // The atlas at this content path, cached; null (logged with file and place) when unusable.
  static std::shared_ptr<const SpriteAtlas> load(const std::string& contentPath, std::string* error = nullptr);
  // Drops the cached atlases only; their sheets stay cached.
  static void clearCache();

 private:
  std::string path_;
  std::map<std::string, SpriteRef> frames_;
  std::map<std::string, SpriteClip> clips_;
};

// A sprite by content name ("atlas.json#frame" or "image.png"); null (logged) when unknown.
SpriteRef loadSprite(const std::string& name, std::string* error = nullptr);

template <> struct FieldCodec<SpriteRef> {
  static void read(const json& j, SpriteRef& v, FieldContext& c);
};

struct SpriteDraw {
  Vec2 screen;        // where the pivot lands, screen pixels
  float pixelScale;   // screen pixels per sprite pixel
  Vec2 scale{1, 1};   // extra scale; negative mirrors
  float angle = 0;    // degrees, counter-clockwise
  bool flipX = false, flipY = false;
  Color tint{1, 1, 1, 1};
};
// Draws a sprite with nearest-neighbour sampling.
void drawSprite(Graphics& g, const Sprite& sprite, const SpriteDraw& how);
// The whole pixels an unturned opaque sprite fills when drawn so ([x0, x1) × [y0, y1)); false when it lets
// anything through (transparent pixels, a faded tint, a turn).
bool spriteCover(const Sprite& sprite, const SpriteDraw& how, int& x0, int& y0, int& x1, int& y1);

}  // namespace leap
