#pragma once
// Which mixer group a sound effect plays on.
#include <string>

namespace leap {

enum class AudioChannel { Effect = 0, Music = 1, Ambient = 2 };

// "Effect", "Music" or "Ambient"; any other value as its number, so a bad channel still names itself in logs.
std::string audioChannelName(AudioChannel channel);

}  // namespace leap
