#pragma once
// Weak handles to scene objects and components: a handle tests whether its target still lives.
#include <memory>

namespace leap {

// Shared by an object or component and every handle to it; `alive` drops when it is destroyed.
struct LifeToken {
  bool alive = true;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // Makes a handle to `target`; a null target gives an empty handle.
  template <typename U>
  Ref(U* target) : ptr_(target), token_(target ? target->lifeToken() : nullptr) {}
  template <typename U>
  Ref(const Ref<U>& other) : ptr_(other.rawUnchecked()), token_(other.token()) {}

  // The target while it lives, else null. Never keep the raw pointer across frames.
  T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() { ptr_ = nullptr; token_.reset(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  T* rawUnchecked() const { return ptr_; }
  const std::shared_ptr<LifeToken>& token() const { return token_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

// Casts a handle to a derived type; empty when the target is not a U.
template <typename U, typename T>
Ref<U> refCast(const Ref<T>& r) {
  return Ref<U>(dynamic_cast<U*>(r.get()));
}

}  // namespace leap
