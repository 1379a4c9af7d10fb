// The local store's settings file (content/settings/purchases.json): parsed from any bytes, and on success every
// product is whole.
// Seeds: content/settings/purchases.json
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/services/PurchaseCatalogue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
  if (j.is_discarded()) return 0;
  PurchaseSettings s;
  std::string problem;
  if (!parsePurchaseSettings(j, s, problem)) return 0;
  for (const StoreProduct& p : s.products)
    if (p.name.empty() || p.value < 0 || static_cast<int>(p.type) > 2) std::abort();
  return 0;
}
