#pragma once
// The registry of component types: how content names them, sets their fields and calls their methods.
//
//   LEAP_REGISTER(Player) {
//     r.field("speed", &Player::speed);
//     r.method("Jump", &Player::Jump);
//   }
//
// Scene files, button bindings, animation events and Invoke reach components only through these names.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

using json = nlohmann::json;

// The argument of a bound method call.
using MethodArg = std::variant<std::monostate, int, float, std::string, Ref<GameObject>, Ref<Component>>;

// A problem in a content file at a place in it.
struct LoadError : std::runtime_error {
  LoadError(std::string where_, const std::string& reason) : std::runtime_error(reason), where(std::move(where_)) {}
  std::string where;  // JSON path or object name
};

// What a field reader needs from the file being loaded.
struct FieldContext {
  std::string file;
  std::string path;  // JSON path of the value being read
  // Finds an object of this file by its path ("Root/Child"); null when none.
  std::function<GameObject*(const std::string&)> resolveObject;
  // Work that must wait until every object of the file exists (references). May throw LoadError.
  std::vector<std::function<void()>> deferred;
  [[noreturn]] void fail(const std::string& reason) const { throw LoadError(path, reason); }
};

// Reads a value of type T from JSON; specialise for new field types. A codec of a type that refers to objects
// also has `static void remap(T&, const CloneMap&)`, which points a copied component's value into its copy.
template <typename T, typename Enable = void>
struct FieldCodec;

// A copied tree: each object and component of the original and its counterpart in the copy.
struct CloneMap {
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  // The counterpart in the copy; the target itself when it lies outside the copied tree.
  GameObject* object(GameObject* o) const {
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
  }
  Component* component(Component* c) const {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }
};

template <typename M>
concept RemapsRefs = requires(M& v, const CloneMap& m) { FieldCodec<M>::remap(v, m); };

struct MethodInfo {
  std::function<void(Component&, const MethodArg&)> call;
  bool takesArg = false;
};

struct TypeInfo {
  std::string name;
  std::string baseName;  // registered base type whose fields and methods this type also has
  std::function<std::unique_ptr<Component>()> create;                    // null for abstract types
  std::function<std::unique_ptr<Component>(const Component&)> clone;     // null when not copyable
  std::map<std::string, std::function<void(Component&, const json&, FieldContext&)>> fields;
  // Per field that may refer to objects: points a copied component's value into its copied tree.
  std::map<std::string, std::function<void(Component&, const CloneMap&)>> remaps;
  std::map<std::string, MethodInfo> methods;
};

class Registry {
 public:
  static Registry& get();
  // The type with this name, or null.
  const TypeInfo* find(const std::string& name) const;
  // A field reader of the type or its bases, or null.
  const std::function<void(Component&, const json&, FieldContext&)>* findField(const std::string& type,
                                                                               const std::string& field) const;
  const MethodInfo* findMethod(const std::string& type, const std::string& method) const;
  // Points the registered reference fields of a copied component (its type's and its bases') at their
  // counterparts in the copied tree; references outside the tree stay.
  void remapRefs(Component& copy, const CloneMap& map) const;
  // True when `type` is `ancestor` or registered as deriving from it.
  bool isA(const std::string& type, const std::string& ancestor) const;
  // Calls a registered method by name on a component; false (logged) when it has no such method.
  bool call(Component& target, const std::string& method, const MethodArg& arg = {}) const;
  std::unique_ptr<Component> create(const std::string& name) const;
  TypeInfo& add(const std::string& name);
  std::vector<std::string> typeNames() const;

 private:
  std::map<std::string, TypeInfo> types_;
};

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // The registered base whose fields and methods T inherits.
  void base(const std::string& baseName) { info_.baseName = baseName; }

  template <typename M>
  void field(const std::string& name, M T::*member) {
    info_.fields[name] = [member](Component& c, const json& j, FieldContext& ctx) {
      FieldCodec<M>::read(j, static_cast<T&>(c).*member, ctx);
    };
    if constexpr (RemapsRefs<M>) {
      info_.remaps[name] = [member](Component& c, const CloneMap& m) {
        FieldCodec<M>::remap(static_cast<T&>(c).*member, m);
      };
    }
  }
  // A field of type M reached through `access` (a value inside a member): read, and remapped in copies, like a
  // member field.
  template <typename M, typename Access>
  void fieldAt(const std::string& name, Access access) {
    info_.fields[name] = [access](Component& c, const json& j, FieldContext& ctx) {
      M& value = access(static_cast<T&>(c));
      FieldCodec<M>::read(j, value, ctx);
    };
    if constexpr (RemapsRefs<M>) {
      info_.remaps[name] = [access](Component& c, const CloneMap& m) {
        M& value = access(static_cast<T&>(c));
        FieldCodec<M>::remap(value, m);
      };
    }
  }
  // A field with a custom reader (its value is not remapped when the component is copied).
  void field(const std::string& name, std::function<void(T&, const json&, FieldContext&)> reader) {
    info_.fields[name] = [reader](Component& c, const json& j, FieldContext& ctx) { reader(static_cast<T&>(c), j, ctx); };
  }

  void method(const std::string& name, void (T::*fn)()) {
    info_.methods[name] = {[fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }, false};
  }
  void method(const std::string& name, void (T::*fn)(int)) {
    info_.methods[name] = {[fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(argInt(a)); }, true};
  }
  void method(const std::string& name, void (T::*fn)(bool)) {
    info_.methods[name] = {[fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(argInt(a) != 0); }, true};
  }
  void method(const std::string& name, void (T::*fn)(float)) {
    info_.methods[name] = {[fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(argFloat(a)); }, true};
  }
  void method(const std::string& name, void (T::*fn)(const std::string&)) {
    info_.methods[name] = {[fn](Component& c, const MethodArg& a) {
                             (static_cast<T&>(c).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a)
                                                                                             : std::string());
                           },
                           true};
  }
  void method(const std::string& name, void (T::*fn)(GameObject*)) {
    info_.methods[name] = {[fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(argObject(a)); }, true};
  }
  // A method made of a call on the component (one handler per table row, say).
  void methodCall(const std::string& name, std::function<void(T&)> fn) {
    info_.methods[name] = {[fn](Component& c, const MethodArg&) { fn(static_cast<T&>(c)); }, false};
  }
  // A routine method: calling it by name starts it as a routine named after the method.
  void method(const std::string& name, Routine (T::*fn)()) {
    info_.methods[name] = {[fn, name](Component& c, const MethodArg&) {
                             c.StartCoroutine(name, (static_cast<T&>(c).*fn)());
                           },
                           false};
  }

  static int argInt(const MethodArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    return 0;
  }
  static float argFloat(const MethodArg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    return 0;
  }
  static GameObject* argObject(const MethodArg& a) {
    if (auto* o = std::get_if<Ref<GameObject>>(&a)) return o->get();
    if (auto* c = std::get_if<Ref<Component>>(&a)) return *c ? &(*c)->gameObject() : nullptr;
    return nullptr;
  }

 private:
  TypeInfo& info_;
};

template <typename T>
void registerType(const std::string& name, void (*describe)(TypeBuilder<T>&)) {
  TypeInfo& info = Registry::get().add(name);
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>) {
    info.clone = [](const Component& c) { return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c))); };
  }
  TypeBuilder<T> builder(info);
  describe(builder);
}

#define LEAP_REGISTER(Type)                                                                         \
  static void leapDescribe_##Type(::leap::TypeBuilder<Type>& r);                                    \
  [[maybe_unused]] static const bool leapRegistered_##Type =                                        \
      (::leap::registerType<Type>(#Type, &leapDescribe_##Type), true);                              \
  static void leapDescribe_##Type([[maybe_unused]] ::leap::TypeBuilder<Type>& r)

// A method call bound in content: a button's click, an event of a panel.
struct MethodBinding {
  Ref<Component> target;
  std::string method;
  MethodArg arg;
  // Calls it; false when the target is gone or lacks the method.
  bool invoke() const;
};

// ---- field readers for the common types ----

// Whether a JSON integer fits a field of type T (a number that does not is refused, never wrapped round).
template <typename T>
bool integerFits(const json& j) {
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
  const int64_t n = j.get<int64_t>();
  if constexpr (std::is_unsigned_v<T>) return n >= 0 && static_cast<uint64_t>(n) <= std::numeric_limits<T>::max();
  else return n >= static_cast<int64_t>(std::numeric_limits<T>::min()) && n <= static_cast<int64_t>(std::numeric_limits<T>::max());
}
// Whether a JSON number is finite in type T (a double past a float's range would turn into infinity).
template <typename T>
bool numberFits(const json& j) {
  const double d = j.get<double>();
  return std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max());
}

template <> struct FieldCodec<bool> {
  static void read(const json& j, bool& v, FieldContext& c) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<int>() != 0;
    else c.fail("expected a bool");
  }
};
template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void read(const json& j, T& v, FieldContext& c) {
    if (!j.is_number_integer()) c.fail("expected an integer");
    if (!integerFits<T>(j)) c.fail("number out of range");
    v = j.get<T>();
  }
};
template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void read(const json& j, T& v, FieldContext& c) {
    if (!j.is_number()) c.fail("expected a number");
    if (!numberFits<T>(j)) c.fail("number out of range");
    v = j.get<T>();
  }
};
template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void read(const json& j, T& v, FieldContext& c) {
    if (!j.is_number_integer()) c.fail("expected an enumeration number");
    if (!integerFits<int>(j)) c.fail("number out of range");
    v = static_cast<T>(j.get<int>());
  }
};
template <> struct FieldCodec<std::string> {
  static void read(const json& j, std::string& v, FieldContext& c) {
    if (!j.is_string()) c.fail("expected a string");
    v = j.get<std::string>();
  }
};
template <> struct FieldCodec<Vec2> {
  static void read(const json& j, Vec2& v, FieldContext& c);
};
template <> struct FieldCodec<Vec3> {
  static void read(const json& j, Vec3& v, FieldContext& c);
};
template <> struct FieldCodec<Color> {
  static void read(const json& j, Color& v, FieldContext& c);
};
template <typename T> struct FieldCodec<std::vector<T>> {
  static void read(const json& j, std::vector<T>& v, FieldContext& c) {
    if (!j.is_array()) c.fail("expected a list");
    v.clear();
    v.resize(j.size());
    const std::string base = c.path;
    for (size_t i = 0; i < j.size(); ++i) {
      c.path = base + "[" + std::to_string(i) + "]";
      FieldCodec<T>::read(j[i], v[i], c);
    }
    c.path = base;
  }
  static void remap(std::vector<T>& v, const CloneMap& m)
    requires RemapsRefs<T>
  {
    for (T& e : v) FieldCodec<T>::remap(e, m);
  }
};

// Objects are referenced by path in the same file: "Level/Hero" or {"ref": "Level/Hero"}.
std::string refPath(const json& j, FieldContext& c);

template <> struct FieldCodec<Ref<GameObject>> {
  static void read(const json& j, Ref<GameObject>& v, FieldContext& c) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    std::string path = refPath(j, c);
    std::string where = c.path;
    auto resolve = c.resolveObject;
    c.deferred.push_back([&v, path, where, resolve] {
      GameObject* o = resolve(path);
      if (!o) throw LoadError(where, "dangling reference to object '" + path + "'");
      v = Ref<GameObject>(o);
    });
  }
  static void remap(Ref<GameObject>& v, const CloneMap& m) {
    if (GameObject* o = v.get()) v = Ref<GameObject>(m.object(o));
  }
};

// Components are referenced by the path of their object (the first component of the field's type there),
// or {"ref": path, "component": "Type"}.
template <typename T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void read(const json& j, Ref<T>& v, FieldContext& c) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    std::string path = refPath(j, c);
    std::string type = (j.is_object() && j.contains("component") && j["component"].is_string())
                           ? j["component"].get<std::string>()
                           : std::string();
    std::string where = c.path;
    auto resolve = c.resolveObject;
    c.deferred.push_back([&v, path, type, where, resolve] {
      GameObject* o = resolve(path);
      if (!o) throw LoadError(where, "dangling reference to object '" + path + "'");
      for (auto& comp : o->components()) {
        T* t = dynamic_cast<T*>(comp.get());
        if (t && (type.empty() || Registry::get().isA(comp->typeName(), type))) {
          v = Ref<T>(t);
          return;
        }
      }
      throw LoadError(where, "object '" + path + "' has no component " + (type.empty() ? "of the field's type" : type));
    });
  }
  static void remap(Ref<T>& v, const CloneMap& m) {
    if (T* t = v.get()) v = Ref<T>(dynamic_cast<T*>(m.component(t)));
  }
};

template <> struct FieldCodec<MethodBinding> {
  static void read(const json& j, MethodBinding& v, FieldContext& c);
  static void remap(MethodBinding& v, const CloneMap& m);
};

}  // namespace leap
