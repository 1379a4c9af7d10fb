#pragma once
// Class-wide events: copy-on-write subscriber lists, safe to change during a raise and from other threads.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace leap {

using SubscriptionId = uint64_t;

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Adds a handler; the id removes it again.
  SubscriptionId subscribe(Handler handler) {
    std::lock_guard lock(mutex_);
    auto sub = std::make_shared<Sub>();
    sub->id = ++nextId_;
    sub->handler = std::move(handler);
    auto next = std::make_shared<List>(*list_);
    next->push_back(sub);
    list_ = next;
    return sub->id;
  }
  // Removes a handler; one removed during a raise is not called afterwards in that raise.
  void unsubscribe(SubscriptionId id) {
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<List>();
    for (auto& s : *list_) {
      if (s->id == id) s->active = false;
      else next->push_back(s);
    }
    list_ = next;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    for (auto& s : *list_) s->active = false;
    list_ = std::make_shared<List>();
  }
  // Calls every handler subscribed when the raise begins, in subscription order.
  void raise(Args... args) const {
    std::shared_ptr<List> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = list_;
    }
    for (auto& s : *snapshot) {
      if (s->active) s->handler(args...);
    }
  }
  size_t count() const {
    std::lock_guard lock(mutex_);
    return list_->size();
  }

 private:
  struct Sub {
    SubscriptionId id = 0;
    Handler handler;
    std::atomic<bool> active{true};  // read by a raise on one thread while another unsubscribes
  };
  using List = std::vector<std::shared_ptr<Sub>>;
  mutable std::mutex mutex_;
  std::shared_ptr<List> list_ = std::make_shared<List>();
  SubscriptionId nextId_ = 0;
};

}  // namespace leap
