#include "engine/ui/NumberFormat.hpp"

namespace leap {

std::string formatThousands(long long value) {
  // Work on the magnitude as unsigned so the smallest long long does not overflow.
  const bool negative = value < 0;
  unsigned long long m = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(m);
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

}  // namespace leap
