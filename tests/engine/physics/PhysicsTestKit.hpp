#pragma once
// Small scene builders and a contact recorder shared by the physics tests.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody2D.hpp"

namespace leap::testkit {

// Logs every contact callback as "<kind>:<other object name>" and runs optional hooks.
class ContactLog : public Component {
  LEAP_COMPONENT(ContactLog)
 public:
  std::vector<std::string> log;
  std::function<void(const Collision2D&)> onCollisionEnter;
  std::function<void(Collider2D&)> onTriggerEnter;
  bool startRan = false;
  bool startBeforeFirstContact = true;
  Vec2 lastNormal;
  Vec2 lastRelativeVelocity;
  int lastContactCount = 0;
  Rigidbody2D* lastOtherBody = nullptr;

  void Start() override { startRan = true; }
  void OnCollisionEnter2D(const Collision2D& c) override {
    note("CE", c);
    if (onCollisionEnter) onCollisionEnter(c);
  }
  void OnCollisionStay2D(const Collision2D& c) override { note("CS", c); }
  void OnCollisionExit2D(const Collision2D& c) override { add("CX", c.gameObject->name()); }
  void OnTriggerEnter2D(Collider2D& o) override {
    add("TE", o.gameObject().name());
    if (onTriggerEnter) onTriggerEnter(o);
  }
  void OnTriggerStay2D(Collider2D& o) override { add("TS", o.gameObject().name()); }
  void OnTriggerExit2D(Collider2D& o) override { add("TX", o.gameObject().name()); }

  // How many entries of this kind ("TE") name this other object (any when empty).
  int count(const std::string& kind, const std::string& other = "") const {
    int n = 0;
    for (const std::string& e : log)
      if (e.rfind(kind + ":", 0) == 0 && (other.empty() || e == kind + ":" + other)) ++n;
    return n;
  }
  void clear() { log.clear(); }

 private:
  void add(const char* kind, const std::string& other) {
    if (!startRan) startBeforeFirstContact = false;
    log.push_back(std::string(kind) + ":" + other);
  }
  void note(const char* kind, const Collision2D& c) {
    add(kind, c.gameObject->name());
    lastContactCount = c.contactCount;
    if (c.contactCount > 0) lastNormal = c.GetContact(0).normal;
    lastRelativeVelocity = c.relativeVelocity;
    lastOtherBody = c.rigidbody;
  }
};

// A world with helpers to place boxes and step at the fixed rate.
class PhysicsWorld : public ::testing::Test {
 protected:
  World w;

  PhysicsSystem& physics() { return w.system<PhysicsSystem>(); }

  // A box object; with a body type it gets a Rigidbody2D, otherwise its collider is static.
  GameObject* box(const std::string& name, Vec2 pos, Vec2 size, const RigidbodyType2D* type = nullptr,
                  bool trigger = false) {
    GameObject* g = w.createObject(name);
    g->transform().setPosition(pos);
    if (type) g->AddComponent<Rigidbody2D>()->bodyType = *type;
    auto* c = g->AddComponent<BoxCollider2D>();
    c->size = size;
    c->isTrigger = trigger;
    g->AddComponent<ContactLog>();
    return g;
  }
  GameObject* dynamicBox(const std::string& name, Vec2 pos, Vec2 size = {1, 1}) {
    static const RigidbodyType2D t = RigidbodyType2D::Dynamic;
    return box(name, pos, size, &t);
  }
  GameObject* kinematicBox(const std::string& name, Vec2 pos, Vec2 size = {1, 1}, bool trigger = false) {
    static const RigidbodyType2D t = RigidbodyType2D::Kinematic;
    return box(name, pos, size, &t, trigger);
  }
  GameObject* staticBox(const std::string& name, Vec2 pos, Vec2 size = {1, 1}, bool trigger = false) {
    return box(name, pos, size, nullptr, trigger);
  }
  static ContactLog& log(GameObject* g) { return *g->GetComponent<ContactLog>(); }
  // Runs n frames of exactly one fixed step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) w.frame(w.time().fixedDeltaTime);
  }
};

}  // namespace leap::testkit
