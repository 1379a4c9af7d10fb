// The hero's colliders fit the body its sprites draw: no frame of the running, jumping or sliding hero pokes
// into a wall it touches, and the collider does not stop it short of one in thin air either.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/Input.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "tests/game/play/HeroTestKit.hpp"

namespace leap {
namespace {

constexpr float kArtPixel = 1.0f / 16;

// Left and right edge of the opaque pixels of a frame, in world units from its pivot.
struct Span {
  float left = 0, right = 0;
};
Span opaqueSpan(const Sprite& s) {
  int lo = s.w, hi = -1;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (s.texture->pixel(s.x + x, s.y + y).a > 0) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  const float pivot = s.pivot.x * float(s.w);
  return {(float(lo) - pivot) / s.pixelsPerUnit, (float(hi + 1) - pivot) / s.pixelsPerUnit};
}

class HeroBody : public herokit::HeroWorld {
 protected:
  void SetUp() override {
    HeroWorld::SetUp();
    w().system<InputSystem>();  // the fed keys become the frame's button states
  }
  // How far the hero's colliders reach to either side of its position.
  static float colliderHalfWidth(GameObject& hero) {
    float half = 0;
    if (auto* c = hero.GetComponent<CircleCollider2D>()) half = std::max(half, c->radius + std::fabs(c->offset.x));
    if (auto* b = hero.GetComponent<BoxCollider2D>()) half = std::max(half, b->size.x / 2 + std::fabs(b->offset.x));
    return half;
  }
};

TEST_F(HeroBody, EveryFrameThatMeetsAWallLiesWithinTheColliderAndTheColliderHugsTheBody) {
  CharacterController2D* hero = spawnHero({0, 0});
  ASSERT_NE(hero, nullptr);
  GameObject& h = hero->gameObject();
  const float half = colliderHalfWidth(h);
  EXPECT_FLOAT_EQ(half, herokit::kHeroHalfWidth);
  Transform* sprite = h.transform().find("Sprite");
  ASSERT_NE(sprite, nullptr);
  const float spriteX = sprite->localPosition().x;
  // The tumble of the air jump and the flinch of a hit are brief and allowed to swing wider.
  const char* clips[] = {"idle", "run", "jump", "fall", "wall_slide"};
  for (const char* sheet : {"mask_dude", "ninja_frog", "pink_man", "virtual_guy"}) {
    auto atlas = SpriteAtlas::load(std::string("sprites/heroes/") + sheet + ".json");
    ASSERT_NE(atlas, nullptr) << sheet;
    for (const char* name : clips) {
      const SpriteClip* clip = atlas->clip(name);
      ASSERT_NE(clip, nullptr) << sheet << " " << name;
      for (size_t i = 0; i < clip->frames.size(); ++i) {
        const Span s = opaqueSpan(*clip->frames[i]);
        // The hero faces right; facing left mirrors the frame, so both sides must fit.
        EXPECT_LE(spriteX + s.right, half + kArtPixel) << sheet << " " << name << " " << i << " pokes ahead";
        EXPECT_GE(spriteX + s.left, -half - kArtPixel) << sheet << " " << name << " " << i << " pokes behind";
      }
    }
    const Span idle = opaqueSpan(*atlas->clip("idle")->frames[0]);
    EXPECT_LE(half, std::max(spriteX + idle.right, -(spriteX + idle.left)) + kArtPixel)
        << sheet << ": the collider is wider than the standing body";
  }
}

// The hero runs into a wall and stands pressed to it: the drawn body stops at the wall's face.
TEST_F(HeroBody, RunningIntoAWallStopsTheDrawnBodyAtItsFace) {
  ground("Floor", {0, -0.5f}, {40, 1});
  ground("Wall", {6.5f, 3}, {1, 6});  // its face at x = 6
  CharacterController2D* hero = spawnHero({0, 0});
  ASSERT_NE(hero, nullptr);
  frames(5);
  hold(Action::Right);
  frames(120);
  GameObject& h = hero->gameObject();
  Transform* sprite = h.transform().find("Sprite");
  ASSERT_NE(sprite, nullptr);
  auto* renderer = sprite->gameObject().GetComponent<SpriteRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->sprite);
  const Span s = opaqueSpan(*renderer->sprite);
  const float drawnFront = sprite->position().x + s.right;
  EXPECT_LE(drawnFront, 6.0f + kArtPixel) << "the hero sinks into the wall";
  EXPECT_GE(drawnFront, 6.0f - 2 * kArtPixel) << "the hero stops short of the wall";
}

}  // namespace
}  // namespace leap
