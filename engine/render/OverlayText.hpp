#pragma once
// White text centred on a point, for the stand-in overlays (video, store sheet) that draw straight onto the
// frame over everything, outside the UI's labels. Keeps one open font, reopened when the size changes.
#include <string>

struct _TTF_Font;

namespace leap {

class Graphics;

class OverlayText {
 public:
  OverlayText() = default;
  OverlayText(const OverlayText&) = delete;
  OverlayText& operator=(const OverlayText&) = delete;
  ~OverlayText();

  // Draws `s` centred on (cx, cy) at `size` px; draws nothing when no font can be opened.
  void draw(Graphics& g, const std::string& s, float cx, float cy, int size);

 private:
  _TTF_Font* font_ = nullptr;
  int fontSize_ = 0;
};

}  // namespace leap
