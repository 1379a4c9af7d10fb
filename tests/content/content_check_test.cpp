// Every map, prefab and listed scene of the game's content must build. One test per kind, each listing every
// problem it found, so a broken content folder is fixed in one pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/services/Localization.hpp"
#include "engine/ui/LocalizedText.hpp"
#include "game/meta/LevelSelectionManager.hpp"
#include "game/play/Boxes.hpp"
#include "game/play/Pickups.hpp"
#include "game/hazards/Platforms.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Content-relative paths of the files under `folder` with this extension, sorted.
std::vector<std::string> contentFiles(const std::string& folder, const std::string& extension) {
  std::vector<std::string> out;
  const fs::path root(Paths::contentDir());
  const fs::path start = root / folder;
  std::error_code ec;
  if (!fs::is_directory(start, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(start, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == extension)
      out.push_back(fs::relative(it->path(), root).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string listed(const std::vector<std::string>& problems) {
  std::string s;
  for (const std::string& p : problems) s += "\n  " + p;
  return s;
}

// Runs `attempt` and turns a failure or any error it logged into a problem line.
template <typename F>
void check(const std::string& what, std::vector<std::string>& problems, F attempt) {
  const int before = Log::errorCount();
  std::string reason;
  const bool ok = attempt(reason);
  if (!ok || Log::errorCount() != before)
    problems.push_back(reason.empty() ? what + ": " + Log::lastProblem() : reason);
}

TEST(ContentCheck, EveryMapBuilds) {
  ContentCache::clear();
  std::vector<std::string> problems;
  for (const std::string& path : contentFiles("", ".tmj")) {
    check(path, problems, [&](std::string& reason) {
      World w;
      installContent(w);
      Scene& s = w.createScene(fs::path(path).stem().string());
      ContentError err;
      if (!buildTiledLevel(w, s, path, &err)) {
        reason = err.message();
        return false;
      }
      for (GameObject* r : s.rootObjects()) w.goLive(*r);
      return true;
    });
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " map problem(s):" << listed(problems);
}

TEST(ContentCheck, EveryPrefabInstantiates) {
  ContentCache::clear();
  std::vector<std::string> problems;
  for (const std::string& path : contentFiles("prefabs", ".json")) {
    check(path, problems, [&](std::string&) {
      World w;
      installContent(w);
      w.createScene("PrefabCheck");
      return Instantiate(Prefab{path}, {}) != nullptr;
    });
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " prefab problem(s):" << listed(problems);
}

// What a crate releases must be able to drop and land, and a star or coin must sit on its root, where the crate
// wires it: a body and a box collider on it or under it. Crates are looked for in every prefab and every map.
TEST(ContentCheck, EveryBoxContentCanDropAndBeWired) {
  ContentCache::clear();
  std::set<std::string> contents;
  auto collect = [&](World& w, const std::string& from) {
    for (const AbstractBoxItemSpawner* box : w.findObjectsOfType<AbstractBoxItemSpawner>(true))
      if (box->gameObjectToSpawn.valid()) contents.insert(box->gameObjectToSpawn.path + " (from " + from + ")");
  };
  for (const std::string& path : contentFiles("prefabs", ".json")) {
    World w;
    installContent(w);
    w.createScene("PrefabCheck");
    if (Instantiate(Prefab{path}, {})) collect(w, path);
  }
  for (const std::string& path : contentFiles("", ".tmj")) {
    World w;
    installContent(w);
    Scene& s = w.createScene(fs::path(path).stem().string());
    if (buildTiledLevel(w, s, path, nullptr)) collect(w, path);
  }
  EXPECT_FALSE(contents.empty()) << "no crate with content found";
  std::vector<std::string> problems;
  for (const std::string& entry : contents) {
    const std::string path = entry.substr(0, entry.find(" (from "));
    World w;
    installContent(w);
    w.createScene("ContentCheck");
    GameObject* g = Instantiate(Prefab{path}, {});
    if (!g) {
      problems.push_back(entry + ": does not instantiate");
      continue;
    }
    if (!g->GetComponentInChildren<Rigidbody2D>(true)) problems.push_back(entry + ": no rigid body");
    if (!g->GetComponentInChildren<BoxCollider2D>(true)) problems.push_back(entry + ": no box collider");
    if (g->GetComponentInChildren<Star>(true) && !g->GetComponent<Star>()) problems.push_back(entry + ": star not on its root");
    if (g->GetComponentInChildren<CoinItem>(true) && !g->GetComponent<CoinItem>())
      problems.push_back(entry + ": coin not on its root");
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " box content problem(s):" << listed(problems);
}

// Spikes cut loose what carries the tag "FallingPlatform": only a crumbling platform's collider may carry it, and
// every crumbling platform's collider does.
TEST(ContentCheck, OnlyCrumblingPlatformCollidersAreTaggedFallingPlatform) {
  ContentCache::clear();
  std::vector<std::string> problems;
  int tagged = 0;
  for (const std::string& path : contentFiles("prefabs", ".json")) {
    World w;
    installContent(w);
    w.createScene("TagCheck");
    GameObject* root = Instantiate(Prefab{path}, {});
    if (!root) continue;  // EveryPrefabInstantiates names it
    std::vector<Transform*> todo{&root->transform()};
    while (!todo.empty()) {
      Transform* t = todo.back();
      todo.pop_back();
      for (Transform* c : t->children()) todo.push_back(c);
      GameObject& o = t->gameObject();
      const bool isTagged = o.CompareTag("FallingPlatform");
      const bool crumbles = o.GetComponent<FallingPlatform>() != nullptr;
      tagged += isTagged;
      if (isTagged && !(crumbles && o.GetComponent<Collider2D>()))
        problems.push_back(path + ": '" + o.name() + "' is tagged FallingPlatform but is no crumbling platform's collider");
      if (crumbles && !isTagged) problems.push_back(path + ": '" + o.name() + "' crumbles but is not tagged FallingPlatform");
    }
  }
  EXPECT_GE(tagged, 1);
  EXPECT_TRUE(problems.empty()) << listed(problems);
}

TEST(ContentCheck, EveryListedSceneLoads) {
  ContentCache::clear();
  std::vector<std::string> problems;
  std::vector<SceneInfo> scenes;
  {
    World w;
    ContentError err;
    if (!installContent(w, &err)) {
      FAIL() << "the build list is unusable: " << err.message();
    }
    scenes = w.buildList();
  }
  for (size_t i = 0; i < scenes.size(); ++i) {
    check("scene '" + scenes[i].name + "' (" + scenes[i].path + ")", problems, [&](std::string&) {
      World w;
      installContent(w);
      return w.loadSceneNow(static_cast<int>(i));
    });
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " scene problem(s):" << listed(problems);
}

// The level map has one button per listed level, in build order, each carrying that level's own world and level
// numbers (the ones its level end saves under), so finishing a level opens the button after it.
TEST(ContentCheck, TheLevelMapNamesEveryListedLevelInOrderWithItsNumbers) {
  ContentCache::clear();
  World w;
  ContentError err;
  ASSERT_TRUE(installContent(w, &err)) << err.message();
  std::vector<SceneInfo> levels;
  for (const SceneInfo& s : w.buildList())
    if (s.path.size() > 4 && s.path.compare(s.path.size() - 4, 4, ".tmj") == 0) levels.push_back(s);
  ASSERT_FALSE(levels.empty());
  ASSERT_TRUE(w.loadSceneNow(w.buildIndexOf("LevelSelection")));
  const LevelSelectionManager* map = w.findObjectOfType<LevelSelectionManager>();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->levels().size(), levels.size()) << "a button per listed level";
  std::vector<std::string> problems;
  for (size_t i = 0; i < levels.size(); ++i) {
    const Level* b = map->levels()[i].get();
    const std::string where = "button " + std::to_string(i) + " (" + levels[i].name + ")";
    if (!b || b->sceneName != levels[i].name) {
      problems.push_back(where + ": names '" + (b ? b->sceneName : "") + "'");
      continue;
    }
    if (!b->oneStar || !b->twoStars || !b->threeStars || !b->numberDefaultText || !b->numberUnlockedText ||
        !b->stageImage)
      problems.push_back(where + ": a star badge, number or image is not wired");
    std::ifstream in(fs::path(Paths::contentDir()) / levels[i].path);
    const json map_file = json::parse(in, nullptr, false);
    int level = -1, world = -1;
    if (map_file.is_object() && map_file.contains("properties"))
      for (const json& p : map_file["properties"]) {
        if (p.value("name", "") == "level") level = p.value("value", -1);
        if (p.value("name", "") == "world") world = p.value("value", -1);
      }
    if (level != b->levelNr || world != b->worldNr)
      problems.push_back(where + ": the map shows world " + std::to_string(b->worldNr) + " level " +
                         std::to_string(b->levelNr) + ", the level file says world " + std::to_string(world) +
                         " level " + std::to_string(level));
  }
  EXPECT_TRUE(problems.empty()) << listed(problems);
}

// Every label the content gives a text that follows the language has that text in every language file, and no
// language file keeps a text no label uses any more (a renamed label would leave it behind, and the new one show in
// English). Labels are gathered from every prefab, every scene file and every map, as the loader builds them.
TEST(ContentCheck, EveryLabelHasATextInEveryLanguageAndEveryTextALabel) {
  ContentCache::clear();
  std::map<std::string, std::string> ids;  // English id -> first file that shows it
  auto collect = [&](const std::vector<GameObject*>& roots, const std::string& from) {
    std::vector<Transform*> todo;
    for (GameObject* r : roots) todo.push_back(&r->transform());
    while (!todo.empty()) {
      Transform* t = todo.back();
      todo.pop_back();
      for (Transform* c : t->children()) todo.push_back(c);
      const LocalizedText* l = t->gameObject().GetComponent<LocalizedText>();
      if (l && l->enabled() && !l->english.empty()) ids.emplace(l->english, from);
    }
  };
  for (const std::string& path : contentFiles("prefabs", ".json")) {
    World w;
    installContent(w);
    w.createScene("LabelCheck");
    if (GameObject* g = Instantiate(Prefab{path}, {})) collect({g}, path);
  }
  for (const std::string& path : contentFiles("scenes", ".json")) {
    if (fs::path(path).filename() == "build.json") continue;
    World w;
    installContent(w);
    Scene& s = w.createScene(fs::path(path).stem().string());
    if (buildSceneFile(w, s, path, nullptr)) collect(s.rootObjects(), path);
  }
  for (const std::string& path : contentFiles("", ".tmj")) {
    World w;
    installContent(w);
    Scene& s = w.createScene(fs::path(path).stem().string());
    if (buildTiledLevel(w, s, path, nullptr)) collect(s.rootObjects(), path);
  }
  ASSERT_GT(ids.size(), 100u) << "too few labels found: the gathering is broken";
  ASSERT_TRUE(ids.count("Pause") && ids.count("Resume") && ids.count("Play")) << "the level frame or menu went unread";

  std::vector<std::string> problems;
  for (const LanguageEntry& language : Languages::all()) {
    if (language.number == Languages::kEnglish) continue;
    const std::string file = std::string("text/") + language.code + ".json";
    std::ifstream in(fs::path(Paths::contentDir()) / file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::map<std::string, std::string> texts;
    std::string problem;
    if (!in || !parseTexts(bytes.str(), texts, problem)) {
      problems.push_back(file + ": unusable (" + (problem.empty() ? "cannot be read" : problem) + ")");
      continue;
    }
    for (const auto& [id, from] : ids)
      if (!texts.count(id)) problems.push_back(file + ": no text for \"" + id + "\" (" + from + ")");
    for (const auto& [id, text] : texts) {
      if (!ids.count(id)) problems.push_back(file + ": \"" + id + "\" is no label's text");
      if (text.empty()) problems.push_back(file + ": the text for \"" + id + "\" is empty");
    }
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " language problem(s):" << listed(problems);
}

}  // namespace
}  // namespace leap
