#pragma once
// Grids of tiles drawn from tileset images; only the cells in view are drawn.
//
// The map's object position is the top-left corner of cell (0, 0); x runs right and y runs down the rows, as in
// the map editor. Each cell holds a gid: 0 is empty, else firstGid + the tile's index in its tileset, with the
// editor's flip bits on top (bit 31 horizontal, bit 30 vertical, bit 29 diagonal).
// A scene file may give the layers inline:
//   {"type": "Tilemap", "cellSize": [1, 1], "sortingLayer": "Background",
//    "layers": [{"name": "Ground", "width": 4, "height": 2, "gids": [1, 2, 2, 3, 0, 0, 5, 0],
//                "tileset": {"image": "sprites/terrain.png", "columns": 8, "tileWidth": 16, "tileHeight": 16,
//                            "firstGid": 1, "margin": 0, "spacing": 0},
//                "sortingLayer": "Background", "orderInLayer": 0, "offset": [0, 0], "color": "#ffffff"}]}
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer2D.hpp"
#include "engine/render/Sprite.hpp"

namespace leap {

class TileLayerData;

constexpr uint32_t kTileFlipX = 0x80000000u;
constexpr uint32_t kTileFlipY = 0x40000000u;
constexpr uint32_t kTileFlipDiagonal = 0x20000000u;
constexpr uint32_t kTileIdMask = 0x0FFFFFFFu;  // the fourth bit (hexagonal turns) is ignored too

struct Tileset {
  std::shared_ptr<Texture> texture;
  int columns = 1;
  int tileWidth = 16, tileHeight = 16;  // pixels
  uint32_t firstGid = 1;
  int margin = 0, spacing = 0;  // pixels round the sheet and between tiles
  int tileCount = 0;            // tiles in the sheet
  std::vector<bool> opaque;     // per tile: no see-through pixel (drawn without blending, much cheaper)

  // A tileset over an image at a content path; null (logged, `error` filled) when unusable.
  static std::shared_ptr<const Tileset> make(const std::string& imagePath, int columns, int tileWidth, int tileHeight,
                                             uint32_t firstGid = 1, int margin = 0, int spacing = 0,
                                             std::string* error = nullptr);
  // The sheet rectangle of a tile index (gid − firstGid); false when out of range.
  bool source(uint32_t index, int& x, int& y) const;
};
using TilesetRef = std::shared_ptr<const Tileset>;

struct TileLayer {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> gids;        // width × height, row by row from the top
  std::vector<TilesetRef> tilesets;  // by ascending firstGid
  std::string sortingLayer;          // empty: the map's
  int orderInLayer = 0;              // added to the map's order
  Vec2 offset;                       // world units
  Color color{1, 1, 1, 1};
  bool visible = true;
};

class Tilemap : public Renderer2D {
  LEAP_COMPONENT(Tilemap)
 public:
  Vec2 cellSize{1, 1};  // one tile in world units
  Color color{1, 1, 1, 1};

  void Awake() override;

  // Adds a layer of width × height gids (row by row from the top) over one tileset; returns its index.
  // A gids list of the wrong length is logged and padded or cut to fit.
  int addLayer(int width, int height, std::vector<uint32_t> gids, TilesetRef tileset);
  // Adds a fully described layer; returns its index.
  int addLayer(TileLayer layer);
  // Replaces the map with a single layer (the loader's simple case); returns 0.
  int setLayer(int width, int height, std::vector<uint32_t> gids, TilesetRef tileset);
  // Adds the cells of a level map's tile layer (one map tile is one world unit).
  void showTileLayer(const TileLayerData& data);
  // Removes every layer.
  void clearLayers() { layers_.clear(); }
  int layerCount() const { return static_cast<int>(layers_.size()); }
  // A layer by index (throws std::out_of_range past the end), to edit its cells, look or draw order.
  TileLayer& layer(int i) { return layers_.at(static_cast<size_t>(i)); }
  const TileLayer& layer(int i) const { return layers_.at(static_cast<size_t>(i)); }
  // The gid of a cell (with flip bits); 0 outside the layer.
  uint32_t gidAt(int layer, int x, int y) const;
  // Sets a cell's gid (with flip bits); a cell outside the layer is ignored.
  void setTile(int layer, int x, int y, uint32_t gid);
  // Centre of a cell in the world, and the cell under a world point (may lie outside the layer).
  Vec2 cellCenter(int x, int y) const;
  void worldToCell(Vec2 world, int& x, int& y) const;

  // Tiles drawn in the last frame (all layers).
  int lastDrawnTiles() const { return drawn_; }

  // One piece per visible layer, on the layer's sorting layer (or the map's) and the map's order + the layer's.
  void collectDraws(std::vector<DrawItem>& out) override;
  // Draws the cells of layer `part` that touch the view.
  void draw(Graphics& g, const CameraView& view, int part) override;

 private:
  std::vector<TileLayer> layers_;
  int drawn_ = 0;
  uint64_t drawnFrame_ = 0;
};

}  // namespace leap
