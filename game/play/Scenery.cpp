/*
 * Moves the scenery behind the level once a frame, in lateUpdate. Parallax and Background
 * components add themselves to a shared ScenerySystem when enabled and leave it when disabled, and
 * the system calls follow or step on those still active. Neither moves anything until its Start
 * has run or while no camera is found. SpriteGrid takes no part in this per-frame work: it builds
 * its cells in Awake, and Parallax can take its repeat size from the grid's sprite.
 */
#include "game/play/Scenery.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/VirtualCamera.hpp"

namespace leap {

LEAP_REGISTER(Parallax) {
  r.field("parallaxEffectMultiplier", &Parallax::parallaxEffectMultiplier);
  r.field("infiniteHorizontal", &Parallax::infiniteHorizontal);
  r.field("infiniteVertical", &Parallax::infiniteVertical);
  r.field("mainCamera", &Parallax::mainCamera);
}

LEAP_REGISTER(Background) {
  r.field("startHeightOfSecondBackground", &Background::startHeightOfSecondBackground);
  r.field("startRightOfSecondBackground", &Background::startRightOfSecondBackground);
  r.field("Background1Left", &Background::Background1Left);
  r.field("Background2Left", &Background::Background2Left);
  r.field("Background1Right", &Background::Background1Right);
  r.field("Background2Right", &Background::Background2Right);
  r.field("firstBackground", &Background::firstBackground);
  r.field("firstBackgroundRight", &Background::firstBackgroundRight);
  r.field("cam", &Background::cam);
}

LEAP_REGISTER(SpriteGrid) {
  r.field("sprite", &SpriteGrid::sprite);
  r.field("columns", &SpriteGrid::columns);
  r.field("rows", &SpriteGrid::rows);
  r.field("sortingLayer", &SpriteGrid::sortingLayer);
  r.field("orderInLayer", &SpriteGrid::orderInLayer);
  r.field("color", &SpriteGrid::color);
}

namespace {
// Looked up afresh on each call, so a change of main camera is picked up. The result is null when
// there is neither a chosen object nor a main camera, and callers must check for that.
Transform* mainCameraTransform(const Ref<GameObject>& chosen) {
  if (chosen) return &chosen->transform();
  Camera* c = Camera::main();
  return c ? &c->transform() : nullptr;
}

ScenerySystem& scenery() {
  // The brain must step first, so the camera system is made before ours.
  World::current().system<CameraSystem>();
  return World::current().system<ScenerySystem>();
}
}  // namespace

float parallax::wrap(float layer, float camera, float size) {
  // A layer without a measured sprite has size 0 and stays where it is; written this way the test
  // also turns away NaN.
  if (!(size > 0)) return layer;
  const float gap = camera - layer;
  if (std::abs(gap) < size) return layer;
  // Whole widths only: the pattern stays in phase however far the camera travels.
  return layer + size * std::trunc(gap / size);
}

// ---------------- Parallax ----------------

Transform* Parallax::cameraTransform() const { return mainCameraTransform(mainCamera); }

void Parallax::OnEnable() { scenery().add(this); }
void Parallax::OnDisable() {
  // The system may be absent here, so this looks for it instead of going through scenery(), which
  // would make one.
  if (auto* s = World::current().findSystem<ScenerySystem>()) s->remove(this);
}

void Parallax::Start() {
  // The baseline for the first follow; without it the first delta would be measured from the
  // field's default and the layer would jump.
  if (Transform* cam = cameraTransform()) lastCameraPosition = cam->position();
  auto* sr = GetComponent<SpriteRenderer>();
  if (!sr || !sr->sprite) sr = GetComponentInChildren<SpriteRenderer>(true);
  // The grid counts only when no renderer with a sprite was found. One cell is the repeat width,
  // not the whole grid, since the picture already recurs from cell to cell.
  if (auto* grid = GetComponent<SpriteGrid>(); (!sr || !sr->sprite) && grid && grid->sprite) {
    textureUnitSizeX = grid->sprite->w / grid->sprite->pixelsPerUnit;
    textureUnitSizeY = grid->sprite->h / grid->sprite->pixelsPerUnit;
  } else if (sr && sr->sprite) {
    // Pixels to world units: 640 pixels at 64 per unit make a repeat of 10 units.
    textureUnitSizeX = sr->sprite->w / sr->sprite->pixelsPerUnit;
    textureUnitSizeY = sr->sprite->h / sr->sprite->pixelsPerUnit;
  } else {
    logWarning("Parallax on '", gameObject().name(), "' has no sprite; the layer follows but does not repeat");
  }
  started_ = true;
}

void Parallax::follow() {
  Transform* cam = cameraTransform();
  if (!started_ || !cam) return;
  const Vec3 camPos = cam->position();
  const Vec3 delta = camPos - lastCameraPosition;
  Vec3 p = transform().position();
  p.x += delta.x * parallaxEffectMultiplier.x;
  p.y += delta.y * parallaxEffectMultiplier.y;
  // Stored before the wrap, which moves only the layer, so a wrap never leaks into the next delta.
  lastCameraPosition = camPos;
  // Wraps the position that has already followed: with a multiplier of 0.5 a camera step of 4
  // moves the layer 2, so the gap grows by 2 until it reaches a full width.
  if (infiniteHorizontal) p.x = parallax::wrap(p.x, camPos.x, textureUnitSizeX);
  if (infiniteVertical) p.y = parallax::wrap(p.y, camPos.y, textureUnitSizeY);
  transform().setPosition(p);
}

// ---------------- Background ----------------

Transform* Background::cameraTransform() const { return mainCameraTransform(cam); }

void Background::OnEnable() { scenery().add(this); }
void Background::OnDisable() {
  if (auto* s = World::current().findSystem<ScenerySystem>()) s->remove(this);
}

void Background::Start() {
  // The rows rest while the camera's y lies between currentheight - h and currentheight, so with
  // the default of 48 this starts as 0 to 48. The tiles must be laid out to match.
  currentheight = startHeightOfSecondBackground;
  currentright = startRightOfSecondBackground;
  started_ = true;
}

// Shifts both tiles of one row and sets their local z to 10. The shift is local while the
// thresholds are compared with world positions, so the two agree only under a parent without scale
// or rotation.
void Background::moveRow(bool rowOne, float dy) {
  for (const Ref<GameObject>* t : {rowOne ? &Background1Left : &Background2Left,
                                   rowOne ? &Background1Right : &Background2Right}) {
    if (!*t) continue;
    Vec3 p = (*t)->transform().localPosition();
    (*t)->transform().setLocalPosition({p.x, p.y + dy, 10});
  }
}

void Background::moveColumn(bool leftTiles, float dx) {
  for (const Ref<GameObject>* t : {leftTiles ? &Background1Left : &Background1Right,
                                   leftTiles ? &Background2Left : &Background2Right}) {
    if (!*t) continue;
    Vec3 p = (*t)->transform().localPosition();
    (*t)->transform().setLocalPosition({p.x + dx, p.y, 10});
  }
}

// Each call moves at most one row and one column, so a camera jump of several tiles is caught up
// over several frames.
void Background::step(float dt) {
  Transform* camT = cameraTransform();
  if (!started_ || !camT) return;
  const Vec3 c = camT->position();
  const float h = startHeightOfSecondBackground, w = startRightOfSecondBackground;

  // The threshold drifts down with the tiles; if it stood still, the rows would leapfrog at the
  // wrong camera height.
  currentheight -= dt;
  for (const Ref<GameObject>* t : {&Background1Left, &Background2Left, &Background1Right, &Background2Right})
    if (*t) (*t)->transform().translate({0, -dt, 0});

  // With h = 48, a threshold of 40 and the camera at 41, the lower row rises by 96, landing one
  // height above the other row, and the threshold becomes 88.
  if (currentheight < c.y) {
    moveRow(firstBackground, 2 * h);  // the lower row jumps over the upper one
    firstBackground = !firstBackground;
    currentheight += h;
  }
  // The band is one tile high, so a row just moved up is not sent down again in the same call: a
  // threshold below c.y is still below c.y + h after h is added.
  if (currentheight > c.y + h) {
    moveRow(!firstBackground, -2 * h);  // the upper row drops under the lower one
    firstBackground = !firstBackground;
    currentheight -= h;
  }
  // Columns work like rows but without drift: with w = 64, a threshold of 64 and the camera at 70,
  // the left-hand column moves 128 to the right and the threshold becomes 128.
  if (currentright < c.x) {
    moveColumn(firstBackgroundRight, 2 * w);
    firstBackgroundRight = !firstBackgroundRight;
    currentright += w;
  }
  if (currentright > c.x + w) {
    moveColumn(!firstBackgroundRight, -2 * w);
    firstBackgroundRight = !firstBackgroundRight;
    currentright -= w;
  }
}

// ---------------- SpriteGrid ----------------

void SpriteGrid::Awake() {
  if (!sprite) {
    logWarning("SpriteGrid on '", gameObject().name(), "' has no sprite");
    return;
  }
  const Vec2 size = sprite->size();
  // Counts of zero or less are built as one, so a grid with a sprite has at least one cell.
  const int cols = std::max(columns, 1), rws = std::max(rows, 1);
  for (int r = 0; r < rws; ++r)
    for (int c = 0; c < cols; ++c) {
      GameObject* cell = World::current().createObject(gameObject().name() + " cell", &transform());
      cell->setLayer(gameObject().layer());
      // Centres the cells on this object: three columns of width 10 sit at -10, 0 and 10, two at
      // -5 and 5.
      cell->transform().setLocalPosition(
          {(c - (cols - 1) * 0.5f) * size.x, (r - (rws - 1) * 0.5f) * size.y, 0});
      auto* sr = cell->AddComponent<SpriteRenderer>();
      // Copied once at creation, so later changes to the grid's own fields do not reach the cells.
      sr->sprite = sprite;
      sr->sortingLayer = sortingLayer;
      sr->orderInLayer = orderInLayer;
      sr->color = color;
    }
}

// ---------------- ScenerySystem ----------------

void ScenerySystem::add(Component* c) {
  // A component listed twice would be run twice a frame, and a Background would then drift at
  // double speed.
  for (auto& m : movers_)
    if (m.get() == c) return;
  movers_.emplace_back(c);
}

void ScenerySystem::remove(Component* c) {
  // Also sweeps out references whose component is gone.
  movers_.erase(std::remove_if(movers_.begin(), movers_.end(), [c](const Ref<Component>& m) { return !m || m.get() == c; }),
                movers_.end());
}

void ScenerySystem::lateUpdate() {
  const float dt = World::current().time().deltaTime;
  running_.assign(movers_.begin(), movers_.end());  // a mover may disable itself
  for (const Ref<Component>& m : running_) {
    Component* c = m.get();
    // An earlier mover in this same pass may have removed or disabled this one after the copy was
    // taken.
    if (!c || !c->isActiveAndEnabled()) continue;
    if (auto* p = dynamic_cast<Parallax*>(c)) p->follow();
    else if (auto* b = dynamic_cast<Background*>(c)) b->step(dt);
  }
}

}  // namespace leap
