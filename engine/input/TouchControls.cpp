/*
 * Turns the pointer into presses of four square on-screen buttons and paints them over the game.
 * Each input phase fits the buttons to the screen, finds the one under the pressed pointer and
 * feeds only changes to Input, whose next newFrame makes them button states. Drawing shows a
 * button as pressed for held_ (the pointer) or shown_ (other code), but only held_ feeds input.
 * With no asker left, or touch controls off, nothing is drawn and held buttons are let go.
 */
#include "engine/input/TouchControls.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/content/Paths.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Sprite.hpp"

namespace leap {

// Sizes follow the height alone; the width only places the right-hand pair. At h = 1000 a button
// is 160 wide and the margin 50, so Left is centred at x = 130, Right at 340, and y is 870.
void TouchControls::layout(int w, int h) {
  const float size = h * 0.16f, margin = h * 0.05f, y = h - margin - size / 2;
  buttons_[0] = {Action::Left, margin + size / 2, y, size};
  buttons_[1] = {Action::Right, margin * 2 + size * 1.5f, y, size};
  buttons_[2] = {Action::Jump, w - margin - size / 2, y, size};
  buttons_[3] = {Action::Fire, w - margin * 2 - size * 1.5f, y, size};
}

const TouchControls::Button* TouchControls::hit(Vec2 p) const {
  for (const Button& b : buttons_)
    if (std::abs(p.x - b.x) <= b.size / 2 && std::abs(p.y - b.y) <= b.size / 2) return &b;
  return nullptr;
}

bool TouchControls::shownPressed(Action a) const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].action == a) return held_[i] || shown_[i];
  return false;
}

void TouchControls::showPressed(Action a, bool shown) {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].action == a) shown_[i] = shown;
}

void TouchControls::request(const void* asker) {
  if (std::find(askers_.begin(), askers_.end(), asker) == askers_.end()) askers_.push_back(asker);
}

void TouchControls::drop(const void* asker) { std::erase(askers_, asker); }

void TouchControls::input() {
  if (!drawHooked_) {
    drawHooked_ = true;
    // Hooked once, since a second overlay would draw the buttons twice. The lambda holds a bare
    // `this`, so this system must outlive the overlay's calls.
    World::current().system<RenderSystem>().addOverlay(10000, [this](Graphics& g) { draw(g); });
  }
  if (Graphics* g = Graphics::current()) layout(g->width(), g->height());
  for (const PointerEvent& e : Input::pointerEvents()) {
    if (e.type == PointerEvent::Type::Down) pointerDown_ = true;
    if (e.type == PointerEvent::Type::Up) pointerDown_ = false;
  }
  // A modal overlay hides the pointer's lifting, so a touch that began before it does not count after it.
  if (Input::modalCapture()) pointerDown_ = false;
  // The pressed look goes with the last asker, so a later request does not start with a stale one.
  if (askers_.empty()) shown_ = {};
  // A button is held while the pointer rests on it; sliding off releases it.
  const bool live = !askers_.empty() && Input::touchControlsEnabled();
  // Null when the pointer is up or the buttons are not live, which makes the loop below release
  // what was held.
  const Button* under = (pointerDown_ && live) ? hit(Input::pointerPosition()) : nullptr;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const bool now = under == &buttons_[i];
    // Feeding an unchanged button every frame would release a key held on the keyboard and keep
    // making touch the active device.
    if (now != held_[i]) Input::feed(buttons_[i].action, now, InputDevice::Touch);
    held_[i] = now;
  }
}

void TouchControls::lookUpArt() {
  // Set before the early returns, so a missing sheet is tried once and not on every draw.
  artLooked_ = true;
  constexpr const char* kSheet = "sprites/ui/touch_buttons.json";
  // Checked first so that a world without the game's content (engine tests) logs nothing.
  const auto path = Paths::content(kSheet);
  std::error_code ec;
  if (!path || !std::filesystem::exists(*path, ec)) return;
  const auto atlas = SpriteAtlas::load(kSheet);
  if (!atlas) return;
  const char* names[4] = {"left", "right", "jump", "fire"};
  for (size_t i = 0; i < 4; ++i) {
    art_[2 * i] = atlas->frame(names[i]);
    art_[2 * i + 1] = atlas->frame(std::string(names[i]) + "_pressed");
  }
}

void TouchControls::draw(Graphics& g) {
  if (askers_.empty() || !Input::touchControlsEnabled()) return;
  if (!artLooked_) lookUpArt();
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const Button& b = buttons_[i];
    const bool down = held_[i] || shown_[i];
    // Even slots hold the up look, odd ones the pressed look: Fire is 3, so it uses 6 or 7.
    const size_t slot = 2 * static_cast<size_t>(b.action) + (down ? 1 : 0);
    if (slot < art_.size() && art_[slot] && art_[slot]->w > 0) {
      const Sprite& s = *art_[slot];
      SpriteDraw how;
      how.screen = {b.x, b.y};
      // A 100 pixel button with a 32 pixel wide sprite gives scale 3; a sprite wider than the
      // button stays at 1.
      how.pixelScale = std::max(1.0f, std::floor(b.size / static_cast<float>(s.w)));
      drawSprite(g, s, how);
      continue;
    }
    const Color fill = (held_[i] || shown_[i]) ? Color{1, 1, 1, 0.45f} : Color{1, 1, 1, 0.22f};
    g.fillRect(b.x - b.size / 2, b.y - b.size / 2, b.size, b.size, fill);
    g.drawRect(b.x - b.size / 2, b.y - b.size / 2, b.size, b.size, Color{1, 1, 1, 0.7f});
    // A simple glyph: arrows for the directions, a bar for jump, a dot for fire.
    const float s = b.size * 0.22f;
    const Color ink{1, 1, 1, 0.85f};
    switch (b.action) {
      case Action::Left:
        g.drawLine({b.x + s, b.y - s}, {b.x - s, b.y}, ink);
        g.drawLine({b.x - s, b.y}, {b.x + s, b.y + s}, ink);
        break;
      case Action::Right:
        g.drawLine({b.x - s, b.y - s}, {b.x + s, b.y}, ink);
        g.drawLine({b.x + s, b.y}, {b.x - s, b.y + s}, ink);
        break;
      case Action::Jump:
        g.drawLine({b.x - s, b.y + s * 0.5f}, {b.x, b.y - s}, ink);
        g.drawLine({b.x, b.y - s}, {b.x + s, b.y + s * 0.5f}, ink);
        break;
      default: g.fillRect(b.x - s / 2, b.y - s / 2, s, s, ink); break;
    }
  }
}

}  // namespace leap
