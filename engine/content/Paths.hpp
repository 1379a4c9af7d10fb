#pragma once
// Where content is read from and saved data is written to.
#include <optional>
#include <string>

namespace leap::Paths {

// The content folder (scenes, prefabs, levels, sprites, sounds, tables, texts).
const std::string& contentDir();
void setContentDir(const std::string& dir);
// The player's data folder: the command line's choice, else $XDG_DATA_HOME/leapling, else ~/.local/share/leapling.
const std::string& dataDir();
void setDataDir(const std::string& dir);
// A content-relative path made absolute; nullopt when it is absolute or climbs out of the content folder.
std::optional<std::string> content(const std::string& relative);

}  // namespace leap::Paths
