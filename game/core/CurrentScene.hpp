#pragma once
// The scene state that each scene's manager declares when it starts (ScenesManager::SwitchScene).

namespace leap {

enum class CurrentScene { Menu = 0, LevelSelection = 1, InGame = 2, Loading = 3 };

}  // namespace leap
