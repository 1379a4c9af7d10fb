#pragma once
// Temporary folders for tests. Tests run as parallel processes, and process ids repeat across the machine's other
// runs, so a folder is always made fresh by mkdtemp.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace leap {

// A new empty folder under the system's temporary folder, named from `prefix`; the caller removes it.
inline std::filesystem::path freshTempFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
  return pattern;
}

}  // namespace leap
