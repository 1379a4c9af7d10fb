// A prefab's references to its own objects hold wherever the instance goes: at the top of a scene, nested
// under another object or inside another prefab, and under a name of its own.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/SceneFile.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace leap {
namespace {

// Holds a reference to an object of its own prefab.
class Pointer : public Component {
  LEAP_COMPONENT(Pointer)
 public:
  Ref<GameObject> target;
};
LEAP_REGISTER(Pointer) { r.field("target", &Pointer::target); }

TEST(PrefabReferences, ResolveInsideTheInstanceWhereverItIsPlacedAndHoweverNamed) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "prefabs");
  std::ofstream(dir / "prefabs/Gadget.json")
      << R"({"root": {"name": "Gadget", "components": [{"type": "Pointer", "target": "Gadget/Part"}],
                      "children": [{"name": "Part"}]}})";
  std::ofstream(dir / "prefabs/Frame.json")
      << R"({"root": {"name": "Frame", "children": [{"prefab": "Gadget"}, {"prefab": "Gadget", "name": "Spare"}]}})";
  test::ContentDirScope content(dir.str());

  struct Case {
    const char* what;
    json objects;
    int gadgets;
  };
  const Case cases[] = {
      {"top of the scene", json::parse(R"([{"prefab": "Gadget"}])"), 1},
      {"renamed", json::parse(R"([{"prefab": "Gadget", "name": "Loader"}])"), 1},
      {"nested under an object", json::parse(R"([{"name": "Holder", "children": [{"prefab": "Gadget"}]}])"), 1},
      {"inside another prefab, plain and renamed", json::parse(R"([{"prefab": "Frame"}])"), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    Scene& s = w.createScene("S");
    ContentError error;
    ASSERT_TRUE(buildSceneJson(w, s, {{"objects", c.objects}}, "s.json", &error)) << error.message();
    for (GameObject* r : s.rootObjects()) w.goLive(*r);
    const auto pointers = w.findObjectsOfType<Pointer>();
    ASSERT_EQ(int(pointers.size()), c.gadgets);
    for (Pointer* p : pointers) {
      ASSERT_TRUE(p->target);
      EXPECT_EQ(p->target->name(), "Part");
      EXPECT_EQ(p->target->transform().parent(), &p->transform());  // its own part, not another instance's
    }
  }
}

}  // namespace
}  // namespace leap
