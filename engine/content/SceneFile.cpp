/*
 * Turns JSON scenes and prefabs into trees of game objects. Documents come from a shared cache of
 * parsed files; a Builder walks one, creates dormant objects, fills their components through the
 * Registry and gathers late work in the Scope of the file that asked for it. That work runs in
 * finish(), once the whole tree exists, so a reference may name an object built later. A failed
 * build throws BuildError up to its entry point, which discards what was made. Instantiate builds
 * a prefab this way or copies an existing object, then places the result and makes it live last.
 */
#include "engine/content/SceneFile.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/content/Paths.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Log.hpp"

namespace leap {

// Gives "scenes/Shop.json at /objects/2/name: expected a string", or just file and reason when the
// failure has no place inside the document.
std::string ContentError::message() const {
  std::string m = file;
  if (!where.empty()) m += " at " + where;
  return m + ": " + reason;
}

// ---------------- cache ----------------

namespace ContentCache {
namespace {
// Guards the map, not the loading: it is released while a file is read and parsed. Two threads may
// therefore parse the same file at once; the later store wins, and the earlier caller keeps its
// own document through its shared_ptr.
std::mutex gMutex;
std::map<std::string, std::shared_ptr<const json>>& cache() {
  static std::map<std::string, std::shared_ptr<const json>> c;
  return c;
}
}  // namespace

namespace {
// Parses a file's text; null (and `error` filled) when it is not JSON the game can hold, numbers past the range
// of a double among them.
std::shared_ptr<const json> parse(const std::string& relativePath, const std::string& text, ContentError* error) {
  auto doc = std::make_shared<json>();
  try {
    *doc = json::parse(text);
  } catch (const json::parse_error& e) {
    // A syntax error knows its byte offset, which serves as the place. This handler must come
    // before the general one, since parse_error derives from json::exception and would otherwise
    // lose the offset.
    if (error) *error = {relativePath, "byte " + std::to_string(e.byte), std::string("bad JSON: ") + e.what()};
    return nullptr;
  } catch (const json::exception& e) {
    if (error) *error = {relativePath, "", std::string("bad JSON: ") + e.what()};
    return nullptr;
  }
  return doc;
}
}  // namespace

// A hit returns without touching the disk, so a change to the file goes unseen until put() or
// clear(). Failures are not stored: the next call for the same path reads the file again. On
// failure the result is null and `error`, if given, is filled.
std::shared_ptr<const json> loadJson(const std::string& relativePath, ContentError* error) {
  {
    std::lock_guard lock(gMutex);
    auto it = cache().find(relativePath);
    if (it != cache().end()) return it->second;
  }
  auto fail = [&](const std::string& reason) -> std::shared_ptr<const json> {
    if (error) *error = {relativePath, "", reason};
    return nullptr;
  };
  auto full = Paths::content(relativePath);
  if (!full) return fail("not a path inside the content folder");
  std::ifstream in(*full, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto doc = parse(relativePath, buffer.str(), error);
  if (!doc) return nullptr;
  std::lock_guard lock(gMutex);
  cache()[relativePath] = doc;
  return doc;
}

// Replaces the cached document with one parsed from the given text, without reading or writing the
// file. Text that does not parse also drops the old entry, so the next loadJson goes back to the
// disk instead of returning a stale document.
std::shared_ptr<const json> put(const std::string& relativePath, const std::string& text, ContentError* error) {
  auto doc = parse(relativePath, text, error);
  std::lock_guard lock(gMutex);
  if (doc) cache()[relativePath] = doc;
  else cache().erase(relativePath);
  return doc;
}

// Documents already handed out stay alive, as their holders share ownership.
void clear() {
  std::lock_guard lock(gMutex);
  cache().clear();
}
}  // namespace ContentCache

// ---------------- prefab fields ----------------

std::string Prefab::pathFor(const std::string& name) {
  // "Slime" becomes "prefabs/Slime.json", while "levels/Slime.json" is taken as a full content
  // path. The length test keeps compare() from starting before the string and asks for at least
  // one character ahead of the extension.
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) return name;
  return "prefabs/" + name + ".json";
}

// Reads the rotation from the prefab's document without building anything. It looks at the root
// object of this file alone and gives zero angles when there is no prefab, root or rotation.
Vec3 Prefab::eulerAngles() const {
  auto doc = valid() ? ContentCache::loadJson(path) : nullptr;
  if (!doc || !doc->is_object() || !doc->contains("root")) return {};
  const json& root = (*doc)["root"];
  if (!root.is_object() || !root.contains("rotation")) return {};
  const json& r = root["rotation"];
  // A lone number is a turn about z, the same shorthand applyCommon takes: 90 means (0, 0, 90).
  if (r.is_number()) return {0, 0, r.get<float>()};
  Vec3 e;
  FieldContext c;
  c.file = path;
  try {
    FieldCodec<Vec3>::read(r, e, c);
  } catch (const LoadError&) {
    return {};  // building the prefab reports it
  }
  return e;
}

// Stores just the path, but loads the document at once, so a missing or malformed prefab fails the
// field that names it and not a later Instantiate. The content of the prefab is not checked until
// it is built. Null means no prefab.
void FieldCodec<Prefab>::read(const json& j, Prefab& v, FieldContext& c) {
  if (j.is_null()) {
    v.path.clear();
    return;
  }
  if (!j.is_string()) c.fail("expected a prefab name");
  const std::string path = Prefab::pathFor(j.get<std::string>());
  ContentError err;
  if (!ContentCache::loadJson(path, &err)) c.fail("prefab '" + j.get<std::string>() + "': " + err.message());
  v.path = path;
}

// ---------------- building ----------------

namespace {
// Created on first use, so a hook can be added during the static initialisation of another source
// file, whatever the order.
std::vector<std::function<void(GameObject&)>>& buildHooks() {
  static std::vector<std::function<void(GameObject&)>> hooks;
  return hooks;
}
}  // namespace

// Hooks add up and run in the order they were added, on objects built from JSON. Copies of an
// existing object do not pass through Builder::finish and so do not get them.
void addBuildHook(std::function<void(GameObject&)> hook) { buildHooks().push_back(std::move(hook)); }

namespace {

// Thrown by value and not derived from std::exception: a handler for that type will not stop it.
// buildSceneJson and the prefab Instantiate catch it.
struct BuildError {
  std::string file, where, reason;
};

// One file's worth of objects: its top-level objects by name and the references waiting for them.
struct Scope {
  std::string file;
  // Filled as objects without a parent are built. Children are not listed; the resolver reaches
  // them by path from their root.
  std::vector<GameObject*> roots;
  // A prefab's references start with its root's name in the prefab file, whatever the instance is called.
  std::string prefabRootName;
  // Null while the prefab's root is being built, and for good in the scope of a scene or of a
  // directly instantiated prefab, whose objects are found through `roots`.
  GameObject* prefabRoot = nullptr;
  // For a prefab's scope: where it was placed ("scenes/Shop.json at /objects/2"), outer placements after.
  std::string placedBy;
  FieldContext ctx;
};

// For a nested prefab the reason gains its origin, as in "expected a string (placed by
// scenes/Shop.json at /objects/2)"; file and place still point into the prefab itself.
BuildError scopeError(const Scope& scope, const std::string& where, const std::string& reason) {
  return {scope.file, where, scope.placedBy.empty() ? reason : reason + " (placed by " + scope.placedBy + ")"};
}

// A closed list: a misspelt key such as "postion" fails the build instead of being ignored.
// "comment" is accepted and never read.
const std::set<std::string> kObjectKeys = {"name",     "tag",      "layer",     "active",   "position", "rotation",
                                           "scale",    "components", "children", "prefab",   "overrides", "comment"};

// Serves one build: newScope for the starting file, build for its objects, then finish once. Any
// step may throw BuildError, after which `created` tells reportFailure what to discard.
class Builder {
 public:
  Builder(World& w, Scene* scene) : world_(w), scene_(scene) {}

  Scope& newScope(const std::string& file) {
    // Held by pointer because the resolver below captures the Scope's address and callers keep
    // references to it while nested prefabs add more scopes. Stored by value, they would move when
    // the vector grows.
    scopes_.push_back(std::make_unique<Scope>());
    Scope* s = scopes_.back().get();
    s->file = file;
    s->ctx.file = file;
    // Resolves "Root/Child/Leaf": the part before the first slash names a top-level object of this
    // scope, the rest is looked up below it. Null when nothing matches.
    s->ctx.resolveObject = [s](const std::string& path) -> GameObject* {
      const size_t slash = path.find('/');
      const std::string first = path.substr(0, slash);
      if (s->prefabRoot && first == s->prefabRootName && !s->prefabRoot->destroyed()) {
        if (slash == std::string::npos) return s->prefabRoot;
        Transform* t = s->prefabRoot->transform().find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
      }
      // Roots may share a name. A bare name takes the first one not destroyed; a longer path goes
      // on to the next namesake if the child is missing, so "A/B" finds the second "A" when only
      // that one has a "B".
      for (GameObject* r : s->roots) {
        if (r->name() != first || r->destroyed()) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
      }
      return nullptr;
    };
    return *s;
  }

  GameObject* build(const json& spec, Transform* parent, Scope& scope, const std::string& at, int depth) {
    // `depth` rises by one per prefab entered and not per child. In a scene, 32 prefabs can sit
    // inside one another and the 33rd fails, which ends a prefab that contains itself.
    if (depth > 32) fail(scope, at, "prefabs nest too deeply (a prefab that contains itself?)");
    // Every tree walk of the world recurses per level, so a runaway file stops here rather than the stack.
    struct Level {
      // The destructor lowers the count on return and on a throw alike. Siblings thus start from
      // the same level, and only true nesting adds up; a prefab instance takes two levels, one for
      // its entry and one for the prefab's root.
      int& n;
      ~Level() { --n; }
    } level{++levels_};
    if (levels_ > kMaxLevels)
      fail(scope, at, "objects nest more than " + std::to_string(kMaxLevels) + " levels deep");
    if (!spec.is_object()) fail(scope, at, "expected an object description");
    for (auto& [key, value] : spec.items())
      if (!kObjectKeys.count(key)) fail(scope, at + "/" + key, "unknown object key '" + key + "'");
    GameObject* o = spec.contains("prefab") ? buildPrefabInstance(spec, parent, scope, at, depth)
                                            : buildPlain(spec, parent, scope, at, depth);
    return o;
  }

  // Must follow the last build() call: the deferred work looks objects up by name and would miss
  // those not yet made.
  void finish() {
    for (auto& s : scopes_) {
      for (auto& d : s->ctx.deferred) {
        try {
          d();
        } catch (const LoadError& e) {
          // The failure is reported against the scope that queued the work, so a bad reference
          // inside a prefab names the prefab's file and where it was placed.
          throw scopeError(*s, e.where, e.what());
        }
      }
      s->ctx.deferred.clear();
    }
    if (buildHooks().empty()) return;
    // Hooks see objects whose references are already resolved, parents before their children. The
    // children are collected after the hooks have run on their parent, so one that a hook adds is
    // visited too.
    std::vector<GameObject*> todo(created.begin(), created.end());
    while (!todo.empty()) {
      GameObject* o = todo.back();
      todo.pop_back();
      for (auto& hook : buildHooks()) hook(*o);
      for (Transform* c : o->transform().children()) todo.push_back(&c->gameObject());
    }
  }

  std::vector<GameObject*> created;  // top-level objects made, for clean-up on failure

 private:
  [[noreturn]] static void fail(const Scope& scope, const std::string& where, const std::string& reason) {
    throw scopeError(scope, where, reason);
  }

  // A child joins its parent's scene and stays out of `created`, since clean-up discards whole
  // trees by their root.
  GameObject* newObject(const std::string& name, Transform* parent) {
    GameObject* o = world_.createDormant(name, parent ? parent->gameObject().scene() : scene_);
    if (parent) o->transform().setParent(parent, false);
    else created.push_back(o);
    return o;
  }

  // Touches just the keys that are present. That lets it run twice on a prefab instance: first
  // with the prefab's root, then with the placing entry, which overrides what it names and leaves
  // the rest as the prefab set it.
  void applyCommon(GameObject& o, const json& spec, Scope& scope, const std::string& at) {
    auto str = [&](const char* key) -> std::string {
      if (!spec[key].is_string()) fail(scope, at + "/" + key, std::string("expected a string"));
      return spec[key].get<std::string>();
    };
    if (spec.contains("name")) o.setName(str("name"));
    if (spec.contains("tag")) o.setTag(str("tag"));
    if (spec.contains("layer")) {
      const json& l = spec["layer"];
      // Stays -1 for a value that is neither an integer nor a string, such as 2.5 or true, so the
      // range check below refuses these together with unknown names.
      int index = -1;
      if (l.is_number_integer()) index = l.get<int>();
      else if (l.is_string()) index = Layers::index(l.get<std::string>());
      if (index < 0 || index >= Layers::kCount) fail(scope, at + "/layer", "unknown layer " + l.dump());
      o.setLayer(index);
    }
    if (spec.contains("active")) {
      if (!spec["active"].is_boolean()) fail(scope, at + "/active", "expected a bool");
      o.SetActive(spec["active"].get<bool>());
    }
    FieldContext& c = scope.ctx;
    try {
      if (spec.contains("position")) {
        Vec3 p;
        c.path = at + "/position";
        FieldCodec<Vec3>::read(spec["position"], p, c);
        o.transform().setLocalPosition(p);
      }
      if (spec.contains("rotation")) {
        c.path = at + "/rotation";
        Vec3 e;
        if (spec["rotation"].is_number()) e = {0, 0, spec["rotation"].get<float>()};
        else FieldCodec<Vec3>::read(spec["rotation"], e, c);
        o.transform().setLocalEulerAngles(e);
      }
      if (spec.contains("scale")) {
        c.path = at + "/scale";
        Vec3 s{1, 1, 1};
        // A pair scales x and y and leaves z at 1: [2, 3] gives (2, 3, 1).
        if (spec["scale"].is_array() && spec["scale"].size() == 2) {
          Vec2 s2;
          FieldCodec<Vec2>::read(spec["scale"], s2, c);
          s = {s2.x, s2.y, 1};
        } else {
          FieldCodec<Vec3>::read(spec["scale"], s, c);
        }
        o.transform().setLocalScale(s);
      }
    } catch (const LoadError& e) {
      fail(scope, e.where, e.what());
    }
  }

  // Sets fields by name through the Registry. `fieldScope` is the file the values were written in,
  // which decides where their references resolve and which file an error names. With
  // `skipReserved`, used for component lists, the keys the caller has handled are passed over;
  // without it, used for overrides, "enabled" is applied here and any other key must be a field.
  void setFields(Component& comp, const json& fields, Scope& fieldScope, const std::string& at, bool skipReserved) {
    for (auto& [key, value] : fields.items()) {
      if (skipReserved && (key == "type" || key == "enabled" || key == "comment")) continue;
      if (key == "enabled") {
        if (!value.is_boolean()) fail(fieldScope, at + "/enabled", "expected a bool");
        comp.setEnabled(value.get<bool>());
        continue;
      }
      // Looked up by the component's actual type, so an override that names a base type can still
      // set fields of the derived one.
      auto* reader = Registry::get().findField(comp.typeName(), key);
      if (!reader) fail(fieldScope, at + "/" + key, std::string("unknown field '") + key + "' of " + comp.typeName());
      fieldScope.ctx.path = at + "/" + key;
      try {
        (*reader)(comp, value, fieldScope.ctx);
      } catch (const LoadError& e) {
        fail(fieldScope, e.where, e.what());
      } catch (const json::exception& e) {
        // A reader may meet a value of the wrong JSON type. Unconverted, that exception would pass
        // the BuildError handlers and leave the half-built objects in the world.
        fail(fieldScope, at + "/" + key, e.what());
      }
    }
  }

  GameObject* buildPlain(const json& spec, Transform* parent, Scope& scope, const std::string& at, int depth) {
    // The fallback for an object without a name. A name that is not a string also passes here and
    // is refused by applyCommon.
    std::string name = "GameObject";
    if (spec.contains("name") && spec["name"].is_string()) name = spec["name"].get<std::string>();
    GameObject* o = newObject(name, parent);
    if (!parent) scope.roots.push_back(o);
    applyCommon(*o, spec, scope, at);
    if (spec.contains("components")) {
      const json& list = spec["components"];
      if (!list.is_array()) fail(scope, at + "/components", "expected a list");
      for (size_t i = 0; i < list.size(); ++i) {
        const std::string cat = at + "/components/" + std::to_string(i);
        const json& cs = list[i];
        if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string())
          fail(scope, cat, "expected {\"type\": name, ...}");
        const std::string type = cs["type"].get<std::string>();
        auto comp = Registry::get().create(type);
        if (!comp) fail(scope, cat + "/type", "unknown component type '" + type + "'");
        Component* c = o->addComponent(std::move(comp));
        if (cs.contains("enabled")) {
          if (!cs["enabled"].is_boolean()) fail(scope, cat + "/enabled", "expected a bool");
          c->setEnabled(cs["enabled"].get<bool>());
        }
        setFields(*c, cs, scope, cat, true);
      }
    }
    buildChildren(spec, *o, scope, at, depth);
    return o;
  }

  // `depth` is handed on unchanged, as children do not enter a prefab. Having a parent, they do
  // not become roots of the scope.
  void buildChildren(const json& spec, GameObject& o, Scope& scope, const std::string& at, int depth) {
    if (!spec.contains("children")) return;
    const json& kids = spec["children"];
    if (!kids.is_array()) fail(scope, at + "/children", "expected a list");
    for (size_t i = 0; i < kids.size(); ++i)
      build(kids[i], &o.transform(), scope, at + "/children/" + std::to_string(i), depth);
  }

  // Builds the prefab's root in a scope of its own, then lays the placing entry over it in order:
  // common keys, component overrides, extra children. Overrides can therefore reach the prefab's
  // own children but not those the entry adds.
  GameObject* buildPrefabInstance(const json& spec, Transform* parent, Scope& scope, const std::string& at,
                                  int depth) {
    if (!spec["prefab"].is_string()) fail(scope, at + "/prefab", "expected a prefab name");
    const std::string path = Prefab::pathFor(spec["prefab"].get<std::string>());
    ContentError err;
    auto doc = ContentCache::loadJson(path, &err);
    if (!doc) fail(scope, at + "/prefab", "prefab '" + spec["prefab"].get<std::string>() + "': " + err.message());
    Scope& inner = newScope(path);
    // The chain grows outwards, nearest placement first: "prefabs/Shop.json at /root/children/0,
    // scenes/Town.json at /objects/2".
    inner.placedBy = scope.file + " at " + at + (scope.placedBy.empty() ? "" : ", " + scope.placedBy);
    if (!doc->is_object() || !doc->contains("root")) fail(inner, "", "a prefab needs a \"root\" object");
    GameObject* o = build((*doc)["root"], parent, inner, "/root", depth + 1);
    // The prefab's own references start at its root, also when the instance is nested or renamed.
    inner.prefabRoot = o;
    // Has to be read before applyCommon renames the root. If the prefab calls it "Shop" and the
    // scene "Shop2", the prefab's own "Shop/Door" still resolves.
    inner.prefabRootName = o->name();
    // The placing file sees the instance as one of its roots, under the name it ends up with.
    if (!parent) {
      scope.roots.push_back(o);
    }
    applyCommon(*o, spec, scope, at);
    if (spec.contains("overrides")) {
      const json& ov = spec["overrides"];
      if (!ov.is_object()) fail(scope, at + "/overrides", "expected an object");
      for (auto& [key, fields] : ov.items()) {
        const std::string oat = at + "/overrides/" + key;
        // "Door/Lamp:Light" means the Light of child "Door/Lamp"; plain "Light" means the root's.
        // Splitting at the last colon allows colons in the child path.
        const size_t colon = key.rfind(':');
        const std::string childPath = colon == std::string::npos ? "" : key.substr(0, colon);
        const std::string type = colon == std::string::npos ? key : key.substr(colon + 1);
        GameObject* target = o;
        if (!childPath.empty()) {
          Transform* t = o->transform().find(childPath);
          if (!t) fail(scope, oat, "the prefab has no child '" + childPath + "'");
          target = &t->gameObject();
        }
        Component* comp = nullptr;
        // The first component that is of the named type, in the object's order, takes the
        // override.
        for (auto& c : target->components())
          if (Registry::get().isA(c->typeName(), type)) {
            comp = c.get();
            break;
          }
        if (!comp) fail(scope, oat, "'" + target->name() + "' has no component " + type);
        if (!fields.is_object()) fail(scope, oat, "expected an object of field values");
        // Passes the placing scope and not `inner`: references written in an override name objects
        // of the file that contains it.
        setFields(*comp, fields, scope, oat, false);
      }
    }
    buildChildren(spec, *o, scope, at, depth);
    return o;
  }

  static constexpr int kMaxLevels = 100;
  World& world_;
  Scene* scene_;
  std::vector<std::unique_ptr<Scope>> scopes_;
  int levels_ = 0;  // how deep the object being built sits, counting through prefabs
};

// Discards the trees built so far, skipping those already destroyed, so a failed build leaves none
// of them behind. It returns false for callers to pass on; with `log` off the failure is told
// through `error` alone.
bool reportFailure(World& world, Builder& b, const BuildError& e, ContentError* error, bool log = true) {
  for (GameObject* o : b.created)
    if (!o->destroyed()) world.discardDormant(*o);
  ContentError ce{e.file, e.where, e.reason};
  if (log) logError("content error: ", ce.message());
  if (error) *error = ce;
  return false;
}

}  // namespace

bool buildSceneJson(World& world, Scene& scene, const json& doc, const std::string& fileName, ContentError* error) {
  return detail::buildSceneJson(world, scene, doc, fileName, error, true);
}

// Builds the scene's objects and leaves them dormant; making them live is up to the caller. With
// `logErrors` false a caller can try a document quietly.
bool detail::buildSceneJson(World& world, Scene& scene, const json& doc, const std::string& fileName,
                            ContentError* error, bool logErrors) {
  Builder b(world, &scene);
  try {
    Scope& scope = b.newScope(fileName);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      throw BuildError{fileName, "", "a scene needs an \"objects\" list"};
    const json& list = doc["objects"];
    for (size_t i = 0; i < list.size(); ++i) b.build(list[i], nullptr, scope, "/objects/" + std::to_string(i), 0);
    // Inside the try because a reference that cannot be resolved fails the scene just like a bad
    // object.
    b.finish();
  } catch (const BuildError& e) {
    return reportFailure(world, b, e, error, logErrors);
  }
  return true;
}

bool buildSceneFile(World& world, Scene& scene, const std::string& relativePath, ContentError* error) {
  // A local error, so the reason can be logged even when the caller passed no `error`.
  ContentError err;
  auto doc = ContentCache::loadJson(relativePath, &err);
  if (!doc) {
    logError("content error: ", err.message());
    if (error) *error = err;
    return false;
  }
  return buildSceneJson(world, scene, *doc, relativePath, error);
}

namespace {
// The parent comes first, so the given position and angles are applied to the object as attached.
void place(GameObject& o, Vec3 position, Vec3 euler, Transform* parent) {
  if (parent) o.transform().setParent(parent, false);
  o.transform().setPosition(position);
  o.transform().setEulerAngles(euler);
}
}  // namespace

// The given position and angles replace those of the prefab's root, while its scale stays. Without
// a parent the object goes to the active scene. Any failure is logged and gives null.
GameObject* Instantiate(const Prefab& prefab, Vec3 position, Vec3 eulerAngles, Transform* parent) {
  World& world = World::current();
  if (!prefab.valid()) {
    logError("Instantiate: no prefab given");
    return nullptr;
  }
  ContentError err;
  auto doc = ContentCache::loadJson(prefab.path, &err);
  if (!doc) {
    logError("content error: ", err.message());
    return nullptr;
  }
  Scene* scene = parent ? parent->gameObject().scene() : world.activeScene();
  Builder b(world, scene);
  GameObject* root = nullptr;
  try {
    if (!doc->is_object() || !doc->contains("root")) throw BuildError{prefab.path, "", "a prefab needs a \"root\" object"};
    Scope& scope = b.newScope(prefab.path);
    // Built without its parent, which keeps a live parent untouched until the build has succeeded
    // and puts the root in `created` for clean-up.
    root = b.build((*doc)["root"], nullptr, scope, "/root", 0);
    b.finish();
  } catch (const BuildError& e) {
    reportFailure(world, b, e, nullptr);
    return nullptr;
  }
  place(*root, position, eulerAngles, parent);
  // Last, so the object is complete, placed and attached before it goes live.
  world.goLive(*root);
  return root;
}

GameObject* Instantiate(const std::string& prefabName, Vec3 position, Vec3 eulerAngles, Transform* parent) {
  return Instantiate(Prefab{Prefab::pathFor(prefabName)}, position, eulerAngles, parent);
}

namespace {
// Copies the tree object by object, noting each original's counterpart for the references.
GameObject* cloneTree(World& world, GameObject& src, Scene* scene, Transform* parent, CloneMap& map, bool& ok) {
  GameObject* o = world.createDormant(src.name(), scene);
  if (parent) o->transform().setParent(parent, false);
  map.objects[&src] = o;
  o->setTag(src.tag());
  o->setLayer(src.layer());
  o->SetActive(src.activeSelf());
  o->transform().setLocalPosition(src.transform().localPosition());
  o->transform().setLocalEulerAngles(src.transform().localEulerAngles());
  o->transform().setLocalScale(src.transform().localScale());
  for (auto& c : src.components()) {
    const TypeInfo* t = Registry::get().find(c->typeName());
    // Records the failure but carries on, so one attempt logs all the components that cannot be
    // copied. The caller then discards the partial tree.
    if (!t || !t->clone) {
      logError("Instantiate: component ", c->typeName(), " of '", src.name(), "' cannot be copied");
      ok = false;
      continue;
    }
    map.components[c.get()] = o->addComponent(t->clone(*c));
  }
  for (Transform* child : src.transform().children())
    cloneTree(world, child->gameObject(), scene, &o->transform(), map, ok);
  return o;
}
}  // namespace

GameObject* Instantiate(GameObject& original, Vec3 position, Vec3 eulerAngles, Transform* parent) {
  World& world = World::current();
  Scene* scene = parent ? parent->gameObject().scene() : world.activeScene();
  bool ok = true;
  CloneMap map;
  // `parent` may lie inside `original`. Attaching the copy only after the walk keeps the walk from
  // meeting its own copy as a child.
  GameObject* root = cloneTree(world, original, scene, nullptr, map, ok);
  if (!ok) {
    world.discardDormant(*root);
    return nullptr;
  }
  // As a prefab's references resolve to its own instance, the copy's point into the copy once it all exists.
  for (auto& [from, copy] : map.components) Registry::get().remapRefs(*copy, map);
  // A copy of "Slime" is called "Slime(Clone)" and its children keep their names. Instances made
  // from a prefab keep the root's own name.
  root->setName(original.name() + "(Clone)");
  place(*root, position, eulerAngles, parent);
  world.goLive(*root);
  return root;
}

namespace {
bool isTiledMapPath(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".tmj") == 0;
}
}  // namespace

// Layer names come first, then the build list. The world gets its list and loader only after all
// checks pass, so on failure both stay as they were, though layers may already be defined.
bool installContent(World& world, ContentError* error) {
  ContentError err;
  auto fail = [&](ContentError e) {
    logError("content error: ", e.message());
    if (error) *error = e;
    return false;
  };
  // The layer names are optional; a file that is there but unusable stops the game like a bad build list.
  const std::string layersFile = "settings/layers.json";
  const auto layersPath = Paths::content(layersFile);
  if (layersPath && std::filesystem::exists(*layersPath)) {
    auto layers = ContentCache::loadJson(layersFile, &err);
    if (!layers) return fail(err);
    if (!layers->is_object() || !layers->contains("layers") || !(*layers)["layers"].is_object())
      return fail({layersFile, "/layers", "expected an object of layer index: name"});
    for (auto& [index, name] : (*layers)["layers"].items()) {
      int i = -1;
      try {
        i = std::stoi(index);
      } catch (...) {
      }
      if (!name.is_string() || !Layers::define(i, name.get<std::string>()))
        return fail({layersFile, "/layers/" + index, "bad layer entry"});
    }
    // Checked after the definitions above, so a pair may use names this same file introduces.
    if (layers->contains("ignore")) {
      const json& ignore = (*layers)["ignore"];
      if (!ignore.is_array()) return fail({layersFile, "/ignore", "expected a list of [layer, layer] pairs"});
      for (size_t i = 0; i < ignore.size(); ++i)
        if (!ignore[i].is_array() || ignore[i].size() != 2 || !ignore[i][0].is_string() || !ignore[i][1].is_string() ||
            Layers::index(ignore[i][0].get<std::string>()) < 0 || Layers::index(ignore[i][1].get<std::string>()) < 0)
          return fail({layersFile, "/ignore/" + std::to_string(i), "expected a pair of layer names"});
    }
  }
  auto doc = ContentCache::loadJson("scenes/build.json", &err);
  if (!doc) return fail(err);
  // contains() is false for a document that is not an object, so a bare list is refused here too.
  if (!doc->contains("scenes") || !(*doc)["scenes"].is_array() || (*doc)["scenes"].empty())
    return fail({"scenes/build.json", "/scenes", "expected a non-empty list of scene names"});
  std::vector<SceneInfo> list;
  for (auto& s : (*doc)["scenes"]) {
    if (!s.is_string()) return fail({"scenes/build.json", "/scenes", "scene names must be strings"});
    const std::string entry = s.get<std::string>();
    // A Tiled map is listed by its path and named after its file: "levels/Level_1_1.tmj" is "Level_1_1".
    if (isTiledMapPath(entry)) list.push_back({std::filesystem::path(entry).stem().string(), entry});
    else list.push_back({entry, "scenes/" + entry + ".json"});
  }
  world.setBuildList(std::move(list));
  // Picks the builder by extension at load time, so maps and JSON scenes can mix in one list.
  world.setSceneFileLoader([](World& w, Scene& s, const std::string& path) {
    return isTiledMapPath(path) ? buildTiledLevel(w, s, path) : buildSceneFile(w, s, path);
  });
  return true;
}

// Appends a scene to the build list and returns its index, or -1 when the path leaves the content
// folder or is no regular file. "Test" means "scenes/Test.json"; a name with a slash or a known
// extension is used as it stands. Existing indices do not shift, and adding the same scene twice
// gives two entries.
int addUnlistedScene(World& world, const std::string& nameOrPath) {
  const bool isPath = nameOrPath.find('/') != std::string::npos;
  const bool named = isTiledMapPath(nameOrPath) || (nameOrPath.size() > 5 && nameOrPath.ends_with(".json"));
  const std::string path = isPath || named ? nameOrPath : "scenes/" + nameOrPath + ".json";
  const auto file = Paths::content(path);
  // With an error code, a failing file check counts as "not a file" instead of throwing.
  std::error_code ec;
  if (!file || !std::filesystem::is_regular_file(*file, ec)) return -1;
  std::vector<SceneInfo> list = world.buildList();
  list.push_back({std::filesystem::path(path).stem().string(), path});
  world.setBuildList(std::move(list));
  return static_cast<int>(world.buildList().size()) - 1;
}

}  // namespace leap
