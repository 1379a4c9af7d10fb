#pragma once
// The game's log: levelled lines to stderr and, once a file is set, to a log file.
#include <sstream>
#include <string>
#include <string_view>

namespace leap {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

namespace Log {
// Lines below this level are dropped. Default Info (Warning when LEAPLING_QUIET is set).
void setLevel(LogLevel level);
LogLevel level();
// Parses "debug", "info", "warning", "error", "off"; false on anything else.
bool parseLevel(std::string_view text, LogLevel& out);
// Also appends every line to this file (created or appended). False when it cannot be opened.
bool setFile(const std::string& path);
void write(LogLevel level, std::string_view message);
// Errors logged since start (or since resetCounts), whatever the level filter lets through.
int errorCount();
int warningCount();
void resetCounts();
// The last message logged at Warning or above; tests read it.
std::string lastProblem();
}  // namespace Log

namespace detail {
inline void append(std::ostringstream&) {}
template <typename T, typename... Rest>
void append(std::ostringstream& out, const T& first, const Rest&... rest) {
  out << first;
  append(out, rest...);
}
}  // namespace detail

// Concatenates any streamable values into one string.
template <typename... Args>
std::string str(const Args&... args) {
  std::ostringstream out;
  detail::append(out, args...);
  return out.str();
}

template <typename... Args> void logDebug(const Args&... a) { Log::write(LogLevel::Debug, str(a...)); }
template <typename... Args> void logInfo(const Args&... a) { Log::write(LogLevel::Info, str(a...)); }
template <typename... Args> void logWarning(const Args&... a) { Log::write(LogLevel::Warning, str(a...)); }
template <typename... Args> void logError(const Args&... a) { Log::write(LogLevel::Error, str(a...)); }

}  // namespace leap
