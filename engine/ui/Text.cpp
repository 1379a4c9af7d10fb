#include "engine/ui/Text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "engine/content/Paths.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Graphics.hpp"

namespace leap {

size_t utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

size_t utf8Offset(const std::string& s, size_t i) {
  size_t n = 0;
  for (size_t b = 0; b < s.size(); ++b) {
    if ((static_cast<unsigned char>(s[b]) & 0xC0) != 0x80) {
      if (n == i) return b;
      ++n;
    }
  }
  return s.size();
}

namespace Fonts {
namespace {
struct TextureKey {
  std::string font;
  int size;
  std::string line;
  uint32_t rgb;
  bool operator<(const TextureKey& o) const {
    return std::tie(font, size, rgb, line) < std::tie(o.font, o.size, o.rgb, o.line);
  }
};
uint64_t gChanges = 0, gTextureChanges = 0;
}  // namespace
struct CachedLine {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  uint64_t lastUse = 0;
};
namespace {
using CachedTexture = CachedLine;
// What a font was opened as, and the fonts that draw what it lacks (found at its first use).
struct OpenedFont {
  std::string path;
  int size = 0;
  bool chained = false;
  std::vector<TTF_Font*> fallbacks;
};
struct State {
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::map<TTF_Font*, OpenedFont> opened;
  std::set<std::string> failed;
  std::map<TextureKey, CachedTexture> textures;
  uint64_t generation = 0;  // the graphics the textures were made for
  uint64_t clock = 0;
  void dropTextures() {
    if (textures.empty()) return;
    for (auto& [k, t] : textures) SDL_DestroyTexture(t.texture);
    textures.clear();
    ++gTextureChanges;
  }
};
// Never destroyed: fonts must not be closed after SDL_ttf has shut down at exit.
State& st() {
  static State* s = new State;
  return *s;
}
constexpr size_t kMaxTextures = 512;
}  // namespace

int pixelGrid(const std::string& contentPath) {
  return contentPath == kPixel || contentPath == kUnifont ? kPixelGrid : 0;
}

int openedSize(const std::string& contentPath, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  const int grid = pixelGrid(contentPath);
  if (grid <= 0) return pixelSize;
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(pixelSize) / grid))) * grid;
}

TTF_Font* get(const std::string& contentPath, int pixelSize) {
  pixelSize = openedSize(contentPath, pixelSize);
  auto& s = st();
  auto key = std::make_pair(contentPath, pixelSize);
  if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
  // A font that cannot be used stands in with the default one, so labels still read (the error is logged once).
  auto standIn = [&]() -> TTF_Font* { return contentPath != kDefault ? get(kDefault, pixelSize) : nullptr; };
  if (s.failed.count(contentPath)) return standIn();
  if (!TTF_WasInit() && TTF_Init() != 0) {
    logError("text: SDL_ttf could not start: ", TTF_GetError());
    s.failed.insert(contentPath);
    return nullptr;
  }
  const auto full = Paths::content(contentPath);
  TTF_Font* f = full ? TTF_OpenFont(full->c_str(), pixelSize) : nullptr;
  if (!f) {
    logError("text: cannot open font '", contentPath, "': ", full ? TTF_GetError() : "not a content path");
    s.failed.insert(contentPath);
    return standIn();
  }
  // A pixel font's outlines already sit on whole pixels at its sizes; hinting would only nudge them off.
  TTF_SetFontHinting(f, pixelGrid(contentPath) > 0 ? TTF_HINTING_NONE : TTF_HINTING_LIGHT);
  s.fonts[key] = f;
  s.opened[f] = OpenedFont{contentPath, pixelSize, false, {}};
  return f;
}

namespace {
const std::vector<TTF_Font*>& fallbacksOf(TTF_Font* font) {
  static const std::vector<TTF_Font*> none;
  auto& s = st();
  auto it = s.opened.find(font);
  if (it == s.opened.end()) return none;
  if (!it->second.chained) {
    it->second.chained = true;
    const std::string path = it->second.path;
    const int size = it->second.size;
    std::vector<TTF_Font*> chain;
    // Unifont at a whole multiple of its grid no larger than the label's size (16 at least), so it stays crisp
    // and within the line.
    const int unifontSize = std::max(kPixelGrid, size / kPixelGrid * kPixelGrid);
    for (TTF_Font* f : {path != kDefault ? get(kDefault, size) : nullptr,
                        path != kUnifont ? get(kUnifont, unifontSize) : nullptr})
      if (f && f != font && std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
    s.opened[font].fallbacks = std::move(chain);
    it = s.opened.find(font);
  }
  return it->second.fallbacks;
}

bool isPixelFont(TTF_Font* f) {
  auto& s = st();
  auto it = s.opened.find(f);
  return it != s.opened.end() && pixelGrid(it->second.path) > 0;
}

// Decodes one code point at i (advancing i); a malformed byte reads as U+FFFD.
char32_t nextCodePoint(const std::string& t, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(t[i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  size_t j = i + 1;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= t.size() || (static_cast<unsigned char>(t[j]) & 0xC0) != 0x80) {
      i = j;
      return 0xFFFD;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(t[j]) & 0x3F);
  }
  i = j;
  return cp;
}

struct Run {
  TTF_Font* font;
  std::string text;
};

// The text cut into runs, each drawn by one font. Plain ASCII in the label's font is one run, without a look-up.
std::vector<Run> runsOf(TTF_Font* font, const std::string& text) {
  std::vector<Run> runs;
  bool ascii = true;
  for (unsigned char c : text)
    if (c >= 0x80) ascii = false;
  if (ascii) {
    runs.push_back({font, text});
    return runs;
  }
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const char32_t cp = nextCodePoint(text, i);
    TTF_Font* f = fontFor(font, cp);
    if (runs.empty() || runs.back().font != f) runs.push_back({f, std::string()});
    runs.back().text.append(text, start, i - start);
  }
  return runs;
}

int runWidth(TTF_Font* f, const std::string& t) {
  int w = 0, h = 0;
  if (t.empty() || TTF_SizeUTF8(f, t.c_str(), &w, &h) != 0) return 0;
  return w;
}
}  // namespace

bool provides(TTF_Font* font, char32_t codePoint) {
  return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codePoint)) != 0;
}

// The pixel font's Cyrillic letters are full-width (a Japanese font's): DejaVu draws Cyrillic in its labels.
bool fullWidthCyrillic(TTF_Font* font, char32_t codePoint) {
  if (codePoint < 0x400 || codePoint > 0x4FF) return false;
  auto it = st().opened.find(font);
  return it != st().opened.end() && it->second.path == kPixel;
}

TTF_Font* fontFor(TTF_Font* font, char32_t codePoint) {
  if (!font || codePoint < 0x80 || (provides(font, codePoint) && !fullWidthCyrillic(font, codePoint))) return font;
  for (TTF_Font* f : fallbacksOf(font))
    if (provides(f, codePoint)) return f;
  return font;
}

int measure(TTF_Font* font, const std::string& text) {
  if (!font || text.empty()) return 0;
  int w = 0;
  for (const Run& r : runsOf(font, text)) w += runWidth(r.font, r.text);
  return w;
}

std::vector<std::string> wrap(TTF_Font* font, const std::string& text, int maxWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (maxWidth <= 0 || measure(font, para) <= maxWidth) {
      lines.push_back(para);
    } else {
      // Greedy by words; a word wider than the line is broken between code points.
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t j = para.find(' ', i);
        if (j == std::string::npos) j = para.size();
        std::string word = para.substr(i, j - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (measure(font, candidate) <= maxWidth) {
          line = candidate;
        } else {
          if (!line.empty()) lines.push_back(line);
          line.clear();
          while (measure(font, word) > maxWidth && utf8Length(word) > 1) {
            size_t n = utf8Length(word);
            size_t cut = n - 1;
            while (cut > 1 && measure(font, word.substr(0, utf8Offset(word, cut))) > maxWidth) --cut;
            lines.push_back(word.substr(0, utf8Offset(word, cut)));
            word = word.substr(utf8Offset(word, cut));
          }
          line = word;
        }
        i = j + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

size_t cachedTextures() { return st().textures.size(); }
uint64_t changes() { return gChanges; }
uint64_t textureChanges() { return gTextureChanges; }

void releaseTextures() {
  st().dropTextures();
  st().generation = 0;
}

void clear() {
  auto& s = st();
  releaseTextures();
  for (auto& [k, f] : s.fonts) TTF_CloseFont(f);
  s.fonts.clear();
  s.opened.clear();
  ++gChanges;
  s.failed.clear();
}

// A texture of one line in one colour, cached; null when it cannot be made.
// Marks a line texture as used now (the cache forgets the least recently used).
static void touch(CachedLine& t) { t.lastUse = ++st().clock; }

// One line in one colour on a surface: each run in its own font, all on one baseline.
static SDL_Surface* renderLine(TTF_Font* f, const std::string& line, Color c) {
  const SDL_Color ink{c.r8(), c.g8(), c.b8(), 255};
  // Pixel fonts come out hard-edged: every pixel is the ink or clear, nothing in between.
  auto render = [&](TTF_Font* font, const std::string& t) {
    return isPixelFont(font) ? TTF_RenderUTF8_Solid(font, t.c_str(), ink) : TTF_RenderUTF8_Blended(font, t.c_str(), ink);
  };
  const std::vector<Run> runs = runsOf(f, line);
  if (runs.size() == 1) return render(runs[0].font, runs[0].text);
  int ascent = 0, below = 0, width = 0;
  for (const Run& r : runs) {
    ascent = std::max(ascent, TTF_FontAscent(r.font));
    below = std::max(below, TTF_FontHeight(r.font) - TTF_FontAscent(r.font));
    width += runWidth(r.font, r.text);
  }
  if (width <= 0) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, ascent + below, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, 0);
  int x = 0;
  for (const Run& r : runs) {
    const int w = runWidth(r.font, r.text);
    if (SDL_Surface* part = render(r.font, r.text)) {
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(part, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(part);
      if (argb) {
        // Runs sit side by side: each is copied as it is, its clear pixels staying clear.
        SDL_SetColorKey(argb, SDL_FALSE, 0);
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
        SDL_Rect dst{x, ascent - TTF_FontAscent(r.font), argb->w, argb->h};
        SDL_BlitSurface(argb, nullptr, out, &dst);
        SDL_FreeSurface(argb);
      }
    }
    x += w;
  }
  return out;
}

static CachedTexture* lineTexture(SDL_Renderer* r, const std::string& font, int size, TTF_Font* f,
                                 const std::string& line, Color c) {
  auto& s = st();
  // A graphics that goes frees these first (below), so a new renderer, even at the old address, starts afresh.
  static const bool hooked = (Graphics::addGoneHook([](uint64_t gone) {
                                if (st().generation == gone) releaseTextures();
                              }),
                              true);
  (void)hooked;
  const uint64_t generation = Graphics::generationOf(r);
  if (generation == 0) return nullptr;
  if (s.generation != generation) {
    s.dropTextures();
    s.generation = generation;
  }
  const uint32_t rgb = (uint32_t(c.r8()) << 16) | (uint32_t(c.g8()) << 8) | c.b8();
  TextureKey key{font, size, line, rgb};
  auto it = s.textures.find(key);
  if (it == s.textures.end()) {
    if (s.textures.size() >= kMaxTextures) {
      // Forget the older half; labels that change every frame (timers) would otherwise fill the cache.
      std::vector<uint64_t> uses;
      for (auto& [k, t] : s.textures) uses.push_back(t.lastUse);
      std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
      const uint64_t cutoff = uses[uses.size() / 2];
      ++gTextureChanges;
      for (auto i = s.textures.begin(); i != s.textures.end();) {
        if (i->second.lastUse <= cutoff) {
          SDL_DestroyTexture(i->second.texture);
          i = s.textures.erase(i);
        } else ++i;
      }
    }
    SDL_Surface* surf = renderLine(f, line, c);
    if (!surf) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, surf);
    CachedTexture ct{t, surf->w, surf->h, 0};
    SDL_FreeSurface(surf);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    it = s.textures.emplace(std::move(key), ct).first;
  }
  it->second.lastUse = ++s.clock;
  return &it->second;
}
}  // namespace Fonts

namespace {
// The largest pixel size in [lo, hi] whose wrapped text fits w x h pixels (lo when none does).
int fitPixels(const Text& t, int lo, int hi, float w, float h) {
  auto fits = [&](int px) {
    TTF_Font* f = Fonts::get(t.font, px);
    if (!f) return true;
    auto lines = Fonts::wrap(f, t.text, t.wrap ? static_cast<int>(w) : 0);
    const float height = TTF_FontLineSkip(f) * t.lineSpacing * static_cast<float>(lines.size());
    if (height > h) return false;
    for (auto& l : lines)
      if (Fonts::measure(f, l) > w) return false;
    return true;
  };
  if (hi < lo) hi = lo;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}
}  // namespace

float Text::fittedSize(Vec2 rectSize) const {
  if (!bestFit) return fontSize;
  return static_cast<float>(fitPixels(*this, static_cast<int>(minSize), static_cast<int>(maxSize), rectSize.x,
                                      rectSize.y));
}

void Text::draw(Graphics& g, const UiFrame& frame, float groupAlpha) {
  const Color col = drawColor(groupAlpha);
  if (col.a <= 0 || (text.empty() && caretIndex < 0)) return;
  const UiRect rect = frame.screenRect();
  const float k = frame.pixelScale();
  Shaped& sh = shaped_;
  // Measured and broken into lines again only when something that shapes the text changed. A box that only
  // grows or shrinks (a pulsing label) keeps the lines while the pixel size stays and no line needed a break.
  const bool sameBox = sh.boxW == rect.w && sh.boxH == rect.h && sh.k == k;
  const bool sameRules = sh.fontChanges == Fonts::changes() && sh.fontSize == fontSize && sh.wrap == wrap &&
                         sh.bestFit == bestFit && sh.minSize == minSize && sh.maxSize == maxSize &&
                         sh.lineSpacing == lineSpacing && sh.text == text && sh.font == font;
  int px = static_cast<int>(std::lround(fontSize * k));
  if (bestFit)
    px = sameRules && sameBox ? sh.px
                              : fitPixels(*this, std::max(1, static_cast<int>(std::lround(minSize * k))),
                                          static_cast<int>(std::lround(maxSize * k)), rect.w, rect.h);
  const bool linesHold = sameBox || !wrap || (sh.unbroken && sh.widest <= static_cast<int>(rect.w));
  if (!(sameRules && px == sh.px && linesHold)) {
    sh.f = Fonts::get(font, px);
    sh.px = px;
    sh.lines.clear();
    sh.widths.clear();
    if (sh.f) {
      sh.lines = Fonts::wrap(sh.f, text, wrap ? static_cast<int>(rect.w) : 0);
      for (const std::string& line : sh.lines) sh.widths.push_back(Fonts::measure(sh.f, line));
    }
    sh.widest = sh.widths.empty() ? 0 : *std::max_element(sh.widths.begin(), sh.widths.end());
    sh.unbroken = sh.lines.size() == static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    sh.text = text;
    sh.font = font;
    sh.boxW = rect.w;
    sh.boxH = rect.h;
    sh.k = k;
    sh.fontSize = fontSize;
    sh.wrap = wrap;
    sh.bestFit = bestFit;
    sh.minSize = minSize;
    sh.maxSize = maxSize;
    sh.lineSpacing = lineSpacing;
    sh.fontChanges = Fonts::changes();
    sh.textureChanges = ~0ull;
    ++shapings_;
  }
  sh.boxW = rect.w;
  sh.boxH = rect.h;
  sh.k = k;
  TTF_Font* f = sh.f;
  if (!f) return;
  const auto& lines = sh.lines;
  const float lineH = TTF_FontLineSkip(f) * lineSpacing;
  const float total = lineH * static_cast<float>(lines.size());
  const int a = static_cast<int>(alignment);
  const float colF = (a % 3) * 0.5f, rowF = (a / 3) * 0.5f;
  float y = rect.y + (rect.h - total) * rowF;
  SDL_Renderer* r = g.renderer();
  // The line textures found last time hold while no texture was freed and the colour is the same.
  const uint32_t rgb = (uint32_t(col.r8()) << 16) | (uint32_t(col.g8()) << 8) | col.b8();
  if (sh.textureChanges != Fonts::textureChanges() || sh.rgb != rgb || sh.textures.size() != lines.size()) {
    sh.textures.assign(lines.size(), nullptr);
    for (size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].empty()) sh.textures[i] = Fonts::lineTexture(r, font, px, f, lines[i], col);
    sh.rgb = rgb;
    sh.textureChanges = Fonts::textureChanges();
  }
  float caretX = -1, caretY = y;
  size_t seen = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const float w = static_cast<float>(sh.widths[i]);
    const float x = rect.x + (rect.w - w) * colF;
    if (Fonts::CachedLine* t = sh.textures[i]) {
      Fonts::touch(*t);
      SDL_SetTextureAlphaMod(t->texture, col.a8());
      const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(t->w), static_cast<float>(t->h)};
      if (SDL_RenderCopyF(r, t->texture, nullptr, &dst) != 0) g.drawFailed("text");
    }
    if (caretIndex >= 0) {
      const size_t n = utf8Length(line);
      if (static_cast<size_t>(caretIndex) >= seen && static_cast<size_t>(caretIndex) <= seen + n) {
        caretX = x + static_cast<float>(Fonts::measure(f, line.substr(0, utf8Offset(line, caretIndex - seen))));
        caretY = y;
      }
      seen += n;
    }
    y += lineH;
  }
  if (caretIndex >= 0) {
    if (caretX < 0) caretX = rect.x + rect.w * colF;
    // A caret that blinks twice a second in real time.
    const bool on = static_cast<long long>(SDL_GetTicks() / 500) % 2 == 0;
    if (on) g.fillRect(caretX, caretY, std::max(1.0f, k * 2), static_cast<float>(TTF_FontHeight(f)), col);
  }
}

LEAP_REGISTER(Text) {
  r.field("text", &Text::text);
  r.field("font", &Text::font);
  r.field("fontSize", &Text::fontSize);
  inheritedField(r, "color", &Text::color);
  r.field("alignment", &Text::alignment);
  r.field("wrap", &Text::wrap);
  r.field("bestFit", &Text::bestFit);
  r.field("minSize", &Text::minSize);
  r.field("maxSize", &Text::maxSize);
  r.field("lineSpacing", &Text::lineSpacing);
  inheritedField(r, "raycastTarget", &Text::raycastTarget);
}

}  // namespace leap
