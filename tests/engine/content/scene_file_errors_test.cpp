// Bad scene and prefab files, loaded the way the game loads them: each gives one error naming the file and
// the place in it, the scene shown before stays, and no object of the bad file is left in the world.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace leap {
namespace {

// Gives the cases a reference that can dangle and a number that can have the wrong type.
class ErrPointer : public Component {
  LEAP_COMPONENT(ErrPointer)
 public:
  Ref<GameObject> target;
  int power = 0;
};
// The scene files use these names as keys, and the expected places in the errors end in them.
LEAP_REGISTER(ErrPointer) {
  r.field("target", &ErrPointer::target);
  r.field("power", &ErrPointer::power);
}

// Objects of the world that still exist (discarded ones linger until the end of the frame, dead).
std::vector<GameObject*> existing(World& w) {
  std::vector<GameObject*> out;
  for (auto& o : w.objects())
    if (!o->destroyed()) out.push_back(o.get());
  return out;
}

// Builds one object inside another, to the given depth, around an empty innermost object.
// nested(1) is {"name": "Box", "children": [{}]}.
std::string nested(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += R"({"name": "Box", "children": [)";
  s += "{}";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s;
}

// Writes all the files first, then loads each bad scene through the world or instantiates each bad
// prefab. After a case the log must hold one error with the right file, place and reason, and the
// world only the Shown scene's objects. Scenes are also built a second time directly, to check the
// separate parts of the ContentError.
TEST(SceneFileErrors, NameTheFileAndPlaceAndLeaveNothingBehind) {
  struct Case {
    const char* what;
    std::string scene;   // scenes/<scene>.json, loaded as a scene; empty: `prefab` is instantiated
    std::string prefab;  // prefabs/<prefab>.json
    std::string text;    // the file's text
    std::string file;    // the file the error names
    std::string where;   // the start of the place it names
    std::string reason;  // a part of the reason
  };
  // A sound object whose reference to its own child resolves. Placed before a faulty one, it gives
  // the loader something to clean up when the fault is met. It also serves as the root of the Good
  // prefab.
  const std::string good = R"({"name": "Ok", "components": [{"type": "ErrPointer", "target": "Ok/Part"}],
                               "children": [{"name": "Part"}]})";
  // An empty `where` means that only the file is checked, as when the fault is the lack of a
  // top-level key. For a fault inside a placed prefab, the error names the prefab's file and its
  // place there, and the reason adds the scene that placed it.
  const Case cases[] = {
      {"bad JSON", "BadJson", "", R"({"objects": [{"name": "A",, }]})", "scenes/BadJson.json", "byte ", "bad JSON"},
      {"no object list", "NoList", "", R"({"things": []})", "scenes/NoList.json", "", "\"objects\" list"},
      {"unknown component type after a good object", "UnknownType", "",
       R"({"objects": [)" + good + R"(, {"name": "B", "components": [{"type": "Nope"}]}]})",
       "scenes/UnknownType.json", "/objects/1/components/0/type", "unknown component type 'Nope'"},
      {"unknown field on a child", "UnknownField", "",
       R"({"objects": [{"name": "A", "children": [{"name": "C", "components": [{"type": "ErrPointer", "wobble": 1}]}]}]})",
       "scenes/UnknownField.json", "/objects/0/children/0/components/0/wobble", "unknown field 'wobble'"},
      {"wrong field type", "WrongType", "",
       R"({"objects": [{"name": "A", "components": [{"type": "ErrPointer", "power": "lots"}]}]})",
       "scenes/WrongType.json", "/objects/0/components/0/power", "expected an integer"},
      {"dangling object path", "Dangling", "",
       R"({"objects": [)" + good + R"(, {"name": "B", "components": [{"type": "ErrPointer", "target": "Ok/Nowhere"}]}]})",
       "scenes/Dangling.json", "/objects/1/components/0/target", "dangling reference to object 'Ok/Nowhere'"},
      {"missing prefab", "MissingPrefab", "", R"({"objects": [{"prefab": "Ghost"}]})", "scenes/MissingPrefab.json",
       "/objects/0/prefab", "prefabs/Ghost.json"},
      {"override of a child the prefab lacks", "BadOverride", "",
       R"({"objects": [{"prefab": "Good", "overrides": {"Nope:ErrPointer": {"power": 1}}}]})",
       "scenes/BadOverride.json", "/objects/0/overrides/Nope:ErrPointer", "no child 'Nope'"},
      {"fault inside a prefab the scene places", "PlacesBroken", "",
       R"({"objects": [{"prefab": "Good"}, {"prefab": "BrokenInside"}]})", "prefabs/BrokenInside.json",
       "/root/children/0/components/0/type", "'Nope' (placed by scenes/PlacesBroken.json at /objects/1)"},
      {"prefab without a root placed by a scene", "PlacesNoRoot", "", R"({"objects": [{"prefab": "NoRoot"}]})",
       "prefabs/NoRoot.json", "", "\"root\" object (placed by scenes/PlacesNoRoot.json at /objects/0)"},
      {"objects nested without end", "Deep", "", R"({"objects": [)" + nested(500) + "]}", "scenes/Deep.json",
       "/objects/0/children/0/children/0", "levels deep"},
      {"prefab without a root", "", "NoRoot", R"({"objects": []})", "prefabs/NoRoot.json", "", "\"root\" object"},
      {"prefab with a dangling reference", "", "DanglingPrefab",
       R"({"root": {"name": "D", "components": [{"type": "ErrPointer", "target": "D/Gone"}], "children": [{"name": "Here"}]}})",
       "prefabs/DanglingPrefab.json", "/root/components/0/target", "dangling reference to object 'D/Gone'"},
  };

  test::TempDir dir;
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "prefabs");
  // Shown comes first in the list, so it has build index 0, which the loads by number below depend
  // on.
  json build = {{"scenes", {"Shown"}}};
  std::ofstream(dir / "scenes/Shown.json") << R"({"objects": [{"name": "Shown"}]})";
  std::ofstream(dir / "prefabs/Good.json") << R"({"root": )" << good << "}";
  std::ofstream(dir / "prefabs/BrokenInside.json")
      << R"({"root": {"name": "Bi", "children": [{"name": "C", "components": [{"type": "Nope"}]}]}})";
  for (const Case& c : cases) {
    if (!c.scene.empty()) {
      std::ofstream(dir / ("scenes/" + c.scene + ".json")) << c.text;
      // Bad scenes go into the build list too, because the test loads them by the index found from
      // their name. Bad prefabs need no entry.
      build["scenes"].push_back(c.scene);
    } else {
      std::ofstream(dir / ("prefabs/" + c.prefab + ".json")) << c.text;
    }
  }
  // Written after the loop, when the list holds all the scene names, and before installContent
  // reads it.
  std::ofstream(dir / "scenes/build.json") << build.dump();
  test::ContentDirScope content(dir.str());

  World w;
  // Must succeed although the list names broken scenes: their faults are to show when a scene is
  // loaded, not here.
  ASSERT_TRUE(installContent(w));
  ASSERT_TRUE(w.loadSceneNow(0));
  const std::vector<GameObject*> before = existing(w);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, or the count of one below would include errors from the cases before.
    Log::resetCounts();
    // Brings both ways of loading to one bool: a non-null object or a loaded scene would be true,
    // and all these files must give false.
    EXPECT_EQ(c.scene.empty() ? Instantiate(c.prefab, {}) != nullptr : w.loadSceneNow(w.buildIndexOf(c.scene)), false);
    const std::string logged = Log::lastProblem();
    EXPECT_EQ(Log::errorCount(), 1) << logged;
    // The place is joined on with " at " only if the case gives one. The search finds the expected
    // place as a beginning, so "/objects/0/children/0/children/0" also matches a deeper path.
    EXPECT_NE(logged.find(c.file + (c.where.empty() ? "" : " at " + c.where)), std::string::npos) << logged;
    EXPECT_NE(logged.find(c.reason), std::string::npos) << logged;
    if (!c.scene.empty()) {
      ContentError direct;  // the builder's own account, without the world around it
      // An empty scene of its own, so that any root left by the failed build is easy to see.
      Scene& scratch = w.createScene("Scratch");
      EXPECT_FALSE(buildSceneFile(w, scratch, "scenes/" + c.scene + ".json", &direct));
      EXPECT_EQ(direct.file, c.file);
      EXPECT_EQ(direct.where.rfind(c.where, 0), 0u) << direct.where;
      EXPECT_NE(direct.reason.find(c.reason), std::string::npos) << direct.reason;
      EXPECT_TRUE(scratch.rootObjects().empty());
      ASSERT_TRUE(w.loadSceneNow(0));  // back to the shown scene, as before the case
    }
    EXPECT_EQ(w.activeScene()->name(), "Shown");
    std::vector<std::string> left;
    // Collects names instead of a count so that a failure can say what was left. Dead objects are
    // already filtered out by existing().
    for (GameObject* o : existing(w))
      if (o->name() != "Shown") left.push_back(o->name());
    // The text after << is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(left.empty()) << left.size() << " objects left, the first '" << left.front() << "'";
  }
  // Compares only the number of objects: the Shown scene has been loaded again since, so the
  // pointers in `before` may no longer be valid and must not be followed.
  EXPECT_EQ(existing(w).size(), before.size());
}

}  // namespace
}  // namespace leap
