// Instantiate: copies of live objects point into themselves, copies land where and how they are asked to,
// and prefab files are read once.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Widgets.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace leap {
namespace {

// The root's part of a rig: counts the calls bound to it.
class CloneHub : public Component {
  LEAP_COMPONENT(CloneHub)
 public:
  int pings = 0;
  void Ping() { ++pings; }
};
// A MethodBinding holds its method as text, so the name given here must match the "Ping" in the
// bindings below.
LEAP_REGISTER(CloneHub) { r.method("Ping", &CloneHub::Ping); }

// A part that refers to its sibling, to the rig's root and to something outside the rig.
class CloneLinker : public Component {
  LEAP_COMPONENT(CloneLinker)
 public:
  // The members cover the kinds of reference a copy must handle: to an object, to a component, to
  // something outside the tree, in a list and inside a bound call.
  Ref<GameObject> sibling;
  Ref<CloneHub> hub;
  Ref<GameObject> outside;
  std::vector<Ref<GameObject>> spares;
  std::vector<MethodBinding> onPoke;
};
LEAP_REGISTER(CloneLinker) {
  r.field("sibling", &CloneLinker::sibling);
  r.field("hub", &CloneLinker::hub);
  r.field("outside", &CloneLinker::outside);
  r.field("spares", &CloneLinker::spares);
  r.field("onPoke", &CloneLinker::onPoke);
}

// Looks the path up from the given object, so in a copy it finds the copy's own child and not the
// original's. Returns null when there is none.
GameObject* childOf(GameObject& o, const std::string& path) {
  Transform* t = o.transform().find(path);
  return t ? &t->gameObject() : nullptr;
}

// Builds a rig whose Hand refers to its sibling Arm, to the hub on the root and to a Lamp outside,
// then copies it. References into the rig must move to the matching object of the copy; those to
// the Lamp must stay.
TEST(InstantiateCopy, ReferencesIntoTheCopiedTreeFollowTheCopyAndOthersStay) {
  World w;
  w.createScene("S");
  GameObject* lamp = w.createObject("Lamp");
  GameObject* rig = w.createObject("Rig");
  auto* hub = rig->AddComponent<CloneHub>();
  GameObject* arm = w.createObject("Arm", &rig->transform());
  GameObject* hand = w.createObject("Hand", &rig->transform());
  auto* link = hand->AddComponent<CloneLinker>();
  link->sibling = Ref<GameObject>(arm);
  link->hub = Ref<CloneHub>(hub);
  link->outside = Ref<GameObject>(lamp);
  // One list holds a reference of each sort, so the choice between following and staying has to be
  // made element by element.
  link->spares = {Ref<GameObject>(arm), Ref<GameObject>(lamp)};
  link->onPoke.push_back({Ref<Component>(hub), "Ping", {}});
  // A widget's bound calls are references too.
  auto* button = hand->AddComponent<Button>();
  button->onClick.bindings.push_back({Ref<Component>(hub), "Ping", {}});

  GameObject* copy = Instantiate(*rig, {5, 0, 0});
  ASSERT_NE(copy, nullptr);
  GameObject* copyArm = childOf(*copy, "Arm");
  GameObject* copyHand = childOf(*copy, "Hand");
  ASSERT_TRUE(copyArm && copyHand);
  auto* copyHub = copy->GetComponent<CloneHub>();
  auto* copyLink = copyHand->GetComponent<CloneLinker>();
  auto* copyButton = copyHand->GetComponent<Button>();
  ASSERT_TRUE(copyHub && copyLink && copyButton);

  EXPECT_EQ(copyLink->sibling.get(), copyArm);
  EXPECT_EQ(copyLink->hub.get(), copyHub);
  EXPECT_EQ(copyLink->outside.get(), lamp);
  ASSERT_EQ(copyLink->spares.size(), 2u);
  EXPECT_EQ(copyLink->spares[0].get(), copyArm);
  EXPECT_EQ(copyLink->spares[1].get(), lamp);
  ASSERT_EQ(copyLink->onPoke.size(), 1u);
  EXPECT_EQ(copyLink->onPoke[0].target.get(), copyHub);
  // The original keeps its own references.
  EXPECT_EQ(link->sibling.get(), arm);
  EXPECT_EQ(link->hub.get(), hub);

  // With the original gone, a reference that still led into it could no longer match the copy's
  // objects, and a call bound to the old hub could not reach the new one.
  w.destroyImmediate(rig);
  EXPECT_EQ(copyLink->sibling.get(), copyArm);
  EXPECT_EQ(copyLink->hub.get(), copyHub);
  EXPECT_EQ(copyLink->outside.get(), lamp);
  EXPECT_TRUE(copyLink->onPoke[0].invoke());
  copyButton->click();
  // One ping from the direct invoke and one from the button's click, both counted by the copy's
  // hub.
  EXPECT_EQ(copyHub->pings, 2);
}

// A rig and a prefab of the same shape land at the asked world place and turn, under the asked parent.
TEST(InstantiatePlacement, PositionTurnAndParentHoldForCopiesAndPrefabs) {
  // The prefab and the live original both have a place and turn of their own, (9, 9) and 45
  // degrees. A result that kept these or added them to the asked values would miss every case
  // below.
  test::TempDir dir;
  std::filesystem::create_directories(dir / "prefabs");
  std::ofstream(dir / "prefabs/Crate.json")
      << R"({"root": {"name": "Crate", "position": [9, 9], "rotation": 45, "children": [{"name": "Lid", "position": [0, 1]}]}})";
  test::ContentDirScope content(dir.str());

  World w;
  Scene& scene = w.createScene("S");
  GameObject* original = w.createObject("Crate");
  original->transform().setPosition({9, 9, 0});
  original->transform().setEulerAngles({0, 0, 45});
  w.createObject("Lid", &original->transform())->transform().setLocalPosition({0, 1, 0});
  GameObject* holder = w.createObject("Holder");
  holder->transform().setPosition({10, 0, 0});
  holder->transform().setEulerAngles({0, 0, 90});

  struct Case {
    const char* what;
    Vec3 position, euler;
    Transform* parent;
  };
  // Position and turn are meant in world space even under a parent. In the last case the holder
  // stands at (10, 0) turned by 90, so world (3, 4) is the local place (4, 7), and a world turn of
  // 120 is a local one of 30.
  const Case cases[] = {
      {"unturned root", {1, 2, 0}, {}, nullptr},
      {"turned root", {-3, 4, 0}, {0, 0, 30}, nullptr},
      {"mirrored root", {0, 0, 0}, {0, 180, 0}, nullptr},
      {"under a turned parent", {3, 4, 0}, {0, 0, 120}, &holder->transform()},
  };
  for (const Case& c : cases) {
    for (bool fromPrefab : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fromPrefab ? ", prefab" : ", copy"));
      GameObject* o = fromPrefab ? Instantiate("Crate", c.position, c.euler, c.parent)
                                 : Instantiate(*original, c.position, c.euler, c.parent);
      ASSERT_NE(o, nullptr);
      EXPECT_TRUE(o->live());
      EXPECT_EQ(o->transform().parent(), c.parent);
      EXPECT_EQ(o->scene(), &scene);
      const Vec3 p = o->transform().position();
      EXPECT_NEAR(p.x, c.position.x, 1e-4f);
      EXPECT_NEAR(p.y, c.position.y, 1e-4f);
      EXPECT_NEAR(o->transform().eulerAngles().y, c.euler.y, 1e-3f);
      // Angles that differ by whole turns are equal, so the difference is brought into -180 to 180
      // first: 330 against -30 gives 0.
      EXPECT_NEAR(std::remainder(o->transform().angle() - c.euler.z, 360.0f), 0.0f, 1e-3f);
      // The child keeps its local place and turns with the root.
      GameObject* lid = childOf(*o, "Lid");
      ASSERT_NE(lid, nullptr);
      const Vec3 lp = lid->transform().position();
      // Worked out from the root's actual transform. For the root at (-3, 4) turned by 30, the
      // lid's local (0, 1) lands near (-3.5, 4.87).
      const Vec3 expected = o->transform().transformPoint({0, 1, 0});
      EXPECT_NEAR(lp.x, expected.x, 1e-4f);
      EXPECT_NEAR(lp.y, expected.y, 1e-4f);
    }
  }
}

// Changes a prefab on disk between two instantiations to show that the second doesn't read it
// again, then asks for a broken and a missing one. Both must give null and an error naming the
// file.
TEST(InstantiatePrefab, TheFileIsReadOnceAndAMalformedOneMakesNothing) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "prefabs");
  std::ofstream(dir / "prefabs/Crate.json") << R"({"root": {"name": "Crate"}})";
  std::ofstream(dir / "prefabs/Broken.json") << R"({"root": {"name": "Broken", )";
  test::ContentDirScope content(dir.str());
  World w;
  w.createScene("S");

  GameObject* first = Instantiate("Crate", {});
  ASSERT_NE(first, nullptr);
  // A later change on disk is not seen: the second copy is built from the cached read.
  std::ofstream(dir / "prefabs/Crate.json", std::ios::trunc) << R"({"root": {"name": "Changed"}})";
  GameObject* second = Instantiate("Crate", {});
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->name(), "Crate");

  // Counts the world's whole list, dead objects included, so even an object made and then
  // discarded at once would show up.
  const size_t before = w.objects().size();
  Log::resetCounts();
  EXPECT_EQ(Instantiate("Broken", {}), nullptr);
  EXPECT_EQ(Log::errorCount(), 1);
  EXPECT_NE(Log::lastProblem().find("prefabs/Broken.json"), std::string::npos) << Log::lastProblem();
  EXPECT_NE(Log::lastProblem().find("bad JSON"), std::string::npos) << Log::lastProblem();
  EXPECT_EQ(w.objects().size(), before);
  // The last problem logged must now name the missing file, so it can't be the message left by the
  // broken one.
  EXPECT_EQ(Instantiate("Missing", {}), nullptr);
  EXPECT_NE(Log::lastProblem().find("prefabs/Missing.json"), std::string::npos) << Log::lastProblem();
  EXPECT_EQ(w.objects().size(), before);
}

}  // namespace
}  // namespace leap
