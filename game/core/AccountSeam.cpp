/*
 * Keeps a sign-in probe and at most one waiting callback behind a single mutex, which is held only
 * while they are copied, replaced or taken out, never while they run.
 */
#include "game/core/AccountSeam.hpp"

#include <mutex>
#include <utility>

#include "engine/core/Services.hpp"

namespace leap::AccountSeam {
namespace {
struct Seam {
  std::mutex mutex;
  std::function<bool()> probe;
  std::function<void()> waiting;
  std::uint64_t waitingId = 0;
  std::uint64_t nextId = 0;
};
Seam& seam() {
  static Seam s;
  return s;
}
}  // namespace

bool hasSignedInUser() {
  std::function<bool()> p;
  {
    std::lock_guard lock(seam().mutex);
    p = seam().probe;
  }
  // Called unlocked, so a probe may itself call into this seam without deadlocking.
  return p ? p() : false;
}

void setSignedInProbe(std::function<bool()> p) {
  std::lock_guard lock(seam().mutex);
  seam().probe = std::move(p);
}

std::uint64_t whenPrimaryFirstSignedIn(std::function<void()> work) {
  std::lock_guard lock(seam().mutex);
  seam().waiting = std::move(work);
  seam().waitingId = ++seam().nextId;
  return seam().waitingId;
}

void cancelFirstSignIn(std::uint64_t id) {
  std::lock_guard lock(seam().mutex);
  // An id from a replaced or already posted request no longer matches and must not drop the newer
  // one.
  if (seam().waitingId != id) return;
  seam().waiting = nullptr;
  seam().waitingId = 0;
}

void primaryFirstSignedIn() {
  std::function<void()> work;
  {
    std::lock_guard lock(seam().mutex);
    work = std::exchange(seam().waiting, nullptr);
    seam().waitingId = 0;
  }
  if (work) MainThread::post(std::move(work));
}

}  // namespace leap::AccountSeam
