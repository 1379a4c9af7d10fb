// Every contact callback of a busy little level, written out exactly (floats in hex) and compared step by
// step with the digest kept in the fixtures: who heard what, in which order, with which points and velocities.
// LEAPLING_WRITE_TRANSCRIPT=1 writes the fixture anew instead of comparing.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody2D.hpp"

namespace leap {
namespace {

// line() writes through this pointer with no null check, so it has to point at a live string
// before a frame or the teardown can fire a callback.
std::string* gOut = nullptr;
int gStep = 0;

void line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Text past 511 characters in one call is cut off. solid() sends its header and each contact point
// in separate calls, so the limit applies per piece, not per line.
void line(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  *gOut += buf;
}

// Hears all six callbacks.
class Transcript : public Component {
  LEAP_COMPONENT(Transcript)
 public:
  // Upper-case tags mark this listener and lower-case ones EdgesOnly, which keeps them apart where
  // one crate carries both, as Crate4 and Crate9 do.
  void OnCollisionEnter2D(const Collision2D& c) override { solid("CE", c); }
  void OnCollisionStay2D(const Collision2D& c) override { solid("CS", c); }
  void OnCollisionExit2D(const Collision2D& c) override { solid("CX", c); }
  void OnTriggerEnter2D(Collider2D& o) override { trigger("TE", o); }
  void OnTriggerStay2D(Collider2D& o) override { trigger("TS", o); }
  void OnTriggerExit2D(Collider2D& o) override { trigger("TX", o); }

 private:
  void solid(const char* kind, const Collision2D& c) {
    // The hearer stands left of the arrow, the other object right. %a prints the exact float
    // value, so a difference in the last bit changes the step's hash.
    line("%d %s %s<-%s n=%d rv=%a,%a", gStep, kind, gameObject().name().c_str(), c.gameObject->name().c_str(),
         c.contactCount, c.relativeVelocity.x, c.relativeVelocity.y);
    for (int i = 0; i < c.contactCount; ++i) {
      const ContactPoint2D p = c.GetContact(i);
      line(" p=%a,%a n=%a,%a s=%a", p.point.x, p.point.y, p.normal.x, p.normal.y, p.separation);
    }
    // The newline comes once, after the points, because digest() counts newlines to get the number
    // of callbacks.
    line("\n");
  }
  void trigger(const char* kind, Collider2D& o) {
    line("%d %s %s<-%s\n", gStep, kind, gameObject().name().c_str(), o.gameObject().name().c_str());
  }
};

// Hears only beginnings and ends, so nobody listens to its stays.
class EdgesOnly : public Component {
  LEAP_COMPONENT(EdgesOnly)
 public:
  void OnCollisionEnter2D(const Collision2D& c) override { edge("ce", c.gameObject->name()); }
  void OnCollisionExit2D(const Collision2D& c) override { edge("cx", c.gameObject->name()); }
  void OnTriggerEnter2D(Collider2D& o) override { edge("te", o.gameObject().name()); }
  void OnTriggerExit2D(Collider2D& o) override { edge("tx", o.gameObject().name()); }

 private:
  void edge(const char* kind, const std::string& other) {
    line("%d %s %s<-%s\n", gStep, kind, gameObject().name().c_str(), other.c_str());
  }
};

// The world owns the objects; the pointers here are borrowed. script() picks crates by index, so
// the order in which the constructor adds them matters: 0 to 13 are the Crate objects, 14 is Top
// and 15 is Thrown.
struct Busy {
  World w;
  std::vector<GameObject*> crates;
  std::vector<Rigidbody2D*> movers;
  GameObject* slider = nullptr;  // a static trigger a script slides along
  GameObject* lift = nullptr;

  GameObject* make(const std::string& name, Vec2 at, Vec2 size, const RigidbodyType2D* type, bool trigger,
                   bool listens) {
    GameObject* g = w.createObject(name);
    g->transform().setPosition(at);
    if (type) g->AddComponent<Rigidbody2D>()->bodyType = *type;
    auto* c = g->AddComponent<BoxCollider2D>();
    c->size = size;
    c->isTrigger = trigger;
    if (listens) g->AddComponent<Transcript>();
    return g;
  }

  Busy() {
    const RigidbodyType2D dyn = RigidbodyType2D::Dynamic, kin = RigidbodyType2D::Kinematic;
    make("Floor", {0, 0}, {60, 1}, nullptr, false, true);
    make("WallL", {-20, 4}, {1, 8}, nullptr, false, true);
    make("WallR", {20, 4}, {1, 8}, nullptr, false, false)->AddComponent<EdgesOnly>();
    for (int i = 0; i < 4; ++i) make("Step" + std::to_string(i), {-14.0f + i, 1.0f + i * 0.5f}, {1, 1}, nullptr, false, i % 2 == 0);
    GameObject* plank = make("Plank", {6, 3}, {4, 0.25f}, nullptr, false, true);
    plank->GetComponent<BoxCollider2D>()->oneWay = true;
    // A trigger resting inside a wall from the start, and a row of coins crates fall through.
    make("Mark", {-20, 2}, {0.5f, 0.5f}, nullptr, true, true);
    for (int i = 0; i < 10; ++i)
      make("Coin" + std::to_string(i), {-12.0f + i * 2.4f, 2.2f + (i % 3) * 0.7f}, {0.6f, 0.6f}, nullptr, true, i % 4 != 3);
    for (int i = 0; i < 14; ++i) {
      GameObject* c = make("Crate" + std::to_string(i), {-13.0f + i * 2.0f + (i % 3) * 0.3f, 4.0f + (i % 4) * 1.5f},
                           {0.8f, 0.8f}, &dyn, false, i % 3 != 2);
      if (i % 5 == 4) c->AddComponent<EdgesOnly>();
      crates.push_back(c);
    }
    // Two crates stacked over the plank, one thrown up through it from below.
    crates.push_back(make("Top", {6, 5}, {0.8f, 0.8f}, &dyn, false, true));
    GameObject* up = make("Thrown", {5, 1.2f}, {0.6f, 0.6f}, &dyn, false, true);
    up->GetComponent<Rigidbody2D>()->initialVelocity = {0, 9};
    crates.push_back(up);
    for (int i = 0; i < 3; ++i) {
      GameObject* m = make("Mover" + std::to_string(i), {-10.0f + i * 9.0f, 1.0f + i * 1.2f}, {2, 0.3f}, &kin, false, true);
      GameObject* sense = w.createObject("Sense" + std::to_string(i), &m->transform());
      sense->transform().setLocalPosition({0, 0.6f, 0});
      auto* t = sense->AddComponent<CircleCollider2D>();
      t->radius = 0.5f;
      t->isTrigger = true;
      if (i != 1) sense->AddComponent<Transcript>();
      movers.push_back(m->GetComponent<Rigidbody2D>());
    }
    lift = make("Lift", {14, 0.8f}, {2, 0.4f}, &kin, false, true);
    slider = make("Slider", {-16, 2.5f}, {0.8f, 0.8f}, nullptr, true, true);
    w.system<PhysicsSystem>().flush();
  }

  void script(int step) {
    // Integer division flips the direction every 40 steps, and neighbours run opposite ways: at
    // step 0 mover 0 gets -1.5 and mover 1 gets 1.5, at step 40 they swap. Mover 2 is still driven
    // after it turns dynamic at step 190.
    for (size_t i = 0; i < movers.size(); ++i)
      movers[i]->setVelocity({((step / 40 + static_cast<int>(i)) % 2 ? 1.5f : -1.5f), 0});
    // Targets climb from 0.8 to 3.7 over 30 steps, pause for 30, then start again at 0.8.
    if (step % 60 < 30) lift->GetComponent<Rigidbody2D>()->MovePosition({14, 0.8f + (step % 60) * 0.1f});
    // After step 149, at about x = 16.8, the slider jumps straight back to -16, so whatever it
    // overlapped there is left in one step.
    slider->transform().setPosition({-16.0f + (step % 150) * 0.22f, 2.5f});
    // crates[3] keeps its old pointer after this, so later steps must not use that index.
    if (step == 120) Destroy(crates[3]);
    if (step == 150) crates[5]->GetComponent<BoxCollider2D>()->setEnabled(false);
    if (step == 170) crates[5]->GetComponent<BoxCollider2D>()->setEnabled(true);
    if (step == 190) movers[2]->setBodyType(RigidbodyType2D::Dynamic);
    if (step == 210) crates[7]->GetComponent<Rigidbody2D>()->setVelocity({0, 7});
    // The layer changes one step before the matrix does, so the effects of the two land in
    // separate steps. The pair is set through static calls, and step 260 has to clear it again.
    if (step == 230) crates[8]->setLayer(20);
    if (step == 231) Physics2D::IgnoreLayerCollision(0, 20, true);
    if (step == 260) Physics2D::IgnoreLayerCollision(0, 20, false);
    if (step == 280) crates[9]->SetActive(false);
    if (step == 300) crates[9]->SetActive(true);
    if (step == 320) crates[10]->GetComponent<Rigidbody2D>()->setSimulated(false);
    if (step == 340) crates[10]->GetComponent<Rigidbody2D>()->setSimulated(true);
  }
};

// One line a step: its number, how many callbacks it heard, and a 64-bit FNV-1a of their lines.
std::string digest(const std::vector<std::string>& steps) {
  std::string out;
  for (size_t i = 0; i < steps.size(); ++i) {
    uint64_t h = 14695981039346656037ull;
    // Unsigned char keeps bytes above 127 from being sign-extended into the upper bits, and the
    // multiplication relies on unsigned wrap-around at 64 bits. A silent step keeps the starting
    // value, with a count of 0.
    for (unsigned char ch : steps[i]) h = (h ^ ch) * 1099511628211ull;
    size_t n = 0;
    for (char ch : steps[i]) n += ch == '\n';
    char buf[64];
    std::snprintf(buf, sizeof buf, "%zu %zu %016llx\n", i, n, static_cast<unsigned long long>(h));
    out += buf;
  }
  return out;
}

TEST(CallbackTranscript, BusyLevelMatchesTheKeptTranscript) {
  std::vector<std::string> steps;
  {
    auto b = std::make_unique<Busy>();
    for (gStep = 0; gStep < 420; ++gStep) {
      std::string out;
      // The string dies with the pass, so gOut is set anew before script(), whose changes can fire
      // callbacks before the frame runs.
      gOut = &out;
      b->script(gStep);
      b->w.frame(b->w.time().fixedDeltaTime);
      steps.push_back(std::move(out));
    }
    // What the teardown ends is heard too.
    std::string out;
    gOut = &out;
    // The level lives on the heap so that it can be ended here, while gOut still points at a
    // string. gStep is 420 by now, and the teardown lines carry that number.
    b.reset();
    steps.push_back(std::move(out));
    gOut = nullptr;
  }
  const std::string got = digest(steps);
  const std::string path = std::string(LEAPLING_FIXTURE_DIR) + "/physics/busy_callbacks.txt";
  // Any value turns writing on, even 0, because only the variable's presence is tested. The skip
  // then leaves the test before the comparison.
  if (std::getenv("LEAPLING_WRITE_TRANSCRIPT")) {
    std::ofstream(path, std::ios::binary) << got;
    GTEST_SKIP() << "wrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  size_t heard = 0;
  for (const std::string& s : steps) heard += static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
  EXPECT_GT(heard, 10000u);  // the level is busy enough to mean something
  std::string kept;
  size_t i = 0;
  for (; std::getline(in, kept); ++i) {
    // Has to come before steps[i] is read below, since a longer fixture would index past the end.
    ASSERT_LT(i, steps.size()) << "the kept transcript is longer";
    std::istringstream fields(kept);
    size_t step = 0, n = 0;
    std::string hash;
    fields >> step >> n >> hash;
    // digest() numbers from 0 within the vector it gets, so myStep is 0 whatever i is and stays
    // out of the comparison; the kept step number is checked against i instead.
    std::istringstream mine(digest({steps[i]}));
    size_t myStep = 0, myN = 0;
    std::string myHash;
    mine >> myStep >> myN >> myHash;
    // Name the first step that differs, with what it heard.
    ASSERT_TRUE(step == i && n == myN && hash == myHash)
        << "step " << i << " heard " << myN << " callbacks (kept: " << n << ", " << hash << "):\n" << steps[i];
  }
  // The loop ends with i at the number of kept lines, which has to be 421: 420 steps and the
  // teardown. An empty fixture fails here too.
  EXPECT_EQ(i, steps.size()) << "the kept transcript is shorter";
}

}  // namespace
}  // namespace leap
