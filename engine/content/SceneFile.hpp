#pragma once
// JSON scenes and prefabs: building object trees from files, and Instantiate.
//
// A scene file is {"objects": [object...]}; a prefab file is {"root": object}. An object:
//   {"name": "Hero", "tag": "Player", "layer": "Player", "active": true,
//    "position": [x, y(, z)], "rotation": z-degrees or [x, y, z], "scale": [x, y(, z)],
//    "components": [{"type": "Player", "enabled": true, "<field>": value, ...}],
//    "children": [object...]}
// or a prefab instance: {"prefab": "Hero", "name": ..., "position": ..., "overrides": {"Child/Path:Type": {...}}}
// (an override key without a path names a component of the instance root: "Type").
// References: an object path in the same file, "Level/Hero", or {"ref": path, "component": "Type"}.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"

namespace leap {

// A content problem: which file, where in it, and why.
struct ContentError {
  std::string file;
  std::string where;
  std::string reason;
  std::string message() const;
};

namespace ContentCache {
// The parsed JSON of a content-relative file, cached; null (and `error` filled) when unreadable or malformed.
std::shared_ptr<const json> loadJson(const std::string& relativePath, ContentError* error = nullptr);
// Parses `text` as the file at `relativePath` would be and caches it in the file's place, so every loader reads it
// (tests, tools, fuzzing); null (and `error` filled) when malformed, and then the path is not cached at all.
std::shared_ptr<const json> put(const std::string& relativePath, const std::string& text,
                                ContentError* error = nullptr);
void clear();
}  // namespace ContentCache

// Work done on every object a scene file or prefab builds, once its references are set and before it comes to
// life (modules install theirs from static initialisers; the labels' localisation is one).
void addBuildHook(std::function<void(GameObject&)> hook);

// A prefab named by content: "Hero" means prefabs/Hero.json; a name with ".json" is a content path.
struct Prefab {
  std::string path;
  bool valid() const { return !path.empty(); }
  // The turn its root is saved with ({} when it has none or the file is unreadable), for copies made in its own turn.
  Vec3 eulerAngles() const;
  static std::string pathFor(const std::string& name);
};
template <> struct FieldCodec<Prefab> {
  static void read(const json& j, Prefab& v, FieldContext& c);
};

// Builds the objects of a scene file into `scene` as dormant trees (World::goLive makes them live).
// False when the file is unusable; one error naming the file and place is logged and nothing is left behind.
bool buildSceneFile(World& world, Scene& scene, const std::string& relativePath, ContentError* error = nullptr);
// Builds objects from an in-memory document (tests, tools); `fileName` names it in errors.
bool buildSceneJson(World& world, Scene& scene, const json& doc, const std::string& fileName,
                    ContentError* error = nullptr);

namespace detail {
// buildSceneJson for loaders that reword the error before logging it themselves.
bool buildSceneJson(World& world, Scene& scene, const json& doc, const std::string& fileName, ContentError* error,
                    bool logErrors);
}  // namespace detail

// Creates a live copy of a prefab at a world position and turn under `parent` (null: a root of the active
// scene). Null (logged) when the prefab cannot be built.
GameObject* Instantiate(const Prefab& prefab, Vec3 position, Vec3 eulerAngles = {}, Transform* parent = nullptr);
GameObject* Instantiate(const std::string& prefabName, Vec3 position, Vec3 eulerAngles = {},
                        Transform* parent = nullptr);
// Creates a live copy of an existing object and its children (components copied by their copy constructors).
// Registered reference fields that point into the original tree point at the copy's counterparts; references
// to anything outside it stay. Null when a component cannot be copied.
GameObject* Instantiate(GameObject& original, Vec3 position, Vec3 eulerAngles = {}, Transform* parent = nullptr);

// Reads content/scenes/build.json ({"scenes": ["Name", ...]}, each at scenes/<Name>.json, or a Tiled map path
// "levels/Level_1_1.tmj", built by buildTiledLevel and named after its file, "Level_1_1") and
// content/settings/layers.json, installs the scene file loader. False (logged) when the build list is unusable.
bool installContent(World& world, ContentError* error = nullptr);

// A scene that is not in the build list, by name (scenes/<name>.json) or by its content path ("scenes/Demo.json",
// "levels/Level_1_1.tmj"): appended to the build list, so it loads like a listed one. Its build index, or -1 when
// no such file exists. Tools and tests start fixture scenes this way; the player's list stays as it is.
int addUnlistedScene(World& world, const std::string& nameOrPath);

}  // namespace leap
