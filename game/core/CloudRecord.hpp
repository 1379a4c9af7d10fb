#pragma once
// The cloud record: the copy of the saved data kept in the player's account document. One row per field, in the
// order the writer adds them; the reader of a taken-over account goes through the same rows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/services/AccountService.hpp"

namespace leap {

class PlayerPrefsHandler;

// How a field's value is typed in the document: int (32-bit), float, bool, text, long (64-bit).
enum class CloudFieldType { Int, Float, Bool, Text, Long };

// A document value as the reader converted it: int and bool fields as int, float as float, text, long.
using CloudValue = std::variant<int, float, std::string, std::int64_t>;

// Values the game never holds, which the reader skips like values that do not convert.
enum class CloudLimit { None, NotNegative, UpgradeLevel, Finite };

struct CloudField {
  std::string name;
  CloudFieldType type;
  // The field's value read through the store's getter (a key not saved yet is saved with its default). Null on
  // the rows only the reader knows.
  std::function<AccountDocument(PlayerPrefsHandler&)> read;
  CloudLimit limit = CloudLimit::None;
  // Sets the converted value through the store's setter (written through and saved).
  std::function<void(PlayerPrefsHandler&, const CloudValue&)> write;
};

// One mission of the record and how many of its steps it carries (indices 0 to steps - 1).
struct CloudMission {
  const char* name;
  int steps;
};

// The missions whose steps the record carries, in field order.
const std::vector<CloudMission>& cloudRecordMissions();
// The levels of world 0 whose stars and completion the record carries: 0 to this number.
inline constexpr int kCloudRecordLastLevel = 18;
// The record's 183 fields in writing order. Hero unlocks, item upgrade levels, free offers, news and levels
// above the last one stay on the device.
const std::vector<CloudField>& cloudRecordFields();
// The record of the store as it is now: every field of the table, read through the store.
AccountDocument buildCloudRecord(PlayerPrefsHandler& store);

// The rows the reader also takes though the writer never produces them: stars and completion of the level after
// the last one.
const std::vector<CloudField>& cloudRecordReaderExtras();
// The row of that field name (case included) among the record's fields and the reader's extras, or null.
const CloudField* findCloudField(const std::string& name);
// value converted for a field of that type (int and bool: a whole 32-bit number, a Boolean as 1 or 0, or decimal
// text; float: any number or numeric text; text: a string, or the text form of a number or Boolean; long: a whole
// 64-bit number or decimal text), or nothing when it does not convert. Numbers in text are read without the locale.
std::optional<CloudValue> convertCloudValue(CloudFieldType type, const AccountDocument& value);
// False when the value is one the game never holds under that limit.
bool withinCloudLimit(CloudLimit limit, const CloudValue& value);

// What reading a record did, or would do.
struct CloudReadResult {
  int accepted = 0;                  // fields set through the store (or that would be)
  std::vector<std::string> skipped;  // the other fields, in document order
  bool heroReset = false;            // the selected hero was locked here and went back to hero 0
};
// Reads a record into store, field by field in the document's order: a field the table does not know, with no
// value, or whose value does not convert or is one the game never holds is skipped (each skip of a value is
// logged by field name, never with the value). The overall star count is set after every star flag, so it ends as
// the record's. Afterwards a selected hero that is locked on this device goes back to hero 0. With no store,
// nothing is set or logged: the result says what a read would accept.
CloudReadResult readCloudRecord(const AccountDocument& record, PlayerPrefsHandler* store);

}  // namespace leap
