// What players type for the social service: display names and the names or ids of friends to add, and board
// names. The checks must answer for any bytes, and a name they let through holds no markup or control character.
// Seeds: tests/fixtures/social/*.txt
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/SocialService.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (displayNameProblem(text).empty()) {
    if (text.size() < kMinDisplayNameLength || text.size() > 4 * kMaxDisplayNameLength) abort();
    for (const char c : text)
      if (c == '<' || c == '>' || c == '&' || static_cast<unsigned char>(c) < 0x20) abort();
  }
  if (isKnownBoard(text) && text.substr(0, 17) != "high_score_level_") abort();
  return 0;
}
