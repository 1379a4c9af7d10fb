/*
 * Finds registered component types by name, creates and calls them, and turns JSON into field
 * values. Lookups start at the component's own type and follow `baseName` until it is empty or
 * names an unregistered type, so a type's own entry wins over an inherited one. The readers fill
 * plain values at once, while a MethodBinding gets its target only when the deferred work in
 * FieldContext runs. A reader rejects bad input through `FieldContext::fail`, which throws
 * LoadError.
 */
#include "engine/core/Registry.hpp"

#include <cstdlib>

#include "engine/core/Log.hpp"

namespace leap {

// A function-local static is built on first use, so the static initialisers made by LEAP_REGISTER
// can register types whatever order the source files are initialised in.
Registry& Registry::get() {
  static Registry r;
  return r;
}

const TypeInfo* Registry::find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

// Adding a name twice returns the same entry with its earlier contents. Map entries do not move on
// later insertions, so the TypeInfo reference a TypeBuilder holds stays valid.
TypeInfo& Registry::add(const std::string& name) {
  TypeInfo& t = types_[name];
  t.name = name;
  return t;
}

const std::function<void(Component&, const json&, FieldContext&)>* Registry::findField(const std::string& type,
                                                                                     const std::string& field) const {
  for (const TypeInfo* t = find(type); t; t = t->baseName.empty() ? nullptr : find(t->baseName)) {
    auto it = t->fields.find(field);
    if (it != t->fields.end()) return &it->second;
  }
  return nullptr;
}

const MethodInfo* Registry::findMethod(const std::string& type, const std::string& method) const {
  for (const TypeInfo* t = find(type); t; t = t->baseName.empty() ? nullptr : find(t->baseName)) {
    auto it = t->methods.find(method);
    if (it != t->methods.end()) return &it->second;
  }
  return nullptr;
}

// Unlike the lookups, this does not stop at a first match: the remaps of each level of the chain
// run, because a copy also carries the reference fields of its bases.
void Registry::remapRefs(Component& copy, const CloneMap& map) const {
  for (const TypeInfo* t = find(copy.typeName()); t; t = t->baseName.empty() ? nullptr : find(t->baseName))
    for (auto& [name, remap] : t->remaps) remap(copy, map);
}

bool Registry::isA(const std::string& type, const std::string& ancestor) const {
  for (const TypeInfo* t = find(type); t; t = t->baseName.empty() ? nullptr : find(t->baseName))
    if (t->name == ancestor) return true;
  // Reached when the chain holds no match; an unregistered type still counts as itself.
  return type == ancestor;
}

bool Registry::call(Component& target, const std::string& method, const MethodArg& arg) const {
  const MethodInfo* m = findMethod(target.typeName(), method);
  if (!m) {
    logError(target.typeName(), " has no method '", method, "'");
    return false;
  }
  try {
    m->call(target, arg);
  } catch (const std::exception& e) {
    // A method that throws still counts as called: the error is logged and the result is true, so
    // false means only that the name was not found.
    logError(target.typeName(), ".", method, " failed: ", e.what());
  }
  return true;
}

std::unique_ptr<Component> Registry::create(const std::string& name) const {
  const TypeInfo* t = find(name);
  if (!t || !t->create) return nullptr;
  return t->create();
}

std::vector<std::string> Registry::typeNames() const {
  std::vector<std::string> out;
  for (auto& [name, info] : types_) out.push_back(name);
  return out;
}

bool MethodBinding::invoke() const {
  Component* c = target.get();
  if (!c) return false;
  return Registry::get().call(*c, method, arg);
}

// ---------------- field readers ----------------

namespace {
// The type test must come first, since numberFits converts the value. As an example, 1e39 is above
// the largest float, about 3.4e38, and is refused.
float number(const json& j, FieldContext& c) {
  if (!j.is_number()) c.fail("expected a number");
  if (!numberFits<float>(j)) c.fail("number out of range");
  return j.get<float>();
}
}  // namespace

void FieldCodec<Vec2>::read(const json& j, Vec2& v, FieldContext& c) {
  if (j.is_array() && j.size() == 2) v = {number(j[0], c), number(j[1], c)};
  else if (j.is_object() && j.contains("x") && j.contains("y")) v = {number(j["x"], c), number(j["y"], c)};
  else c.fail("expected [x, y]");
}

void FieldCodec<Vec3>::read(const json& j, Vec3& v, FieldContext& c) {
  if (j.is_array() && (j.size() == 2 || j.size() == 3))
    v = {number(j[0], c), number(j[1], c), j.size() == 3 ? number(j[2], c) : 0.0f};
  else if (j.is_object() && j.contains("x") && j.contains("y"))
    v = {number(j["x"], c), number(j["y"], c), j.contains("z") ? number(j["z"], c) : 0.0f};
  else c.fail("expected [x, y] or [x, y, z]");
}

void FieldCodec<Color>::read(const json& j, Color& v, FieldContext& c) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // The length is tested before `s[0]` is read, and the digit search starts at 1 to skip the
    // '#'. Without that search strtol would stop at a bad character and quietly yield a wrong
    // channel.
    const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                    s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) c.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    // Scales two hex digits from 0-255 to 0-1: "#ff8000" gives 1, 128/255 (about 0.502) and 0,
    // with alpha 1 because no fourth pair is given.
    auto byte = [&](size_t at) { return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f; };
    v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
  } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // List entries are taken as they stand, not divided by 255.
    v = {number(j[0], c), number(j[1], c), number(j[2], c), j.size() == 4 ? number(j[3], c) : 1.0f};
  } else {
    c.fail("expected a colour");
  }
}

std::string refPath(const json& j, FieldContext& c) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_object() && j.contains("ref") && j["ref"].is_string()) return j["ref"].get<std::string>();
  c.fail("expected a reference (an object path)");
}

void FieldCodec<MethodBinding>::read(const json& j, MethodBinding& v, FieldContext& c) {
  if (!j.is_object() || !j.contains("target") || !j.contains("method") || !j["method"].is_string())
    c.fail("expected {\"target\": path, \"method\": name}");
  // A null target is refused here, unlike in a plain reference field, where null clears the
  // handle.
  const std::string path = refPath(j["target"], c);
  const std::string type = j.contains("component") && j["component"].is_string() ? j["component"].get<std::string>() : "";
  v.method = j["method"].get<std::string>();
  if (j.contains("arg")) {
    const json& a = j["arg"];
    // Integers are tested before `is_number`, which holds for them too; in the other order 3 would
    // be stored as a float.
    if (a.is_number_integer()) v.arg = a.get<int>();
    else if (a.is_number()) v.arg = a.get<float>();
    else if (a.is_boolean()) v.arg = a.get<bool>() ? 1 : 0;
    else if (a.is_string()) v.arg = a.get<std::string>();
    else if (a.is_object() && a.contains("ref")) {
      const std::string argPath = refPath(a, c);
      const std::string where = c.path;
      auto resolve = c.resolveObject;
      // The object may not exist yet, so the lookup waits. The closure keeps the address of `v`,
      // which must therefore stay in place until the deferred work has run; the path is copied
      // because `c.path` changes as reading goes on.
      c.deferred.push_back([&v, argPath, where, resolve] {
        GameObject* o = resolve(argPath);
        if (!o) throw LoadError(where, "dangling reference to object '" + argPath + "'");
        v.arg = Ref<GameObject>(o);
      });
    } else c.fail("unsupported argument");
  }
  const std::string where = c.path;
  auto resolve = c.resolveObject;
  c.deferred.push_back([&v, path, type, where, resolve] {
    GameObject* o = resolve(path);
    if (!o) throw LoadError(where, "dangling reference to object '" + path + "'");
    for (auto& comp : o->components()) {
      // The first component in the object's order that passes both tests wins, so "component" is
      // needed to pick a later one with the same method name. A derived type satisfies it too.
      if (!type.empty() && !Registry::get().isA(comp->typeName(), type)) continue;
      if (Registry::get().findMethod(comp->typeName(), v.method)) {
        v.target = Ref<Component>(comp.get());
        return;
      }
    }
    throw LoadError(where, "no component on '" + path + "' has a method '" + v.method + "'");
  });
}

void FieldCodec<MethodBinding>::remap(MethodBinding& v, const CloneMap& m) {
  FieldCodec<Ref<Component>>::remap(v.target, m);
  // The argument can hold a reference as well; get_if gives null for the other alternatives, which
  // need no remapping.
  if (auto* o = std::get_if<Ref<GameObject>>(&v.arg)) FieldCodec<Ref<GameObject>>::remap(*o, m);
  if (auto* c = std::get_if<Ref<Component>>(&v.arg)) FieldCodec<Ref<Component>>::remap(*c, m);
}

}  // namespace leap
