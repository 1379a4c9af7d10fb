/*
 * Holds one process-wide table of layer names, searched linearly by index() and changed by
 * define(); mask() turns names into bits through index().
 */
#include "engine/core/Layers.hpp"

#include "engine/core/Log.hpp"

namespace leap::Layers {
namespace {
// Built on first use, so static initialisers elsewhere can call in. Slots without a name here stay
// empty.
std::array<std::string, kCount>& names() {
  static std::array<std::string, kCount> n = [] {
    std::array<std::string, kCount> a{};
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
  return n;
}
}  // namespace

int index(const std::string& n) {
  // Unnamed slots hold empty strings, so without this test an empty name would match one of them.
  if (n.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names()[static_cast<size_t>(i)] == n) return i;
  return -1;
}

const std::string& name(int i) {
  static const std::string none;
  if (i < 0 || i >= kCount) return none;
  return names()[static_cast<size_t>(i)];
}

// Duplicate names are accepted; index() then finds the lowest slot.
bool define(int i, const std::string& n) {
  if (i < 0 || i >= kCount) return false;
  names()[static_cast<size_t>(i)] = n;
  return true;
}

// "TransparentFX" and "UI" give bits 1 and 5, which is 34.
uint32_t mask(std::initializer_list<const char*> list) {
  uint32_t m = 0;
  for (const char* n : list) {
    const int i = index(n);
    if (i < 0) logWarning("unknown layer '", n, "'");
    else m |= 1u << i;
  }
  return m;
}

}  // namespace leap::Layers
