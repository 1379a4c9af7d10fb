#pragma once
namespace leap {
// The game's version as shown in the settings and the run report.
const char* gameVersion();
}  // namespace leap
