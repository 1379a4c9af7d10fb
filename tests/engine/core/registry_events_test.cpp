/*
 * Checks the registry that reaches component fields and methods by name, the bindings built on it,
 * and the Event type. Test components register their members under string names; readField() then
 * looks a reader up by type and field name, feeds it JSON and runs the work it deferred, much as
 * loading a scene would. Bad content must end in a LoadError that names the JSON path, while a
 * failed call at run time is reported by its result or in the log. The event tests change the
 * subscriptions while a raise is under way, from inside a handler and from a second thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "engine/core/Event.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"

namespace leap {
namespace {

// The values leave a gap, so reading 2 as Angry shows that content holds the enum's number and not
// its position in the list.
enum class RegMood { Calm = 0, Angry = 2 };

// Has one field for each kind of value the tests read from JSON.
struct RegFields : Component {
  LEAP_COMPONENT(RegFields)
  bool flying = false;
  int lives = 0;
  float speed = 0;
  std::string title;
  Vec2 offset;
  Vec3 spawn;
  Color tint;
  std::vector<int> prices;
  RegMood mood = RegMood::Calm;
  Ref<GameObject> buddy;
  MethodBinding onClick;
};
// The strings are the names content uses. They are independent of the C++ names, so renaming a
// member leaves content valid as long as its string stays.
LEAP_REGISTER(RegFields) {
  r.field("flying", &RegFields::flying);
  r.field("lives", &RegFields::lives);
  r.field("speed", &RegFields::speed);
  r.field("title", &RegFields::title);
  r.field("offset", &RegFields::offset);
  r.field("spawn", &RegFields::spawn);
  r.field("tint", &RegFields::tint);
  r.field("prices", &RegFields::prices);
  r.field("mood", &RegFields::mood);
  r.field("buddy", &RegFields::buddy);
  r.field("onClick", &RegFields::onClick);
}

struct RegTarget : Component {
  LEAP_COMPONENT(RegTarget)
  std::vector<std::string> calls;
  void Poke() { calls.push_back("Poke"); }
  void Hit(int n) { calls.push_back(str("Hit ", n)); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
  // Accepts null, because a call without an argument arrives here as a null object.
  void Take(GameObject* o) { calls.push_back(str("Take ", o ? o->name() : "null")); }
  void Boom() { throw std::runtime_error("boom"); }
};
LEAP_REGISTER(RegTarget) {
  r.method("Poke", &RegTarget::Poke);
  r.method("Hit", &RegTarget::Hit);
  r.method("Say", &RegTarget::Say);
  r.method("Take", &RegTarget::Take);
  r.method("Boom", &RegTarget::Boom);
}

// Has no LEAP_COMPONENT and so no type name of its own: it can be registered and derived from, but
// not created by name.
struct RegBase : Component {
  int hp = 0;
  void Heal() { hp += 10; }
};
LEAP_REGISTER(RegBase) {
  r.field("hp", &RegBase::hp);
  r.method("Heal", &RegBase::Heal);
}
struct RegDerived : RegBase {
  LEAP_COMPONENT(RegDerived)
  float armour = 0;
};
LEAP_REGISTER(RegDerived) {
  // Links the two entries by name. Without it, isA() and the look-up of "hp" or "Heal" on a
  // RegDerived would have no way to the base.
  r.base("RegBase");
  r.field("armour", &RegDerived::armour);
}

// Reads one field of a component as a scene loader would.
void readField(Component& c, const std::string& field, const json& value, FieldContext& ctx) {
  // Looks up by the component's actual type name, so a field registered on a base is found as
  // well.
  auto* reader = Registry::get().findField(c.typeName(), field);
  ASSERT_NE(reader, nullptr) << field;
  // Set before the reader runs, since this path ends up in the LoadError if the value is refused.
  ctx.path = "objects[0].components[0]." + field;
  (*reader)(c, value, ctx);
  // Readers may put work off until later, as a loader needs when a reference names an object not
  // built yet. Running the list here makes the result visible to the caller, and clearing it keeps
  // the next read from repeating it.
  for (auto& d : ctx.deferred) d();
  ctx.deferred.clear();
}

TEST(Registry, ReadsTheCommonFieldTypes) {
  World w;
  GameObject* o = w.createObject("Shop");
  GameObject* friendObject = w.createObject("Friend");
  auto* f = o->AddComponent<RegFields>();
  FieldContext ctx;
  ctx.file = "shop.json";
  // Takes the place of the scene's path look-up; a null result means there is no such object.
  ctx.resolveObject = [&](const std::string& path) { return path == "Friend" ? friendObject : nullptr; };
  readField(*f, "flying", true, ctx);
  readField(*f, "lives", 3, ctx);
  readField(*f, "speed", 2.5, ctx);
  readField(*f, "title", "Shop", ctx);
  readField(*f, "offset", json::parse("[1, 2]"), ctx);
  readField(*f, "spawn", json::parse(R"({"x": 1, "y": 2, "z": 3})"), ctx);
  readField(*f, "tint", "#ff000080", ctx);
  readField(*f, "prices", json::parse("[10, 20, 30]"), ctx);
  readField(*f, "mood", 2, ctx);
  readField(*f, "buddy", json::parse(R"({"ref": "Friend"})"), ctx);
  EXPECT_TRUE(f->flying);
  EXPECT_EQ(f->lives, 3);
  EXPECT_FLOAT_EQ(f->speed, 2.5f);
  EXPECT_EQ(f->title, "Shop");
  EXPECT_EQ(f->offset, (Vec2{1, 2}));
  EXPECT_EQ(f->spawn, (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(f->tint.r, 1.0f);
  EXPECT_FLOAT_EQ(f->tint.g, 0.0f);
  // The last two hex digits are alpha: 80 is 128, so about 0.502.
  EXPECT_NEAR(f->tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(f->prices, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(f->mood, RegMood::Angry);
  EXPECT_EQ(f->buddy.get(), friendObject);

  // With three numbers the alpha defaults to 1. Likewise the two-number spawn below sets z to 0
  // and does not keep the 3 read earlier.
  readField(*f, "tint", json::parse("[0, 0.5, 1]"), ctx);
  EXPECT_EQ(f->tint, (Color{0, 0.5f, 1, 1}));
  readField(*f, "spawn", json::parse("[4, 5]"), ctx);
  EXPECT_EQ(f->spawn, (Vec3{4, 5, 0}));
}

TEST(Registry, AWrongTypeNamesTheJsonPath) {
  struct Case {
    const char* field;
    const char* value;
    std::string where;
  };
  const std::string at = "objects[0].components[0].";
  // Values are refused, not converted: 1.5 is not cut down to an int, and "3" is not parsed as
  // one. A bad list element is reported with its index, so "two" gives prices[1] and not just
  // prices.
  const Case cases[] = {
      {"flying", R"("yes")", at + "flying"},
      {"lives", "1.5", at + "lives"},
      {"lives", R"("3")", at + "lives"},
      {"speed", "null", at + "speed"},
      {"title", "7", at + "title"},
      {"offset", "[1]", at + "offset"},
      {"spawn", R"(["a", 2])", at + "spawn"},
      {"tint", R"("#12345")", at + "tint"},
      {"tint", R"("#gg0000")", at + "tint"},
      {"prices", R"({"a": 1})", at + "prices"},
      {"prices", R"([1, "two", 3])", at + "prices[1]"},
      {"mood", R"("Angry")", at + "mood"},
      {"buddy", R"("Nobody")", at + "buddy"},
      {"buddy", "12", at + "buddy"},
  };
  World w;
  auto* f = w.createObject("Shop")->AddComponent<RegFields>();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value);
    // A fresh context per case, because a read that throws never gets to clear its deferred work.
    FieldContext ctx;
    ctx.resolveObject = [](const std::string&) -> GameObject* { return nullptr; };
    try {
      readField(*f, c.field, json::parse(c.value), ctx);
      ADD_FAILURE() << "no LoadError";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.where, c.where);
      EXPECT_STRNE(e.what(), "");
    }
  }
}

// One reference is limited to a component type and the other takes any component, to show how the
// field's type narrows the search.
struct RegLink : Component {
  LEAP_COMPONENT(RegLink)
  Ref<RegBase> healer;
  Ref<Component> any;
};
LEAP_REGISTER(RegLink) {
  r.field("healer", &RegLink::healer);
  r.field("any", &RegLink::any);
}

TEST(Registry, ComponentReferencesResolveByObjectPathAndType) {
  World w;
  GameObject* knight = w.createObject("Knight");
  // Added before the RegDerived on purpose: `any` without a component name must pick this one as
  // the first, while `healer` must skip it because it is no RegBase.
  auto* target = knight->AddComponent<RegTarget>();
  auto* derived = knight->AddComponent<RegDerived>();
  GameObject* rock = w.createObject("Rock");
  auto* link = w.createObject("Link")->AddComponent<RegLink>();
  FieldContext ctx;
  ctx.resolveObject = [&](const std::string& p) -> GameObject* {
    if (p == "Level/Knight") return knight;
    if (p == "Level/Rock") return rock;
    return nullptr;
  };
  readField(*link, "healer", "Level/Knight", ctx);
  EXPECT_EQ(link->healer.get(), derived);  // the first of the field's type
  readField(*link, "any", json::parse(R"({"ref": "Level/Knight", "component": "RegDerived"})"), ctx);
  EXPECT_EQ(link->any.get(), derived);
  readField(*link, "any", json::parse(R"({"ref": "Level/Knight", "component": "RegBase"})"), ctx);
  EXPECT_EQ(link->any.get(), derived);  // by registered base
  readField(*link, "any", "Level/Knight", ctx);
  EXPECT_EQ(link->any.get(), target);
  // A JSON null is valid content and empties a reference that was set before.
  readField(*link, "any", nullptr, ctx);
  EXPECT_FALSE(link->any);

  // The first names an object without a RegBase. The second names a component type that Knight
  // does not have.
  for (const char* bad : {R"("Level/Rock")", R"({"ref": "Level/Knight", "component": "RegFields"})"}) {
    SCOPED_TRACE(bad);
    try {
      readField(*link, "healer", json::parse(bad), ctx);
      ADD_FAILURE() << "no LoadError";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.where, "objects[0].components[0].healer");
    }
  }
}

TEST(Registry, CallsMethodsByName) {
  World w;
  GameObject* o = w.createObject("Target");
  auto* t = o->AddComponent<RegTarget>();
  GameObject* gift = w.createObject("Gift");
  const Registry& reg = Registry::get();
  EXPECT_TRUE(reg.call(*t, "Poke"));
  EXPECT_TRUE(reg.call(*t, "Hit", 3));
  // Numeric arguments are converted to the parameter's type, unlike field values: 2.9 reaches
  // Hit(int) as 2.
  EXPECT_TRUE(reg.call(*t, "Hit", 2.9f));
  EXPECT_TRUE(reg.call(*t, "Say", std::string("hello")));
  EXPECT_TRUE(reg.call(*t, "Take", Ref<GameObject>(gift)));
  // A component handle given where an object is wanted becomes the object that owns it, hence
  // "Take Target".
  EXPECT_TRUE(reg.call(*t, "Take", Ref<Component>(t)));
  EXPECT_TRUE(reg.call(*t, "Take"));
  EXPECT_EQ(t->calls, (std::vector<std::string>{"Poke", "Hit 3", "Hit 2", "Say hello", "Take Gift", "Take Target",
                                                "Take null"}));
  EXPECT_TRUE(reg.findMethod("RegTarget", "Hit")->takesArg);
  EXPECT_FALSE(reg.findMethod("RegTarget", "Poke")->takesArg);

  const int errors = Log::errorCount();
  EXPECT_FALSE(reg.call(*t, "Dance"));
  EXPECT_TRUE(reg.call(*t, "Boom"));  // it exists; what it throws is logged
  // One error for the unknown method and one for the exception. Only the unknown method makes
  // call() return false.
  EXPECT_EQ(Log::errorCount(), errors + 2);
}

TEST(Registry, BindingsCallTheirTargetWhileItLives) {
  World w;
  GameObject* o = w.createObject("Button");
  auto* t = o->AddComponent<RegTarget>();
  MethodBinding b{Ref<Component>(t), "Say", std::string("click")};
  EXPECT_TRUE(b.invoke());
  EXPECT_EQ(t->calls, std::vector<std::string>{"Say click"});
  MethodBinding missing{Ref<Component>(t), "Dance", {}};
  EXPECT_FALSE(missing.invoke());
  // The binding holds a Ref, so once its target is gone invoke() returns false and does not call
  // into a dead component.
  w.destroyImmediate(o);
  EXPECT_FALSE(b.invoke());
}

TEST(Registry, BindingsReadFromContent) {
  World w;
  GameObject* button = w.createObject("Button");
  auto* f = button->AddComponent<RegFields>();
  GameObject* panel = w.createObject("Panel");
  auto* t = panel->AddComponent<RegTarget>();
  FieldContext ctx;
  ctx.resolveObject = [&](const std::string& p) -> GameObject* {
    if (p == "Panel") return panel;
    if (p == "Button") return button;
    return nullptr;
  };
  // The argument is itself a reference, so it has to be resolved to the Button object before it
  // can be handed to Take.
  readField(*f, "onClick", json::parse(R"({"target": "Panel", "method": "Take", "arg": {"ref": "Button"}})"), ctx);
  EXPECT_TRUE(f->onClick.invoke());
  EXPECT_EQ(t->calls, std::vector<std::string>{"Take Button"});

  FieldContext bad = ctx;
  // A method the target lacks, or a missing method name, is refused while reading, so the mistake
  // shows at load and not at the first click.
  EXPECT_THROW(readField(*f, "onClick", json::parse(R"({"target": "Panel", "method": "Dance"})"), bad), LoadError);
  EXPECT_THROW(readField(*f, "onClick", json::parse(R"({"target": "Panel"})"), bad), LoadError);
}

TEST(Registry, DerivedTypesHaveTheirBaseFieldsAndMethods) {
  World w;
  const Registry& reg = Registry::get();
  EXPECT_TRUE(reg.isA("RegDerived", "RegBase"));
  EXPECT_TRUE(reg.isA("RegDerived", "RegDerived"));
  EXPECT_FALSE(reg.isA("RegBase", "RegDerived"));
  EXPECT_FALSE(reg.isA("RegTarget", "RegBase"));
  EXPECT_EQ(reg.find("RegBase")->create, nullptr);  // abstract: no typeName

  GameObject* o = w.createObject("Knight");
  Component* c = o->addComponentByName("RegDerived");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->typeName(), "RegDerived");
  FieldContext ctx;
  readField(*c, "hp", 40, ctx);
  readField(*c, "armour", 1.5, ctx);
  EXPECT_TRUE(reg.call(*c, "Heal"));
  auto* d = dynamic_cast<RegDerived*>(c);
  // The 40 read through the base's field plus the 10 from the base's Heal.
  EXPECT_EQ(d->hp, 50);
  EXPECT_FLOAT_EQ(d->armour, 1.5f);
  // Inheritance goes one way: the base does not see fields registered on the derived type.
  EXPECT_EQ(reg.findField("RegBase", "armour"), nullptr);

  const int errors = Log::errorCount();
  EXPECT_EQ(o->addComponentByName("RegNothing"), nullptr);
  EXPECT_EQ(Log::errorCount(), errors + 1);
}

TEST(Events, SubscribeRaiseUnsubscribe) {
  Event<int> scored;
  std::vector<std::string> got;
  const SubscriptionId a = scored.subscribe([&](int n) { got.push_back(str("a", n)); });
  scored.subscribe([&](int n) { got.push_back(str("b", n)); });
  scored.raise(1);
  scored.unsubscribe(a);
  scored.raise(2);
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "b2"}));
  EXPECT_EQ(scored.count(), 1u);
  scored.clear();
  scored.raise(3);
  // Still the three lines from before, so the raise after clear() reached nobody.
  EXPECT_EQ(got.size(), 3u);
}

TEST(Events, ChangesDuringARaise) {
  Event<> died;
  std::vector<std::string> got;
  SubscriptionId second = 0;
  // Runs in both raises. In the first it removes "second" before its turn and adds "late", which
  // has to wait. In the second the removal finds nothing, the first "late" runs, and another one
  // is added that waits again.
  died.subscribe([&] {
    got.push_back("first");
    died.unsubscribe(second);
    died.subscribe([&] { got.push_back("late"); });
  });
  // The id is assigned only now, but the handler above captured the variable by reference and
  // reads it during the raise.
  second = died.subscribe([&] { got.push_back("second"); });
  died.subscribe([&] { got.push_back("third"); });
  died.raise();
  EXPECT_EQ(got, (std::vector<std::string>{"first", "third"}));  // removed one skipped, new one waits
  got.clear();
  died.raise();
  EXPECT_EQ(got, (std::vector<std::string>{"first", "third", "late"}));
}

TEST(Events, AHandlerMayRemoveItself) {
  Event<> tick;
  int calls = 0;
  SubscriptionId self = 0;
  // The handler needs its own id, which exists only once subscribe() has returned; capturing
  // `self` by reference makes it readable by the time of the raise.
  self = tick.subscribe([&] {
    ++calls;
    tick.unsubscribe(self);
  });
  tick.raise();
  tick.raise();
  EXPECT_EQ(calls, 1);
}

TEST(Events, AnotherThreadMaySubscribeAndUnsubscribeDuringRaises) {
  Event<> tick;
  std::atomic<int> calls{0};
  std::atomic<bool> done{false};
  tick.subscribe([&] { ++calls; });
  std::thread other([&] {
    for (int i = 0; i < 2000; ++i) {
      const SubscriptionId id = tick.subscribe([&] { ++calls; });
      tick.unsubscribe(id);
    }
    done = true;
  });
  int raises = 0;
  // Goes on until the other thread has finished and at least 100 raises were made, so the two
  // overlap even if one side is quick.
  while (!done || raises < 100) {
    tick.raise();
    ++raises;
  }
  other.join();
  // The permanent handler runs once per raise, which gives the lower bound. How often a
  // short-lived one gets caught depends on timing, so there is no exact number to check.
  EXPECT_GE(calls.load(), raises);
  EXPECT_EQ(tick.count(), 1u);
}

}  // namespace
}  // namespace leap
