/*
 * Keeps two process-wide folder strings, each worked out on first use and replaceable through its
 * setter, and turns content-relative names into full paths under the content folder.
 */
#include "engine/content/Paths.hpp"

#include <cstdlib>
#include <filesystem>

namespace leap::Paths {
namespace {
std::string& contentSlot() {
  static std::string dir = [] {
    if (const char* env = std::getenv("LEAPLING_CONTENT")) return std::string(env);
    return std::string(LEAPLING_CONTENT_DIR);
  }();
  return dir;
}
std::string& dataSlot() {
  static std::string dir = [] {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/leapling";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/leapling";
    return std::string("leapling-data");
  }();
  return dir;
}
}  // namespace

const std::string& contentDir() { return contentSlot(); }
void setContentDir(const std::string& dir) { contentSlot() = dir; }
const std::string& dataDir() { return dataSlot(); }
void setDataDir(const std::string& dir) { dataSlot() = dir; }

std::optional<std::string> content(const std::string& relative) {
  namespace fs = std::filesystem;
  fs::path rel(relative);
  if (relative.empty() || rel.is_absolute()) return std::nullopt;
  // Normalising folds inner climbs away, so one that leaves the folder shows as a leading "..":
  // "levels/../x" becomes "x" and passes, "levels/../../x" becomes "../x" and is refused.
  fs::path norm = rel.lexically_normal();
  if (!norm.empty() && *norm.begin() == "..") return std::nullopt;
  return (fs::path(contentDir()) / norm).string();
}

}  // namespace leap::Paths
