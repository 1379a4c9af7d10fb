#pragma once
// The cloud record: the copy of the saved data kept in the player's account document. One row per field, in the
// order the writer adds them; the reader of a taken-over account goes through the same rows.
#include <functional>
#include <string>
#include <vector>

#include "engine/services/AccountService.hpp"

namespace leap {

class PlayerPrefsHandler;

// How a field's value is typed in the document: int (32-bit), float, bool, text, long (64-bit).
enum class CloudFieldType { Int, Float, Bool, Text, Long };

struct CloudField {
  std::string name;
  CloudFieldType type;
  // The field's value read through the store's getter (a key not saved yet is saved with its default).
  std::function<AccountDocument(PlayerPrefsHandler&)> read;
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

}  // namespace leap
