/*
 * Filters log lines and writes them to stderr and an optional file, sharing one static State.
 * Errors and warnings are counted and remembered before the filter runs, so a quiet log still
 * reports them.
 */
#include "engine/core/Log.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace leap::Log {
namespace {
struct State {
  std::mutex mutex;
  // Only the variable's presence counts, not its value, and it is read once, when State is first
  // used.
  LogLevel level = std::getenv("LEAPLING_QUIET") ? LogLevel::Warning : LogLevel::Info;
  std::ofstream file;
  int errors = 0;
  int warnings = 0;
  std::string lastProblem;
};
State& state() {
  static State s;
  return s;
}
const char* name(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "off";
  }
}
}  // namespace

void setLevel(LogLevel level) {
  std::lock_guard lock(state().mutex);
  state().level = level;
}
LogLevel level() { return state().level; }

bool parseLevel(std::string_view text, LogLevel& out) {
  // Compares against name(), so each spelling lives in one place. Matching is case-sensitive, and
  // out is untouched on failure.
  for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Off}) {
    if (text == name(l)) {
      out = l;
      return true;
    }
  }
  return false;
}

bool setFile(const std::string& path) {
  std::lock_guard lock(state().mutex);
  // An ofstream that is already open refuses a second open. If the new path fails, the old file
  // stays closed and lines go to stderr alone.
  state().file.close();
  state().file.open(path, std::ios::app);
  return state().file.is_open();
}

void write(LogLevel level, std::string_view message) {
  auto& s = state();
  // Held for the whole call so that lines from different threads do not mix.
  std::lock_guard lock(s.mutex);
  if (level == LogLevel::Error) ++s.errors;
  if (level == LogLevel::Warning) ++s.warnings;
  if (level >= LogLevel::Warning) s.lastProblem = std::string(message);
  // Off ranks highest and would pass the first test, so a message at that level needs the second
  // one to be dropped.
  if (level < s.level || level == LogLevel::Off) return;
  // A string_view need not end in a null, so the length is passed explicitly.
  std::fprintf(stderr, "[%s] %.*s\n", name(level), static_cast<int>(message.size()), message.data());
  if (s.file.is_open()) {
    s.file << '[' << name(level) << "] " << message << '\n';
    // Flushed per line so that the last lines are in the file if the process crashes.
    s.file.flush();
  }
}

int errorCount() { return state().errors; }
int warningCount() { return state().warnings; }
void resetCounts() {
  std::lock_guard lock(state().mutex);
  state().errors = state().warnings = 0;
  state().lastProblem.clear();
}
std::string lastProblem() {
  std::lock_guard lock(state().mutex);
  return state().lastProblem;
}

}  // namespace leap::Log
