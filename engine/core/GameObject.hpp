#pragma once
// Scene objects and their transforms.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class Scene;
class GameObject;

// Position, rotation and scale relative to the parent. Rotation is Euler degrees: z turns in the plane; a y of
// 180 is the half turn about the vertical axis that mirrors the object and its child points (a sprite facing left).
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int i) const { return children_.at(static_cast<size_t>(i)); }
  // The child with this name, or a descendant by path "a/b/c"; null when none.
  Transform* find(const std::string& path) const;
  Transform& root();

  // Reparents; with keepWorld the world position, turn and scale stay. A null parent makes it a root.
  // An object cannot become its own descendant's child (refused, logged).
  void setParent(Transform* parent, bool keepWorld = true);

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Vec3 localEulerAngles() const { return localEuler_; }
  void setLocalEulerAngles(Vec3 e);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);

  Vec3 position() const;
  void setPosition(Vec3 p);
  // World Euler angles: y is 0 or 180 (mirrored), z the world angle in the plane.
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 e);
  Vec3 lossyScale() const;
  // True when the object is drawn mirrored (an odd number of half turns about y up the tree).
  bool mirrored() const;
  // World angle in the plane, degrees.
  float angle() const;

  // The object's right and up directions in the world.
  Vec2 right() const;
  Vec2 up() const;
  // Local point → world point and back.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  void translate(Vec3 delta) { setPosition(position() + delta); }

  // Bumped whenever this transform or an ancestor moves; physics uses it to see script moves.
  uint64_t version() const { return version_; }
  // Physics marks the transforms that carry its shapes; moves of marked transforms are counted, so it can
  // tell that none of them moved since it last looked.
  void markWatched() { watched_ = true; }
  bool watched() const { return watched_; }
  static uint64_t watchedMoves() { return watchedMoves_; }

 private:
  friend class GameObject;
  friend class World;
  void touch();
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
  uint64_t version_ = 0;
  bool watched_ = false;
  static inline uint64_t watchedMoves_ = 0;
};

class GameObject {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) {
    layer_ = l;
    ++layerChanges_;
  }
  // Counts setLayer calls on any object.
  static uint64_t layerChanges() { return layerChanges_; }
  // Counts changes on any object to what look-ups by type see: objects made, parented, activated or destroyed,
  // components added, enabled, disabled or destroyed. Caches of such look-ups hold while it stands still.
  static uint64_t hierarchyChanges() { return hierarchyChanges_; }
  static void hierarchyChanged() { ++hierarchyChanges_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Activates or deactivates; the callbacks of the object and its children run at once.
  void SetActive(bool active);

  // Adds a component; on an active object it wakes and enables at once.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* addComponent(std::unique_ptr<Component> component);
  // Adds a component created from its registered type name; null (logged) when the name is unknown.
  Component* addComponentByName(const std::string& typeName);

  template <typename T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) return t;
    return nullptr;
  }
  template <typename T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) out.push_back(t);
    return out;
  }
  // Self first, then children depth-first; inactive objects only with includeInactive.
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (auto* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  // Self first, then each parent up to the root.
  template <typename T> T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // A new value, never used by another object, each time a component joins or leaves; lets systems keep
  // facts about an object's components between steps.
  uint64_t componentsStamp() const { return componentsStamp_; }
  // The last stamp handed out: unchanged means no object's components changed.
  static uint64_t componentsEpoch() { return lastComponentsStamp_; }

  bool destroyed() const { return !token_->alive; }
  bool pendingDestroy() const { return pendingDestroy_; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  uint64_t id() const { return id_; }
  // Part of a world and past creation: its callbacks run.
  bool live() const { return live_; }

  // The first active object with this name / tag in the loaded scenes; null when none.
  static GameObject* Find(const std::string& name);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

 private:
  friend class World;
  friend class Transform;
  void componentsChanged();
  template <typename T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children()) c->gameObject().collectInChildren<T>(out, includeInactive);
  }

  std::shared_ptr<LifeToken> token_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool pendingDestroy_ = false;
  bool live_ = false;  // in a world and past its creation (callbacks may run)
  uint64_t id_ = 0;
  Scene* scene_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t componentsStamp_ = 0;
  static inline uint64_t lastComponentsStamp_ = 0;
  static inline uint64_t layerChanges_ = 0;
  static inline uint64_t hierarchyChanges_ = 0;
};

template <typename T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool inc) const {
  return object_->GetComponentInChildren<T>(inc);
}
template <typename T> T* Component::GetComponentInParent() const { return object_->GetComponentInParent<T>(); }
template <typename T> std::vector<T*> Component::GetComponents() const { return object_->GetComponents<T>(); }

}  // namespace leap
