#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Blink() { while (true) { flip(); co_await WaitForSeconds(0.1f); } }
//   startRoutine("Blink", Blink());
//
// A routine runs at once up to its first wait. Awaiting another Routine runs it to its end inside the same
// routine (stopping the outer one stops both).
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace leap {

enum class WaitKind { NextFrame, GameSeconds, RealSeconds, PhysicsStep, EndOfFrame, Until };

struct RoutineEntry;

namespace routine_detail {
// The routine being resumed right now; waits record themselves on it.
RoutineEntry*& current();
void suspendOn(std::coroutine_handle<> leaf, WaitKind kind, double seconds, std::function<bool()> condition);
}  // namespace routine_detail

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { destroy(); }

  // Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it as part of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { routine_detail::suspendOn(h, kind, seconds, std::move(condition)); }
  void await_resume() const noexcept {}
};

// Resumes in the next frame's routine phase.
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Resumes once this many seconds of game time have passed (stops while the time scale is 0).
inline WaitAwaiter WaitForSeconds(double s) { return {WaitKind::GameSeconds, s, {}}; }
// Resumes once this many seconds of real time have passed, whatever the time scale.
inline WaitAwaiter WaitForSecondsRealtime(double s) { return {WaitKind::RealSeconds, s, {}}; }
// Resumes right after the next physics step.
inline WaitAwaiter WaitForFixedUpdate() { return {WaitKind::PhysicsStep, 0, {}}; }
// Resumes after this frame has been drawn.
inline WaitAwaiter WaitForEndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Resumes in the first routine phase where the condition holds (checked from the next frame on).
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {WaitKind::Until, 0, std::move(condition)};
}
inline WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return {WaitKind::Until, 0, [c = std::move(condition)] { return !c(); }};
}

}  // namespace leap
