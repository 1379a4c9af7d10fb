#pragma once
// The on-screen touch device: four action buttons (left, right at the bottom left; jump, fire at the bottom
// right) drawn over the game and pressed by touch or by the mouse. They are up only while something in the loaded
// scenes asks for them (the hero's controller while it is enabled), and never under a modal overlay.
#include <array>
#include <vector>

#include <memory>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"

namespace leap {

class Graphics;
struct Sprite;

class TouchControls : public System {
 public:
  struct Button {
    Action action;
    float x, y, size;  // centre and side in screen pixels
  };
  // Lays the buttons out for a screen of this size.
  void layout(int screenWidth, int screenHeight);
  // Asks for the buttons to be up until `drop` with the same asker; asking twice counts once.
  void request(const void* asker);
  // Withdraws a request; when the last one goes the buttons vanish and let go of what they held.
  void drop(const void* asker);
  // Whether anything asks for the buttons now.
  bool requested() const { return !askers_.empty(); }
  // Presses and releases buttons from this frame's pointer events; runs in the input phase after Input::newFrame.
  void input() override;
  // Draws the buttons: the content's pixel-art keys (sprites/ui/touch_buttons.json) at the largest whole
  // scale that fits each button, or plain outlines when that sheet is missing.
  void draw(Graphics& g);
  const std::array<Button, 4>& buttons() const { return buttons_; }
  // The button under a screen point, or null.
  const Button* hit(Vec2 p) const;
  // Whether the button shows as pressed (the controller shows the pressed look while a direction is held).
  bool shownPressed(Action a) const;
  // Shows (or stops showing) a button as pressed whatever the pointer does (a direction held on a keyboard or
  // controller while the buttons are on screen).
  void showPressed(Action a, bool shown);

 private:
  std::array<Button, 4> buttons_{{{Action::Left, 0, 0, 0}, {Action::Right, 0, 0, 0}, {Action::Jump, 0, 0, 0},
                                  {Action::Fire, 0, 0, 0}}};
  std::array<bool, 4> held_{};
  std::array<bool, 4> shown_{};
  std::vector<const void*> askers_;
  bool pointerDown_ = false;
  bool drawHooked_ = false;
  // The buttons' pixel art (up and pressed per action), looked up once; without it they draw as outlines.
  bool artLooked_ = false;
  std::array<std::shared_ptr<const Sprite>, 8> art_{};
  void lookUpArt();
};

}  // namespace leap
