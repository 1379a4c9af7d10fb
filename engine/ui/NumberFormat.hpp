#pragma once
// Numbers as the game shows them, independent of the system locale.
#include <string>

namespace leap {

// Whole number with comma thousands separators: 12345 → "12,345", -1000 → "-1,000", 0 → "0".
std::string formatThousands(long long value);

}  // namespace leap
