#pragma once
// The scene state that each scene's manager declares when it starts.

namespace leap {

enum class CurrentScene { Menu = 0, LevelSelection = 1, InGame = 2, Loading = 3 };

// What a change of scene state does to the music: entering the menu or a level starts a new song from that
// playlist at normal speed; the level map and loading keep what plays. The scene manager calls it on each switch.
void onSceneStateSwitched(CurrentScene scene);

}  // namespace leap
