#include "game/core/AccountSeam.hpp"

#include <utility>

namespace leap::AccountSeam {
namespace {
std::function<bool()>& probe() {
  static std::function<bool()> p;
  return p;
}
}  // namespace

bool hasSignedInUser() { return probe() ? probe()() : false; }
void setSignedInProbe(std::function<bool()> p) { probe() = std::move(p); }

}  // namespace leap::AccountSeam
