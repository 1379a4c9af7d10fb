/*
 * Turns the parsed settings JSON into a PurchaseSettings value, checking as it goes and stopping
 * at the first problem, which it names for the log. Everything is built in a local copy, so the
 * caller's settings change only when the whole file passes. The init, lagSeconds and debug fields
 * may be absent and then keep their defaults, while a products list is required, though it may be
 * empty.
 */
#include "engine/services/PurchaseCatalogue.hpp"

namespace leap {

bool parsePurchaseSettings(const nlohmann::json& j, PurchaseSettings& out, std::string& problem) {
  PurchaseSettings s;
  if (!j.is_object()) {
    problem = "not an object";
    return false;
  }
  if (j.contains("init")) {
    if (!j["init"].is_string() || !Purchases::parseInitMode(j["init"].get<std::string>(), s.mode)) {
      problem = "\"init\" must be \"ok\", \"fail\" or \"lag\"";
      return false;
    }
  }
  if (j.contains("lagSeconds")) {
    // Written as a negated comparison so that NaN fails as well as negative numbers.
    if (!j["lagSeconds"].is_number() || !(j["lagSeconds"].get<double>() >= 0) || j["lagSeconds"].get<double>() > 600) {
      problem = "\"lagSeconds\" must be a number of seconds from 0 to 600";
      return false;
    }
    s.lagSeconds = j["lagSeconds"].get<double>();
  }
  if (j.contains("debug")) {
    if (!j["debug"].is_boolean()) {
      problem = "\"debug\" must be true or false";
      return false;
    }
    s.debug = j["debug"].get<bool>();
  }
  if (!j.contains("products") || !j["products"].is_array()) {
    problem = "\"products\" must be a list";
    return false;
  }
  for (std::size_t i = 0; i < j["products"].size(); ++i) {
    const nlohmann::json& p = j["products"][i];
    const std::string at = "products[" + std::to_string(i) + "]";
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || p["name"].get<std::string>().empty()) {
      problem = at + " needs a \"name\"";
      return false;
    }
    StoreProduct sp;
    sp.name = p["name"].get<std::string>();
    const int type = p.contains("type") && p["type"].is_number_integer() ? p["type"].get<int>() : -1;
    if (type < 0 || type > 2) {
      problem = at + ".type must be 0 (consumable), 1 (non-consumable) or 2 (subscription)";
      return false;
    }
    sp.type = static_cast<ProductType>(type);
    // The range is checked as long long before the value is read as int, so 3000000000 is refused
    // here instead of being narrowed first.
    if (!p.contains("value") || !p["value"].is_number_integer() || p["value"].get<long long>() < 0 ||
        p["value"].get<long long>() > 1000000) {
      problem = at + ".value must be a whole number from 0 to 1000000";
      return false;
    }
    sp.value = p["value"].get<int>();
    sp.price = p.contains("price") && p["price"].is_string() ? p["price"].get<std::string>() : "";
    sp.title = p.contains("title") && p["title"].is_string() ? p["title"].get<std::string>() : sp.name;
    // A product is on sale only when the file says true; a missing or non-boolean value leaves it
    // inactive.
    sp.active = p.contains("active") && p["active"].is_boolean() && p["active"].get<bool>();
    // Names must be unique because purchases and ledger entries find their product by name alone.
    for (const StoreProduct& other : s.products)
      if (other.name == sp.name) {
        problem = at + " repeats \"" + sp.name + "\"";
        return false;
      }
    s.products.push_back(std::move(sp));
  }
  out = std::move(s);
  return true;
}

}  // namespace leap
