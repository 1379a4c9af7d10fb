#pragma once
// Behaviour components: what the runtime calls on a scene object, and what a component may ask of the runtime.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"

namespace leap {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

// Declares a component's registered type name; put it in the public part of every concrete component.
#define LEAP_COMPONENT(Type)                                        \
 public:                                                            \
  static constexpr const char* kTypeName = #Type;                   \
  const char* typeName() const override { return kTypeName; }

class Component {
 public:
  Component() : token_(std::make_shared<LifeToken>()) {}
  // Copies only settings; the copy is a new, unattached component.
  Component(const Component& other) : token_(std::make_shared<LifeToken>()), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  virtual const char* typeName() const = 0;

  // --- runtime callbacks; override what the component needs ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerStay2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  // Enables or disables the component; OnEnable/OnDisable run at once when the object is active.
  void setEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool destroyed() const { return !token_->alive; }

  template <typename T> T* GetComponent() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent() const;
  template <typename T> std::vector<T*> GetComponents() const;
  // A view: a tag written in place, however long, is compared without making a string.
  bool CompareTag(std::string_view tag) const;

  // --- routines (see Routine.hpp) ---
  // Starts a routine owned by this component; it runs at once to its first wait. Returns its id (0 if it ended).
  uint64_t StartCoroutine(Routine routine);
  // Starts a routine under a name that StopCoroutine(name) and IsRunning(name) find.
  uint64_t StartCoroutine(const std::string& name, Routine routine);
  void StopCoroutine(const std::string& name);
  void StopCoroutine(uint64_t id);
  void StopAllCoroutines();
  bool IsRunning(const std::string& name) const;
  bool IsRunning(uint64_t id) const;

  // Calls the registered method `method` of this component after `delay` seconds of game time.
  void Invoke(const std::string& method, double delay);
  // Calls it after `delay`, then every `rate` seconds.
  void InvokeRepeating(const std::string& method, double delay, double rate);
  // Cancels every pending call of `method` (all when empty).
  void CancelInvoke(const std::string& method = "");
  bool IsInvoking(const std::string& method = "") const;

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 private:
  friend class GameObject;
  friend class World;
  std::shared_ptr<LifeToken> token_;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool pendingDestroy_ = false;
};

}  // namespace leap
