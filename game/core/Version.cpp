/*
 * Returns a string literal with static lifetime, so callers never free it.
 */
#include "game/core/Version.hpp"
namespace leap {
const char* gameVersion() { return "0.1.0"; }
}  // namespace leap
