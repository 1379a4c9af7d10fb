#pragma once
// Base of the long-lived services: one instance per service type, reached through Instance(), found in the loaded
// scenes or created on first use, kept across scene loads, later duplicates removed.
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"

namespace leap {

template <typename T>
class SingletonBehaviour : public Component {
 public:
  // Whether the first instance keeps its whole object tree (from the root) across scene loads.
  bool DoNotDestroyOnLoad = true;

  SingletonBehaviour() = default;
  // A copy (Instantiate) is a new service instance: it keeps the settings, not the registration or the start-up.
  SingletonBehaviour(const SingletonBehaviour& other) : Component(other), DoNotDestroyOnLoad(other.DoNotDestroyOnLoad) {}

  // The service: the remembered instance, else the first active one in the loaded scenes, else a new object named
  // after T (woken and enabled, so initialised, before this returns). Never null. Main thread only; needs a World.
  static T& Instance() {
    Ref<T>& slot = remembered();
    if (!slot) slot = Ref<T>(World::current().template findObjectOfType<T>());
    if (!slot) {
      GameObject* object = World::current().createObject(T::kTypeName);
      T* created = object->template AddComponent<T>();
      // The wake-up has registered it; remembering here too covers an object added while inactive.
      if (!slot) slot = Ref<T>(created);
    }
    return *slot.get();
  }

  // True while an instance is remembered and alive (does not find or create one).
  static bool HasInstance() { return static_cast<bool>(remembered()); }

  // Adds the base's settings to a service's registration: call from its LEAP_REGISTER body.
  static void registerBaseFields(TypeBuilder<T>& r) {
    r.field("DoNotDestroyOnLoad", static_cast<bool T::*>(&SingletonBehaviour::DoNotDestroyOnLoad));
  }

  // True once OnInitialize has run for this instance.
  bool initialized() const { return isInitialized; }

 protected:
  // The service's one-time initialisation; the base calls it at the registered instance's first enable.
  virtual void OnInitialize() = 0;

  void Awake() override {
    Ref<T>& slot = remembered();
    T* self = static_cast<T*>(this);
    if (!slot) {
      slot = Ref<T>(self);
      if (DoNotDestroyOnLoad) World::current().dontDestroyOnLoad(transform().root().gameObject());
    } else if (slot.get() != self) {
      // A later copy (a scene that carries the service again): only its own object goes, never its root.
      duplicate_ = true;
      World::current().destroy(&gameObject());
    }
    // Otherwise Instance found this one in a scene before its wake-up: it stays registered but is not kept.
  }

  void OnEnable() final {
    // A duplicate is on its way out; initialising it would run the service's start-up work twice.
    if (isInitialized || duplicate_) return;
    OnInitialize();
    isInitialized = true;
  }

 private:
  static Ref<T>& remembered() {
    static Ref<T> instance;
    return instance;
  }

  bool isInitialized = false;
  bool duplicate_ = false;
};

}  // namespace leap
