#pragma once
// Named sorting layers, drawn back to front in list order ("Background", "Default", "Foreground", "UI").
// The game's list lives in content/settings/sorting.json: {"layers": ["Background", "Default", ...]}.
#include <string>
#include <vector>

namespace leap::SortingLayers {

// The ordered names (read from content on first use; the built-in list when the file is absent or bad).
const std::vector<std::string>& names();
// The draw rank of a layer name; an unknown name logs once and ranks as "Default".
int index(const std::string& name);
// Replaces the list (tests, tools). An empty list restores the built-in one.
void set(std::vector<std::string> names);
// Reads the list if not yet read; why the game's file was refused (logged), or empty when it was read or is absent.
std::string check();
// Forgets the loaded list so the next use reads content again (after the content folder changes).
void reload();

}  // namespace leap::SortingLayers
