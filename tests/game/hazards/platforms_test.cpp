// The platforms and special ground on the real prefabs: the shuttle's and the orbit's paths, riding and jumping
// off, the one-way plank, the falling kinds' timelines on the game clock, and the ground's modifiers.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Physics2D.hpp"
#include "game/hazards/Platforms.hpp"
#include "game/hazards/SpecialGround.hpp"
#include "tests/game/play/HeroTestKit.hpp"

namespace leap {
namespace {

class Platforms : public herokit::HeroWorld {
 protected:
  void SetUp() override {
    HeroWorld::SetUp();
    w().system<InputSystem>();  // the fed keys become the frame's button states
  }
  // A solid contact from an object tagged "Player" (or not), as the physics layer delivers it.
  static Collision2D contactFrom(GameObject& o) {
    Collision2D c;
    c.gameObject = &o;
    c.transform = &o.transform();
    return c;
  }
  GameObject* tagged(const std::string& name, const std::string& tag = "Player") {
    GameObject* o = w().createObject(name);
    o->setTag(tag);
    return o;
  }
  int countNamed(const std::string& name) {
    int n = 0;
    for (const auto& o : w().objects())
      if (o->name() == name && !o->pendingDestroy() && !o->destroyed()) ++n;
    return n;
  }
};

// ---- the shuttle and the orbit ----

TEST_F(Platforms, TheShuttleGoesUpFirstAndTurnsJustPastEachBound) {
  for (MovingPlatformMovementDirection dir : {MovingPlatformMovementDirection::Horizontal, MovingPlatformMovementDirection::Vertical}) {
    const bool across = dir == MovingPlatformMovementDirection::Horizontal;
    GameObject* o = w().createObject("Shuttle");
    o->transform().setPosition(across ? Vec3{10, 2, 0} : Vec3{2, 10, 0});
    auto* m = o->AddComponent<MovingPlatform>();
    m->movingPlatformMovementDirection = dir;
    auto axis = [&] { return across ? o->transform().position().x : o->transform().position().y; };
    frames(1);
    EXPECT_EQ(m->startPos, 6.5f);
    EXPECT_EQ(m->endPos, 13.5f);
    EXPECT_GT(axis(), 10.0f) << "forward first";
    const float step = 3 * 0.02f;
    float high = 0, low = 100;
    for (int i = 0; i < 400; ++i) {  // 8 s: more than one round trip of 7 units each way at 3 u/s
      const float before = axis();
      frames(1);
      EXPECT_NEAR(std::fabs(axis() - before), step, 1e-4f);
      high = std::max(high, axis());
      low = std::min(low, axis());
      const Vec3 p = o->transform().position();
      EXPECT_EQ(across ? p.y : p.x, 2.0f);
      EXPECT_EQ(p.z, 0.0f);
    }
    EXPECT_GT(high, 13.5f);
    EXPECT_LE(high, 13.5f + step + 1e-4f);
    EXPECT_LT(low, 6.5f);
    EXPECT_GE(low, 6.5f - step - 1e-4f);
    w().destroyImmediate(o);
  }
}

TEST_F(Platforms, TheOrbitTurnsAnticlockwiseFromTheRightWithoutAJump) {
  GameObject* centre = w().createObject("Centre");
  centre->transform().setPosition({5, 5, 0});
  GameObject* o = w().createObject("Slab");
  auto* orbit = o->AddComponent<PlatformCircularMovement>();
  orbit->rotationCenter = Ref<GameObject>(centre);
  const float dt = 0.02f, radius = 2, speed = 3;
  const float turn = 2 * kPi / speed;  // seconds a turn
  auto at = [&] { return o->transform().position(); };
  w().frame(dt);
  EXPECT_NEAR(at().x, 7, 1e-5f);  // starts to the right of the centre
  EXPECT_NEAR(at().y, 5, 1e-5f);
  double t = dt;
  struct Mark { const char* what; double turns; };
  const Mark marks[] = {{"a quarter turn", 0.25}, {"one turn", 1}, {"a hundred turns", 100}};
  Vec3 last = at();
  float biggest = 0;
  for (const Mark& m : marks) {
    while (t + dt <= m.turns * turn + dt / 2) {
      w().frame(dt);
      t += dt;
      biggest = std::max(biggest, Vec2::distance(at().xy(), last.xy()));
      last = at();
    }
    // The position drawn this frame is for the angle before the frame's own advance.
    const double a = std::fmod((t - dt) * speed, 2 * kPi);
    EXPECT_NEAR(at().x, 5 + radius * std::cos(a), 0.02f) << m.what;
    EXPECT_NEAR(at().y, 5 + radius * std::sin(a), 0.02f) << m.what;
    EXPECT_GE(orbit->angle, 0.0f) << m.what;
    EXPECT_LT(orbit->angle, 2 * kPi) << m.what;
  }
  EXPECT_LE(biggest, radius * speed * dt * 1.01f);  // never more than one frame's arc, over the wrap too
  w().frame(dt);
  const Vec3 quarter = at();
  EXPECT_EQ(quarter.z, 0.0f);
}

TEST_F(Platforms, TheHeroRidesTheShuttleAndTheOrbitAndIsFreeAfterAJump) {
  struct Case { const char* prefab; bool tellsController; };
  for (const Case k : {Case{"MovingPlatform", false}, Case{"OrbitingPlatform", true}}) {
    SCOPED_TRACE(k.prefab);
    TearDown();
    SetUp();
    GameObject* root = Instantiate(k.prefab, Vec3{0, 0, 0});
    ASSERT_NE(root, nullptr);
    GameObject* ride = root->GetComponent<Rigidbody2D>() ? root : &root->transform().find("Slab")->gameObject();
    if (auto* orbit = ride->GetComponent<PlatformCircularMovement>()) orbit->angularSpeed = 0.8f;
    frames(2);
    const Vec3 top = ride->transform().position();
    CharacterController2D* hero = spawnHero({top.x, top.y + 1.0f});
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 40 && hero->transform().parent() != &ride->transform(); ++i) frames(1);
    ASSERT_EQ(hero->transform().parent(), &ride->transform());
    EXPECT_EQ(hero->isChildOfOtherObject, k.tellsController);
    const Vec3 h0 = hero->transform().position(), p0 = ride->transform().position();
    frames(25);
    const Vec3 h1 = hero->transform().position(), p1 = ride->transform().position();
    EXPECT_GT(Vec2::distance(p1.xy(), p0.xy()), 0.5f);
    EXPECT_NEAR(h1.x - h0.x, p1.x - p0.x, 0.05f);  // carried along
    EXPECT_NEAR(h1.y - h0.y, p1.y - p0.y, 0.05f);
    hold(Action::Jump);
    frames(2);
    hold(Action::Jump, false);
    frames(8);
    EXPECT_EQ(hero->transform().parent(), nullptr);
    EXPECT_FALSE(hero->isChildOfOtherObject);
    const Vec3 freeAt = hero->transform().position(), rideAt = ride->transform().position();
    frames(5);
    EXPECT_NE(hero->transform().position().y - freeAt.y, ride->transform().position().y - rideAt.y);
  }
}

// ---- the one-way plank ----

TEST_F(Platforms, TheOneWayPlankLetsTheHeroUpThroughAndHoldsItAfter) {
  ground("Floor", {0, -0.5f}, {20, 1});
  GameObject* plank = Instantiate("OneWayPlatform", Vec3{0, 2.5f, 0});
  ASSERT_NE(plank, nullptr);
  auto* box = plank->GetComponent<BoxCollider2D>();
  CharacterController2D* hero = spawnHero({0, 0});
  frames(20);
  auto* heroBox = hero->gameObject().GetComponent<BoxCollider2D>();
  auto* heroCircle = hero->gameObject().GetComponent<CircleCollider2D>();
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(*box, *heroBox));  // standing in its trigger below it
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(*box, *heroCircle));
  hold(Action::Jump);
  frames(2);
  hold(Action::Jump, false);
  frames(80);
  // Through it and standing on its top (2.5 + half its 0.375), solid again.
  EXPECT_NEAR(hero->transform().position().y, 2.6875f, 0.03f);
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(*box, *heroBox));
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(*box, *heroCircle));
  // A hero collider entering again drops the live contact: the hero falls; leaving makes it solid again.
  auto* pass = plank->GetComponentInChildren<OneWayPlatform>();
  pass->OnTriggerEnter2D(*heroCircle);
  frames(6);
  EXPECT_LT(hero->transform().position().y, 2.6f);
  pass->OnTriggerExit2D(*heroCircle);
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(*box, *heroCircle));
  // Something else tagged "Player" with only a circle: the missing box is skipped.
  GameObject* odd = tagged("Odd");
  auto* oddCircle = odd->AddComponent<CircleCollider2D>();
  pass->OnTriggerEnter2D(*oddCircle);
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(*box, *oddCircle));
  // Untagged colliders change nothing.
  GameObject* crate = tagged("Crate", "Untagged");
  auto* crateBox = crate->AddComponent<BoxCollider2D>();
  pass->OnTriggerEnter2D(*crateBox);
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(*box, *crateBox));
}

// ---- the falling kinds, on the game clock (50 frames a second) ----

TEST_F(Platforms, TheCrumblingPlatformDropsAtHalfASecondAndGoesWholeTwoSecondsAfterTheFirstLanding) {
  GameObject* root = Instantiate("FallingPlatform", Vec3{0, 5, 0});
  ASSERT_NE(root, nullptr);
  Ref<GameObject> whole(root);
  auto* f = root->GetComponentInChildren<FallingPlatform>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->gameObject().CompareTag("FallingPlatform"));
  auto* body = root->GetComponent<Rigidbody2D>();
  GameObject* hero = tagged("Hero");
  GameObject* crate = tagged("Crate", "Untagged");
  f->OnCollisionEnter2D(contactFrom(*crate));  // not the hero: nothing
  frames(1);
  f->OnCollisionEnter2D(contactFrom(*hero));
  frames(24);  // 0.48 s
  EXPECT_EQ(body->getBodyType(), RigidbodyType2D::Kinematic);
  frames(2);
  EXPECT_EQ(body->getBodyType(), RigidbodyType2D::Dynamic);
  frames(20);  // a second landing at about 0.9 s schedules another drop and another removal
  f->OnCollisionEnter2D(contactFrom(*hero));
  frames(52);  // 1.98 s after the first landing
  ASSERT_TRUE(whole.alive());
  EXPECT_LT(root->transform().position().y, 5.0f);  // it fell, body and all
  frames(3);
  EXPECT_FALSE(whole.alive()) << "the parent with the body goes too";
  frames(60);  // the second landing's steps find nothing left
}

TEST_F(Platforms, TheCloudFallsAndStandsAgainAtItsStartWithAPuffOnlyWhenEffectsAreOn) {
  for (int effects : {1, 0}) {
    SCOPED_TRACE(effects);
    TearDown();
    SetUp();
    store().SetShowEffectsValue(effects);
    GameObject* root = Instantiate("RespawnFallingPlatform", Vec3{3, 6, 0});
    ASSERT_NE(root, nullptr);
    auto* r = root->GetComponentInChildren<RespawnFallingPlatform>();
    auto* body = root->GetComponent<Rigidbody2D>();
    frames(1);
    EXPECT_EQ(r->initialPosition, (Vec2{3, 6}));
    EXPECT_EQ(body->getBodyType(), RigidbodyType2D::Static);
    r->OnCollisionEnter2D(contactFrom(*tagged("Hero")));
    frames(26);
    EXPECT_EQ(body->getBodyType(), RigidbodyType2D::Dynamic);
    frames(100);
    EXPECT_LT(root->transform().position().y, 5.0f);
    EXPECT_EQ(countNamed("PlatformPuff"), 0);
    frames(50);  // 3.5 s after the landing
    EXPECT_EQ(body->getBodyType(), RigidbodyType2D::Static);
    EXPECT_EQ(root->transform().position(), (Vec3{3, 6, 0}));
    EXPECT_EQ(countNamed("PlatformPuff"), effects);
    frames(20);
    EXPECT_EQ(root->transform().position(), (Vec3{3, 6, 0}));  // static: it stays
  }
}

TEST_F(Platforms, ThePropellerPlatformFliesBackAtTwentyAndStopsExactlyAtItsStart) {
  GameObject* root = Instantiate("MovingUpFallingPlatform", Vec3{-2, 7.3f, 0});
  ASSERT_NE(root, nullptr);
  auto* u = root->GetComponentInChildren<MovingUpFallingPlatform>();
  auto* body = root->GetComponent<Rigidbody2D>();
  frames(1);
  u->OnCollisionEnter2D(contactFrom(*tagged("Hero")));
  frames(26);
  EXPECT_EQ(body->getBodyType(), RigidbodyType2D::Dynamic);
  frames(120);  // 2.9 s: still falling
  EXPECT_FALSE(u->platformMovingBack);
  const float low = root->transform().position().y;
  EXPECT_LT(low, 2.0f);
  frames(7);  // just past 3 s: called back
  EXPECT_EQ(body->getBodyType(), RigidbodyType2D::Kinematic);
  EXPECT_TRUE(u->platformMovingBack || root->transform().position().y == 7.3f);
  float last = root->transform().position().y;
  for (int i = 0; i < 400 && u->platformMovingBack; ++i) {
    frames(1);
    const float y = root->transform().position().y;
    EXPECT_LE(y - last, 20 * 0.02f + 1e-4f);
    last = y;
  }
  EXPECT_FALSE(u->platformMovingBack);
  EXPECT_EQ(root->transform().position(), (Vec3{-2, 7.3f, 0}));
  frames(10);
  EXPECT_EQ(root->transform().position(), (Vec3{-2, 7.3f, 0}));
}

// ---- special ground ----

class Ground : public Platforms {
 protected:
  CharacterController2D* hero = nullptr;
  Collider2D* circle = nullptr;
  Collider2D* box = nullptr;
  PlayerDustHandler* dust = nullptr;
  void SetUp() override {
    Platforms::SetUp();
    hero = spawnHero({0, 0});
    ASSERT_NE(hero, nullptr);
    frames(1);
    circle = hero->gameObject().GetComponent<CircleCollider2D>();
    box = hero->gameObject().GetComponent<BoxCollider2D>();
    dust = hero->gameObject().GetComponent<PlayerDustHandler>();
  }
  SpecialGround* make(const std::string& prefab) {
    GameObject* g = Instantiate(prefab, Vec3{50, 50, 0});  // away from the hero: the test drives enter and leave
    return g ? g->GetComponent<SpecialGround>() : nullptr;
  }
  float share() const { return hero->RunSpeed / hero->oldRunSpeed; }
};

TEST_F(Ground, EachKindSetsItsSpeedDustStepAndIceAndLeavingPutsThemBack) {
  struct Row { const char* prefab; float speed; float wall; bool dust; bool step; bool icy; };
  const Row rows[] = {
      {"SandGround", 0.6f, 1, true, true, false},
      {"MudGround", 0.3f, 1, true, true, false},
      {"MudWall", 1, 0.5f, false, false, false},
      {"FrostGround", 1, 1, false, true, true},
  };
  const float run = hero->RunSpeed, wall = hero->wallSlideSpeed;
  const std::string dust0 = dust->dustCloud.path;
  const AudioClipRef step0 = hero->GetWalkSound();
  for (const Row& k : rows) {
    SCOPED_TRACE(k.prefab);
    SpecialGround* g = make(k.prefab);
    ASSERT_NE(g, nullptr);
    g->OnTriggerEnter2D(*circle);
    EXPECT_FLOAT_EQ(share(), k.speed);
    EXPECT_FLOAT_EQ(hero->wallSlideSpeed, wall * k.wall);
    EXPECT_EQ(dust->dustCloud.path != dust0, k.dust);
    EXPECT_EQ(hero->GetWalkSound() != step0, k.step);
    EXPECT_EQ(hero->icy, k.icy);
    g->OnTriggerExit2D(*circle);
    EXPECT_EQ(hero->RunSpeed, run);  // exactly back
    EXPECT_EQ(hero->wallSlideSpeed, wall);
    EXPECT_EQ(dust->dustCloud.path, dust0);
    EXPECT_EQ(hero->GetWalkSound(), step0);
    EXPECT_FALSE(hero->icy);
    EXPECT_EQ(g->speedGuid, SpecialGround::kEmptyGuid);
    EXPECT_EQ(g->dustGuid, SpecialGround::kEmptyGuid);
  }
}

TEST_F(Ground, DefaultsSecondEntriesOverlapsAndLeaves) {
  GameObject* o = w().createObject("Plain");
  auto* plain = o->AddComponent<SpecialGround>();  // the defaults: 0.3, nothing else
  const float run = hero->RunSpeed, wall = hero->wallSlideSpeed;
  const std::string dust0 = dust->dustCloud.path;
  plain->OnTriggerEnter2D(*circle);
  plain->OnTriggerEnter2D(*box);  // the hero's second collider: replaced, not multiplied again
  EXPECT_FLOAT_EQ(share(), 0.3f);
  EXPECT_EQ(hero->wallSlideSpeed, wall);
  EXPECT_EQ(dust->dustCloud.path, dust0);
  SpecialGround* sand = make("SandGround");
  sand->OnTriggerEnter2D(*circle);
  EXPECT_FLOAT_EQ(share(), 0.3f * 0.6f);  // two grounds multiply
  plain->OnTriggerExit2D(*box);  // the first leave removes this ground's share, the circle still inside
  EXPECT_FLOAT_EQ(share(), 0.6f);
  sand->OnTriggerExit2D(*circle);
  EXPECT_EQ(hero->RunSpeed, run);
  // Leaving an icy ground clears the ice, even inside another icy one.
  SpecialGround* a = make("FrostGround");
  SpecialGround* b = make("FrostGround");
  a->OnTriggerEnter2D(*circle);
  b->OnTriggerEnter2D(*circle);
  a->OnTriggerExit2D(*circle);
  EXPECT_FALSE(hero->icy);
  EXPECT_EQ(hero->icySlideValue, 2.0f);  // keeps its value
  // Untagged colliders change nothing.
  GameObject* crate = tagged("Crate", "Untagged");
  plain->OnTriggerEnter2D(*crate->AddComponent<BoxCollider2D>());
  EXPECT_EQ(plain->speedGuid, SpecialGround::kEmptyGuid);
}

TEST_F(Ground, AHeroColliderWithoutAControllerOrDustHandlerSkipsWhatIsMissing) {
  SpecialGround* mud = make("MudGround");
  GameObject* bare = tagged("Bare");
  auto* c = bare->AddComponent<CircleCollider2D>();
  mud->OnTriggerEnter2D(*c);  // neither: nothing, no crash
  mud->OnTriggerExit2D(*c);
  EXPECT_EQ(mud->speedGuid, SpecialGround::kEmptyGuid);
  // A dust handler alone gets its dust; a controller alone its speed and step.
  GameObject* dusty = tagged("Dusty");
  auto* handler = dusty->AddComponent<PlayerDustHandler>();
  auto* dc = dusty->AddComponent<CircleCollider2D>();
  mud->OnTriggerEnter2D(*dc);
  EXPECT_NE(mud->dustGuid, SpecialGround::kEmptyGuid);
  EXPECT_EQ(handler->dustModifiers.size(), 1u);
  EXPECT_EQ(mud->speedGuid, SpecialGround::kEmptyGuid);
  mud->OnTriggerExit2D(*dc);
  EXPECT_TRUE(handler->dustModifiers.empty());
}

}  // namespace
}  // namespace leap
