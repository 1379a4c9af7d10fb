// Every map, prefab and listed scene of the game's content must build. One test per kind, each listing every
// problem it found, so a broken content folder is fixed in one pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/core/Log.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;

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

}  // namespace
}  // namespace leap
