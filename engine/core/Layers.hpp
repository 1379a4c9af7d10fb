#pragma once
// The 32 named object layers (what physics filters on) and their names.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace leap::Layers {

constexpr int kCount = 32;
// The layer's index, or -1 when no layer has this name.
int index(const std::string& name);
// The layer's name; empty when unnamed or out of range.
const std::string& name(int index);
// Names a layer (content settings do this at start-up); false when the index is out of range.
bool define(int index, const std::string& name);
// A mask with the named layers' bits; unknown names are logged and skipped.
uint32_t mask(std::initializer_list<const char*> names);

}  // namespace leap::Layers
