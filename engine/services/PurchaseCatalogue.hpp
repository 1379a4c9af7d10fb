#pragma once
// The local store's settings file: how initialisation goes and the product catalogue.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/Purchases.hpp"

namespace leap {

struct PurchaseSettings {
  PurchaseInitMode mode = PurchaseInitMode::Succeed;
  double lagSeconds = 3;
  bool debug = false;
  std::vector<StoreProduct> products;
};

// False with the reason for a file the store cannot use (then nothing is taken from it).
bool parsePurchaseSettings(const nlohmann::json& j, PurchaseSettings& out, std::string& problem);

}  // namespace leap
