/*
 * Each draw renders the string to a new surface, uploads it as a texture, copies it centred and
 * frees both, so only the font outlives the call.
 */
#include "engine/render/OverlayText.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/content/Paths.hpp"
#include "engine/render/Graphics.hpp"

namespace leap {

OverlayText::~OverlayText() {
  if (font_) TTF_CloseFont(font_);
}

void OverlayText::draw(Graphics& g, const std::string& s, float cx, float cy, int size) {
  if (!TTF_WasInit() && TTF_Init() != 0) return;
  if (!font_ || fontSize_ != size) {
    if (font_) TTF_CloseFont(font_);
    std::string path = Paths::content("fonts/DejaVuSans.ttf").value_or("");
    // A failed open leaves font_ null, so the next draw tries both paths again.
    font_ = TTF_OpenFont(path.c_str(), size);
    if (!font_) font_ = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", size);
    fontSize_ = size;
    if (!font_) return;
  }
  SDL_Surface* surf = TTF_RenderUTF8_Blended(font_, s.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surf) return;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(g.renderer(), surf);
  // Half the text's size is taken off the centre: 100 by 20 pixels at (320, 240) starts at (270,
  // 230).
  SDL_FRect dst{cx - surf->w / 2.0f, cy - surf->h / 2.0f, static_cast<float>(surf->w), static_cast<float>(surf->h)};
  SDL_RenderCopyF(g.renderer(), tex, nullptr, &dst);
  SDL_DestroyTexture(tex);
  SDL_FreeSurface(surf);
}

}  // namespace leap
