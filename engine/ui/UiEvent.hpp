#pragma once
// Widget events: listeners added in code plus calls bound in scene files by method name.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Registry.hpp"

namespace leap {

template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = uint64_t;

  UiEvent() = default;
  // A copied widget keeps its scene bindings; code listeners belong to the original.
  UiEvent(const UiEvent& o) : bindings(o.bindings) {}
  UiEvent& operator=(const UiEvent& o) {
    bindings = o.bindings;
    listeners_.clear();
    return *this;
  }

  // Adds a code listener; the id removes it again.
  ListenerId AddListener(Listener fn) {
    listeners_.push_back({++nextId_, std::move(fn)});
    return nextId_;
  }
  // Removes one code listener.
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  // Removes every code listener; scene bindings stay, as they are part of the content.
  void RemoveAllListeners() { listeners_.clear(); }
  // Replaces every code listener with this one (popups re-arm their confirm button this way).
  ListenerId SetListener(Listener fn) {
    RemoveAllListeners();
    return AddListener(std::move(fn));
  }
  // Code listeners currently attached.
  size_t listenerCount() const { return listeners_.size(); }

  // Calls the scene bindings (in file order), then the code listeners (in the order added). A listener added
  // or removed during the call takes effect from the next one.
  void Invoke(Args... args) {
    for (const MethodBinding& b : bindings) callBinding(b, args...);
    auto snapshot = listeners_;
    for (auto& e : snapshot) e.fn(args...);
  }

  // Calls bound in content ("onClick": [{"target": path, "method": name, "arg": value}]). A binding without an
  // argument receives the event's value when the event has one.
  std::vector<MethodBinding> bindings;

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  static void callBinding(const MethodBinding& b, Args... args) {
    if constexpr (sizeof...(Args) == 1) {
      if (std::holds_alternative<std::monostate>(b.arg)) {
        if (Component* c = b.target.get()) Registry::get().call(*c, b.method, toArg(args...));
        return;
      }
    }
    if (!b.invoke() && !b.target) logWarning("ui event: the bound target of '", b.method, "' is gone");
  }
  template <typename A> static MethodArg toArg(const A& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return MethodArg(a ? 1 : 0);
    else if constexpr (std::is_integral_v<D>) return MethodArg(static_cast<int>(a));
    else if constexpr (std::is_floating_point_v<D>) return MethodArg(static_cast<float>(a));
    else if constexpr (std::is_convertible_v<D, std::string>) return MethodArg(std::string(a));
    else return MethodArg{};
  }
  std::vector<Entry> listeners_;
  ListenerId nextId_ = 0;
};

// Registers a field that T inherits from a widget base class.
template <typename T, typename B, typename M>
void inheritedField(TypeBuilder<T>& r, const std::string& name, M B::*member) {
  r.field(name, static_cast<M T::*>(member));
}

}  // namespace leap
