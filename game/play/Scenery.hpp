#pragma once
// Scenery behind the level: background layers that follow the camera by a fraction of its movement and repeat
// (Parallax), a four-tile backdrop that drifts down and leapfrogs its tiles round the camera (Background), and a
// helper that lays one sprite out as a grid of copies (SpriteGrid) so a layer or tile covers the whole view.
//
// Both movers run after the camera brain has placed the camera for the frame, so they never lag it by a frame.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Sprite.hpp"

namespace leap {

class Camera;

// A background layer with a sprite (on its object or its first child with one).
class Parallax : public Component {
  LEAP_COMPONENT(Parallax)
 public:
  Vec2 parallaxEffectMultiplier{0.5f, 0.5f};  // share of the camera's movement followed: 1 fixed on screen, 0 in the world
  bool infiniteHorizontal = true;
  bool infiniteVertical = false;
  Ref<GameObject> mainCamera;  // none: the main camera
  Vec3 lastCameraPosition;
  float textureUnitSizeX = 0;  // the sprite's width in world units, measured when first enabled
  float textureUnitSizeY = 0;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // Follows the camera's movement since the last call and wraps the layer back round it.
  void follow();

 private:
  Transform* cameraTransform() const;
  bool started_ = false;
};

// Four tiles in two rows (1, 2) and two columns (Left, Right) that drift down one unit a second.
class Background : public Component {
  LEAP_COMPONENT(Background)
 public:
  float startHeightOfSecondBackground = 48;  // a tile's height
  float startRightOfSecondBackground = 64;   // a tile's width
  Ref<GameObject> Background1Left, Background2Left, Background1Right, Background2Right;
  bool firstBackground = true;       // row 1 is the lower row
  bool firstBackgroundRight = true;  // the Left tiles form the left-hand column
  Ref<GameObject> cam;               // none: the main camera
  float currentheight = 0;           // the camera y that moves a row up when passed
  float currentright = 0;            // the camera x that moves a column right when passed

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // One frame of drifting and leapfrogging for dt seconds of game time.
  void step(float dt);

 private:
  Transform* cameraTransform() const;
  void moveRow(bool rowOne, float dy);
  void moveColumn(bool leftTiles, float dx);
  bool started_ = false;
};

// Lays `sprite` out as columns × rows copies on child objects, centred on this object (built when it wakes).
class SpriteGrid : public Component {
  LEAP_COMPONENT(SpriteGrid)
 public:
  SpriteRef sprite;
  int columns = 1;
  int rows = 1;
  std::string sortingLayer = "Background";
  int orderInLayer = 0;
  Color color{1, 1, 1, 1};

  void Awake() override;
};

// Runs the parallax layers and backdrops after the camera brain each frame.
class ScenerySystem : public System {
 public:
  void lateUpdate() override;
  void add(Component* c);
  void remove(Component* c);

 private:
  std::vector<Ref<Component>> movers_;
  std::vector<Ref<Component>> running_;  // this frame's copy, kept so a frame allocates nothing
};

// The wrap of one parallax axis, kept apart for tests.
namespace parallax {
// The layer coordinate after the wrap: moved by whole sprite widths until it lies within one width of the camera.
float wrap(float layer, float camera, float size);
}  // namespace parallax

}  // namespace leap
