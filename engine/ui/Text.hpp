#pragma once
// Text labels drawn with TrueType fonts: the game's pixel font (DotGothic16, from Debian's fonts-dotgothic16,
// linked into content/fonts), and DejaVu Sans; both cover Latin with umlauts and Cyrillic. A character the label's
// font lacks is drawn by the first of DejaVu Sans and GNU Unifont (Debian's fonts-unifont, linked into
// content/fonts; Japanese and Korean among much else) that has it, one run of characters per font. The pixel
// font's Cyrillic is full-width, so DejaVu draws Cyrillic in its labels.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Graphic.hpp"

typedef struct _TTF_Font TTF_Font;

namespace leap {

// Where text sits in its rectangle: rows upper/middle/lower, columns left/center/right.
enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

namespace Fonts {
// The font file content ships for labels.
inline constexpr const char* kDefault = "fonts/DejaVuSans.ttf";
inline constexpr const char* kBold = "fonts/DejaVuSans-Bold.ttf";
// The interface's pixel font, drawn on a grid of kPixelGrid pixels per em.
inline constexpr const char* kPixel = "fonts/DotGothic16-Regular.ttf";
inline constexpr int kPixelGrid = 16;
// The last font asked for a character: a 16-pixel bitmap font covering nearly all of Unicode's first plane.
inline constexpr const char* kUnifont = "fonts/unifont.otf";
// The pixel grid a font is drawn on (0: a smooth font). A pixel font opens only at whole multiples of its grid,
// so each of its pixels becomes a whole square of screen pixels, and renders without smoothing.
int pixelGrid(const std::string& contentPath);
// The size a font really opens at for a wanted pixel size: the nearest whole multiple of its grid (at least
// one), or the size itself for a smooth font.
int openedSize(const std::string& contentPath, int pixelSize);
// A font at a pixel size (see openedSize), cached. A file that cannot be used is logged once and stands in
// with kDefault; null only when that fails too. Starts SDL_ttf on first use.
TTF_Font* get(const std::string& contentPath, int pixelSize);
// The font that draws a code point in a label set in `font`: `font` itself when it has the glyph, else the first
// fallback that has it (DejaVu Sans, then Unifont); `font` when none does.
TTF_Font* fontFor(TTF_Font* font, char32_t codePoint);
// True when a font has a glyph for the code point.
bool provides(TTF_Font* font, char32_t codePoint);
// Width in pixels of a UTF-8 string (each run in the font that draws it).
int measure(TTF_Font* font, const std::string& text);
// Splits text into lines no wider than maxWidth (0: only at line breaks).
std::vector<std::string> wrap(TTF_Font* font, const std::string& text, int maxWidth);
// Rendered-line textures kept (each by string, size and colour).
size_t cachedTextures();
// Drops every cached texture (before their renderer goes away).
void releaseTextures();
// Drops every cached texture and font (renderer change, tests).
void clear();
// Counts the times fonts were closed, and the times line textures were freed: what a label keeps of its last
// drawing holds while these stand still.
uint64_t changes();
uint64_t textureChanges();
struct CachedLine;
}  // namespace Fonts

// The number of code points in UTF-8 text.
size_t utf8Length(const std::string& s);
// The byte offset of code point i (the size when past the end).
size_t utf8Offset(const std::string& s, size_t i);

class Text : public Graphic {
  LEAP_COMPONENT(Text)
 public:
  Text() { raycastTarget = false; }
  std::string text;
  std::string font = Fonts::kPixel;
  float fontSize = 32;  // local units (canvas units at scale 1)
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool bestFit = false;
  float minSize = 10;
  float maxSize = 40;
  float lineSpacing = 1;
  // A caret after this code point of `text` (text fields set it); -1 for none.
  int caretIndex = -1;

  void draw(Graphics& g, const UiFrame& frame, float groupAlpha) override;
  // The size best fit picks for a rectangle of this size in local units (fontSize without best fit).
  float fittedSize(Vec2 rectSize) const;
  // Times the label was measured and broken into lines (only when its text, font, size or box changed).
  uint64_t shapings() const { return shapings_; }

 private:
  // The last measuring and line breaking, with the line textures drawn from it.
  struct Shaped {
    std::string text, font;
    float boxW = -1, boxH = -1, k = 0, fontSize = 0, minSize = 0, maxSize = 0, lineSpacing = 0;
    bool wrap = false, bestFit = false;
    uint64_t fontChanges = ~0ull;
    int px = 0;
    int widest = 0;         // the widest line, in pixels
    bool unbroken = false;  // no line was broken to fit the box
    TTF_Font* f = nullptr;
    std::vector<std::string> lines;
    std::vector<int> widths;
    std::vector<Fonts::CachedLine*> textures;
    uint32_t rgb = 0;
    uint64_t textureChanges = ~0ull;
  };
  Shaped shaped_;
  uint64_t shapings_ = 0;
};

}  // namespace leap
