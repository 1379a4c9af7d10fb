/*
 * Builds tilesets from images, keeps a stack of tile layers and draws the cells of each that are
 * in view. Layers come from the scene's JSON, from a TileLayerData on the same object or from
 * direct calls, and all pass through addLayer(TileLayer), which orders their tilesets. Later
 * lookups depend on that order and on gids holding exactly width × height cells. collectDraws
 * emits one item per visible layer with the layer's index as its part; draw uses that index to
 * find the layer, then turns each gid into a tileset, a source rectangle and a flip.
 */
#include "engine/render/Tilemap.hpp"

#include "engine/content/TileLayerData.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"

namespace leap {

// Arguments are checked before the image is loaded, so the divisions below never see a zero or
// negative tile size. Each failure goes through one helper that logs, fills error when given and
// returns null.
TilesetRef Tileset::make(const std::string& imagePath, int columns, int tileWidth, int tileHeight, uint32_t firstGid,
                         int margin, int spacing, std::string* error) {
  auto fail = [&](const std::string& why) -> TilesetRef {
    logError("tileset '", imagePath, "': ", why);
    if (error) *error = why;
    return nullptr;
  };
  if (columns <= 0 || tileWidth <= 0 || tileHeight <= 0) return fail("columns and tile size must be positive");
  if (firstGid == 0) return fail("the first gid must be 1 or more");
  if (margin < 0 || spacing < 0) return fail("margin and spacing must not be negative");
  auto tex = Texture::load(imagePath);
  if (!tex) return fail("the image cannot be read");
  auto t = std::make_shared<Tileset>();
  t->texture = tex;
  t->columns = columns;
  t->tileWidth = tileWidth;
  t->tileHeight = tileHeight;
  t->firstGid = firstGid;
  t->margin = margin;
  t->spacing = spacing;
  // A row of n tiles has only n - 1 gaps, so one spacing is added before dividing. For a 70 pixel
  // wide image with margin 1, spacing 2 and 16 pixel tiles, (70 - 2 + 2) / 18 gives 3; a fourth
  // tile would need 70 pixels where only 68 remain.
  const int fitCols = (tex->width() - 2 * margin + spacing) / (tileWidth + spacing);
  const int rows = (tex->height() - 2 * margin + spacing) / (tileHeight + spacing);
  // Each factor is clamped by itself, since two negative counts from a tiny image would multiply
  // to a positive one.
  t->tileCount = std::max(0, std::min(columns, fitCols)) * std::max(0, rows);
  if (t->tileCount == 0) return fail("the image holds no whole tile");
  t->opaque.assign(static_cast<size_t>(t->tileCount), true);
  // Opacity is worked out once per tile here so that draw can pick the blend mode without reading
  // pixels. The inner break leaves one pixel row; the flag in the outer condition then ends the
  // tile at its first see-through pixel.
  for (int i = 0; i < t->tileCount; ++i) {
    int sx = 0, sy = 0;
    t->source(static_cast<uint32_t>(i), sx, sy);
    for (int y = sy; y < sy + tileHeight && t->opaque[static_cast<size_t>(i)]; ++y)
      for (int x = sx; x < sx + tileWidth; ++x)
        if (tex->pixel(x, y).a8() < 255) {
          t->opaque[static_cast<size_t>(i)] = false;
          break;
        }
  }
  return t;
}

// With 8 columns, 16 pixel tiles, margin 1 and spacing 2, index 10 is column 2, row 1, so x = 1 +
// 2 * 18 = 37 and y = 1 + 18 = 19. Out of range, x and y keep their values.
bool Tileset::source(uint32_t index, int& x, int& y) const {
  if (index >= static_cast<uint32_t>(tileCount)) return false;
  const int col = static_cast<int>(index) % columns, row = static_cast<int>(index) / columns;
  x = margin + col * (tileWidth + spacing);
  y = margin + row * (tileHeight + spacing);
  return true;
}

namespace {
// The reads after each check rely on c.fail not returning. Missing numbers take the fallback
// passed to num, while a number that is present but not an integer is an error.
TilesetRef readTileset(const json& j, FieldContext& c) {
  if (!j.is_object() || !j.contains("image") || !j["image"].is_string())
    c.fail("expected a tileset {\"image\", \"columns\", \"tileWidth\", \"tileHeight\", \"firstGid\"}");
  auto num = [&](const char* key, int fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number_integer()) c.fail(std::string(key) + ": expected an integer");
    return j[key].get<int>();
  };
  std::string why;
  // A negative firstGid becomes 0 before the cast, so make rejects it instead of receiving a huge
  // unsigned number.
  auto t = Tileset::make(j["image"].get<std::string>(), num("columns", 1), num("tileWidth", 16), num("tileHeight", 16),
                         static_cast<uint32_t>(std::max(0, num("firstGid", 1))), num("margin", 0), num("spacing", 0), &why);
  if (!t) c.fail("tileset '" + j["image"].get<std::string>() + "': " + why);
  return t;
}

void readLayers(Tilemap& map, const json& j, FieldContext& c) {
  if (!j.is_array()) c.fail("expected a list of tile layers");
  map.clearLayers();
  // The context is shared with the caller, so its path is extended with the layer's index for
  // error messages and put back at the end.
  const std::string base = c.path;
  for (size_t i = 0; i < j.size(); ++i) {
    c.path = base + "[" + std::to_string(i) + "]";
    const json& l = j[i];
    if (!l.is_object()) c.fail("expected a tile layer");
    TileLayer layer;
    layer.name = l.value("name", std::string());
    if (!l.contains("width") || !l["width"].is_number_integer() || l["width"].get<int>() <= 0 || !l.contains("height") ||
        !l["height"].is_number_integer() || l["height"].get<int>() <= 0)
      c.fail("a tile layer needs a positive integer width and height");
    layer.width = l["width"].get<int>();
    layer.height = l["height"].get<int>();
    if (!l.contains("gids") || !l["gids"].is_array()) c.fail("gids: expected a list of cell numbers");
    const json& g = l["gids"];
    // Both sides are widened before multiplying, so a large width and height do not overflow int.
    if (g.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height))
      c.fail("gids: " + std::to_string(g.size()) + " cells for a " + std::to_string(layer.width) + "x" +
             std::to_string(layer.height) + " layer");
    for (size_t k = 0; k < g.size(); ++k) {
      // Flip bits push valid gids past the int range: 2147483649 is tile 1 flipped horizontally.
      // Non-negative numbers stored as signed are accepted as well, because a JSON value built in
      // code may hold them that way.
      if (!g[k].is_number_unsigned() && !(g[k].is_number_integer() && g[k].get<long long>() >= 0))
        c.fail("gids[" + std::to_string(k) + "]: expected a cell number of 0 or more");
      layer.gids.push_back(g[k].get<uint32_t>());
    }
    // A single tileset wins when both keys are present; the list is then not read.
    if (l.contains("tileset")) {
      layer.tilesets.push_back(readTileset(l["tileset"], c));
    } else if (l.contains("tilesets") && l["tilesets"].is_array()) {
      for (auto& t : l["tilesets"]) layer.tilesets.push_back(readTileset(t, c));
    } else {
      c.fail("a tile layer needs a tileset");
    }
    // The remaining keys are optional, and an absent one leaves the TileLayer default. An empty
    // sorting layer later falls back to the map's.
    if (l.contains("sortingLayer")) FieldCodec<std::string>::read(l["sortingLayer"], layer.sortingLayer, c);
    if (l.contains("orderInLayer")) FieldCodec<int>::read(l["orderInLayer"], layer.orderInLayer, c);
    if (l.contains("offset")) FieldCodec<Vec2>::read(l["offset"], layer.offset, c);
    if (l.contains("color")) FieldCodec<Color>::read(l["color"], layer.color, c);
    if (l.contains("visible")) FieldCodec<bool>::read(l["visible"], layer.visible, c);
    map.addLayer(std::move(layer));
  }
  c.path = base;
}
}  // namespace

LEAP_REGISTER(Tilemap) {
  r.base("Renderer2D");
  r.field("cellSize", &Tilemap::cellSize);
  r.field("color", &Tilemap::color);
  // Layers are read by a function instead of a plain member, so each one is validated and goes
  // through addLayer.
  r.field("layers", std::function<void(Tilemap&, const json&, FieldContext&)>(readLayers));
}

void Tilemap::Awake() {
  World::current().system<RenderSystem>();
  // A tile layer of a level map brings its cells in its data; show them when nothing else was given.
  if (layers_.empty())
    if (auto* data = GetComponent<TileLayerData>()) showTileLayer(*data);
}

// The layer is appended, so layers already in the map stay. Cells are copied from the data, and
// later edits through setTile do not reach it.
void Tilemap::showTileLayer(const TileLayerData& d) {
  TileLayer l;
  l.name = gameObject().name();
  l.width = d.width;
  l.height = d.height;
  l.gids = d.gids;
  // Short data is padded with empty cells and long data is cut, which keeps the width × height
  // rule. A negative size counts as 0 and gives a layer that draws nothing.
  l.gids.resize(static_cast<size_t>(std::max(0, d.width)) * static_cast<size_t>(std::max(0, d.height)), 0);
  for (const TileLayerTileset& ts : d.tilesets) {
    std::string error;
    auto set = Tileset::make(ts.image, ts.columns, ts.tileWidth, ts.tileHeight, static_cast<uint32_t>(ts.firstGid),
                             ts.margin, ts.spacing, &error);
    // One bad tileset does not drop the layer. Its gids then fall to the next lower tileset, whose
    // range check skips those past its tile count.
    if (set) l.tilesets.push_back(std::move(set));
    else logError("tile layer '", l.name, "': ", error);
  }
  // The data counts rows up from its offset; the map draws down from the top-left corner of cell (0, 0).
  l.offset = {d.offset.x, d.offset.y + static_cast<float>(d.height)};
  l.color = {1, 1, 1, d.opacity};
  l.visible = d.visible;
  const bool behind = l.name == "Background" || d.properties.getBool("background", false);
  l.sortingLayer = behind ? "Background" : "Default";
  // Terrain draws under the things that stand on it (sprites sit at order 0 and up).
  l.orderInLayer = behind ? d.sortingOrder : d.sortingOrder - 100;
  // The cell size belongs to the map, so this also applies to layers added before.
  cellSize = {1, 1};
  addLayer(std::move(l));
}

int Tilemap::addLayer(int width, int height, std::vector<uint32_t> gids, TilesetRef tileset) {
  TileLayer l;
  l.width = std::max(0, width);
  l.height = std::max(0, height);
  const size_t want = static_cast<size_t>(l.width) * static_cast<size_t>(l.height);
  if (gids.size() != want) {
    logError("tile layer ", layerCount(), " of '", gameObject().name(), "': ", gids.size(), " cells for ", l.width, "x",
             l.height);
    gids.resize(want, 0);
  }
  l.gids = std::move(gids);
  // A null tileset still adds the layer: its cells can be read and set, but draw skips it.
  if (tileset) l.tilesets.push_back(std::move(tileset));
  return addLayer(std::move(l));
}

// The length of gids is not checked here. A caller must give width × height cells, because gidAt,
// setTile and draw index the list after checking only the cell's coordinates.
int Tilemap::addLayer(TileLayer layer) {
  // draw searches from the back for the first tileset that starts at or below an id, which finds
  // the right one only in ascending order.
  std::sort(layer.tilesets.begin(), layer.tilesets.end(),
            [](const TilesetRef& a, const TilesetRef& b) { return a->firstGid < b->firstGid; });
  layer.tilesets.erase(std::remove(layer.tilesets.begin(), layer.tilesets.end(), nullptr), layer.tilesets.end());
  layers_.push_back(std::move(layer));
  return layerCount() - 1;
}

int Tilemap::setLayer(int width, int height, std::vector<uint32_t> gids, TilesetRef tileset) {
  layers_.clear();
  return addLayer(width, height, std::move(gids), std::move(tileset));
}

// The result still carries the flip bits, so mask it with kTileIdMask before comparing tiles. In a
// layer 4 cells wide, cell (2, 1) is entry 1 * 4 + 2 = 6.
uint32_t Tilemap::gidAt(int li, int x, int y) const {
  if (li < 0 || li >= layerCount()) return 0;
  const TileLayer& l = layers_[static_cast<size_t>(li)];
  if (x < 0 || y < 0 || x >= l.width || y >= l.height) return 0;
  return l.gids[static_cast<size_t>(y) * static_cast<size_t>(l.width) + static_cast<size_t>(x)];
}

void Tilemap::setTile(int li, int x, int y, uint32_t gid) {
  if (li < 0 || li >= layerCount()) return;
  TileLayer& l = layers_[static_cast<size_t>(li)];
  if (x < 0 || y < 0 || x >= l.width || y >= l.height) return;
  l.gids[static_cast<size_t>(y) * static_cast<size_t>(l.width) + static_cast<size_t>(x)] = gid;
}

// Only the map's position counts here and in worldToCell; a layer's own offset is not included.
// The half cell moves from the top-left corner to the centre, and y falls as rows go down.
Vec2 Tilemap::cellCenter(int x, int y) const {
  const Vec2 o = transform().position().xy();
  return {o.x + (static_cast<float>(x) + 0.5f) * cellSize.x, o.y - (static_cast<float>(y) + 0.5f) * cellSize.y};
}

void Tilemap::worldToCell(Vec2 world, int& x, int& y) const {
  const Vec2 o = transform().position().xy();
  // Flooring keeps points left of the map out of column 0: -0.3 cells gives -1, where a plain cast
  // would give 0.
  x = static_cast<int>(std::floor((world.x - o.x) / cellSize.x));
  y = static_cast<int>(std::floor((o.y - world.y) / cellSize.y));
}

// The layer's index goes along as the part, so layers must not be removed or reordered between
// collecting and drawing.
void Tilemap::collectDraws(std::vector<DrawItem>& out) {
  for (size_t i = 0; i < layers_.size(); ++i) {
    const TileLayer& l = layers_[i];
    if (!l.visible) continue;
    out.push_back(makeItem(l.sortingLayer.empty() ? sortingLayer : l.sortingLayer, orderInLayer + l.orderInLayer,
                           static_cast<int>(i)));
  }
}

void Tilemap::draw(Graphics& g, const CameraView& view, int part) {
  // draw runs once per layer, so the first call of a new frame clears the count and later calls
  // add to it. This comes before the early returns so that an empty layer also resets it.
  const uint64_t frame = World::current().time().frameCount;
  if (drawnFrame_ != frame) {
    drawnFrame_ = frame;
    drawn_ = 0;
  }
  if (part < 0 || part >= layerCount() || cellSize.x <= 0 || cellSize.y <= 0) return;
  const TileLayer& l = layers_[static_cast<size_t>(part)];
  if (l.tilesets.empty() || l.width <= 0 || l.height <= 0) return;
  const Vec2 o = transform().position().xy() + l.offset;
  // The cells in view, clamped to the layer.
  const int x0 = std::max(0, static_cast<int>(std::floor((view.min.x - o.x) / cellSize.x)));
  // Both ends are inclusive. With the origin at 0 and 1 unit cells, a view from 2.5 to 6.2 covers
  // columns 2 to 6.
  const int x1 = std::min(l.width - 1, static_cast<int>(std::floor((view.max.x - o.x) / cellSize.x)));
  // Rows run down while world y runs up, so the top of the view gives the first row and the bottom
  // gives the last.
  const int y0 = std::max(0, static_cast<int>(std::floor((o.y - view.max.y) / cellSize.y)));
  const int y1 = std::min(l.height - 1, static_cast<int>(std::floor((o.y - view.min.y) / cellSize.y)));
  if (x0 > x1 || y0 > y1) return;
  // Cell edges land on whole pixels so neighbouring tiles never leave a seam.
  const Vec2 corner = view.toScreen(o);
  // Each edge is rounded from the corner, not from the previous tile. Cells of 10.6 pixels
  // starting at 0 have edges at 0, 11, 21 and 32, so widths vary by a pixel but errors never add
  // up.
  const float cw = cellSize.x * view.ppu, ch = cellSize.y * view.ppu;
  auto edgeX = [&](int x) { return static_cast<int>(std::lround(corner.x + static_cast<float>(x) * cw)); };
  auto edgeY = [&](int y) { return static_cast<int>(std::lround(corner.y + static_cast<float>(y) * ch)); };
  SDL_Renderer* r = g.renderer();
  const Color tint{color.r * l.color.r, color.g * l.color.g, color.b * l.color.b, color.a * l.color.a};
  const Tileset* lastSet = nullptr;
  SDL_Texture* tex = nullptr;
  int count = 0;
  bool lastSolid = false;
  for (int y = y0; y <= y1; ++y) {
    const int top = edgeY(y), bottom = edgeY(y + 1);
    const uint32_t* row = l.gids.data() + static_cast<size_t>(y) * static_cast<size_t>(l.width);
    for (int x = x0; x <= x1; ++x) {
      const uint32_t raw = row[x];
      const uint32_t id = raw & kTileIdMask;
      if (id == 0) continue;
      const Tileset* set = nullptr;
      // With tilesets starting at 1 and 65, id 70 takes the second one and becomes index 5 there.
      for (auto it = l.tilesets.rbegin(); it != l.tilesets.rend(); ++it)
        if ((*it)->firstGid <= id) {
          set = it->get();
          break;
        }
      if (!set) continue;
      SDL_Rect src{0, 0, set->tileWidth, set->tileHeight};
      if (!set->source(id - set->firstGid, src.x, src.y)) continue;
      // Tint and blend mode are texture state, so they are set only when the tileset changes. The
      // texture being left goes back to blending first.
      if (set != lastSet) {
        if (tex && lastSolid) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        lastSet = set;
        tex = set->texture->forGraphics(g);
        lastSolid = false;
        if (tex) {
          SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
          SDL_SetTextureColorMod(tex, tint.r8(), tint.g8(), tint.b8());
          SDL_SetTextureAlphaMod(tex, tint.a8());
        }
      }
      if (!tex) continue;
      // A tile skips blending only when the tint is also at full alpha; a faded layer must blend
      // even its opaque tiles.
      const bool solid = tint.a8() == 255 && set->opaque[id - set->firstGid];
      if (solid != lastSolid) {
        SDL_SetTextureBlendMode(tex, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        lastSolid = solid;
      }
      const int left = edgeX(x);
      SDL_Rect dst{left, top, edgeX(x + 1) - left, bottom - top};
      const uint32_t flags = raw & (kTileFlipX | kTileFlipY | kTileFlipDiagonal);
      int rc = 0;
      if (!flags) {
        rc = SDL_RenderCopy(r, tex, &src, &dst);
      } else {
        const bool h = raw & kTileFlipX, v = raw & kTileFlipY;
        int flip = 0;
        double turn = 0;
        if (raw & kTileFlipDiagonal) {
          // The diagonal flip (swap of x and y) is a quarter turn clockwise after a vertical flip.
          turn = 90;
          // SDL flips first and turns afterwards, so a flip wanted after the swap trades axes.
          // Diagonal plus horizontal needs no flip at all, just the quarter turn; diagonal plus
          // vertical needs both flips.
          if (v) flip |= SDL_FLIP_HORIZONTAL;
          if (!h) flip |= SDL_FLIP_VERTICAL;
        } else {
          if (h) flip |= SDL_FLIP_HORIZONTAL;
          if (v) flip |= SDL_FLIP_VERTICAL;
        }
        rc = SDL_RenderCopyEx(r, tex, &src, &dst, turn, nullptr, static_cast<SDL_RendererFlip>(flip));
      }
      if (rc != 0) g.drawFailed("tile");
      else ++count;
    }
  }
  if (tex && lastSolid) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);  // sprites of the same sheet blend
  drawn_ += count;
  g.countDraw(count);
}

}  // namespace leap
