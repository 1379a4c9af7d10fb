/*
 * Runs the mission rows: loads their challenge chains, measures them against saved counters, pays
 * rewards and reports the state. A row copies its chain from MissionTables in Awake, and Start
 * draws it through UpdateChallengeDisplay, which works out the reached and claimed flags, picks
 * the active challenge and then feeds the widgets. Claim pays at once or after a rewarded video;
 * both ways pass through ClaimAndRefresh to MissionClaimHandler, which writes the payment and the
 * claim flag to the player's saved data. The display is worked out again afterwards, so
 * activeChallengeIndex is valid only as of the last update. The concrete missions differ mainly in
 * the counter they read.
 */
#include "game/meta/Missions.hpp"

#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Advertising.hpp"
#include "engine/services/Analytics.hpp"
#include "game/core/MenuManager.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/meta/MissionWidgets.hpp"
#include "game/meta/ShopManager.hpp"
#include "game/online/RewardedVideo.hpp"

namespace leap {

namespace {

constexpr const char* kRewardTypeNames[kRewardTypeCount] = {"Coin", "Diamond", "Heart"};
// Large enough for any reward, small enough that doubling it stays an int.
constexpr int kMaxRewardAmount = 1000000;

// Adds in 64 bits and holds the result within int, so a full balance stays full: 2147483647 plus 1
// gives 2147483647, where a plain int sum would overflow.
int addClamped(int a, int b) {
  const long long s = static_cast<long long>(a) + b;
  if (s > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (s < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(s);
}

// --- the table reader ---

struct TableError {
  std::string where;
  std::string reason;
};
[[noreturn]] void fail(const std::string& where, const std::string& reason) { throw TableError{where, reason}; }

// Returns a reference into the parsed document, valid only while that document is alive.
const json& member(const json& object, const std::string& where, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) fail(where, std::string("missing \"") + key + "\"");
  return *it;
}

// A JSON whole number as a signed value; one past its range reads as the largest.
long long wholeNumber(const json& j) {
  // Unsigned numbers are handled apart because a direct conversion could turn a huge one negative.
  // 18446744073709551615 reads as 9223372036854775807 and then fails the callers' upper limits.
  if (j.is_number_unsigned())
    return j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())
               ? std::numeric_limits<long long>::max()
               : static_cast<long long>(j.get<std::uint64_t>());
  return j.get<long long>();
}

Reward readReward(const json& j, const std::string& at) {
  if (!j.is_object()) fail(at, "expected a reward object");
  Reward r;
  const json& amount = member(j, at, "amount");
  if (!amount.is_number_integer()) fail(at + ".amount", "expected a whole number");
  const long long a = wholeNumber(amount);
  // Checked as long long before the cast to int, so a large number cannot wrap into the allowed
  // range.
  if (a < 1 || a > kMaxRewardAmount) fail(at + ".amount", "a reward is 1 to " + std::to_string(kMaxRewardAmount));
  r.amount = static_cast<int>(a);
  const json& type = member(j, at, "rewardType");
  // The type may be a name or a number: "Diamond" and 1 give the same reward.
  if (type.is_string()) {
    auto t = rewardTypeFromName(type.get<std::string>());
    if (!t) fail(at + ".rewardType", "unknown reward type '" + type.get<std::string>() + "'");
    r.rewardType = *t;
  } else if (type.is_number_integer()) {
    const long long n = wholeNumber(type);
    if (n < 0 || n >= kRewardTypeCount) fail(at + ".rewardType", "unknown reward type number " + std::to_string(n));
    r.rewardType = static_cast<RewardType>(n);
  } else {
    fail(at + ".rewardType", "expected \"Coin\", \"Diamond\" or \"Heart\"");
  }
  // Optional: without the key the reward keeps the default of its type. A key that is present but
  // not a boolean is an error.
  if (auto x2 = j.find("x2AdRewardPossible"); x2 != j.end()) {
    if (!x2->is_boolean()) fail(at + ".x2AdRewardPossible", "expected true or false");
    r.x2AdRewardPossible = x2->get<bool>();
  }
  return r;
}

Challenge readChallenge(const json& j, const std::string& at) {
  if (!j.is_object()) fail(at, "expected a challenge object");
  Challenge c;
  const json& text = member(j, at, "challengeText");
  if (!text.is_string()) fail(at + ".challengeText", "expected a text");
  c.challengeText = text.get<std::string>();
  const json& amount = member(j, at, "challengeAmount");
  if (!amount.is_number()) fail(at + ".challengeAmount", "expected a number");
  // Compared as a double because the limit 2147483647 is exact there, while a float would round it
  // up to 2147483648.
  const double d = amount.get<double>();
  // Above 0 (progress divides by it) and a whole count a counter can reach.
  if (!(d > 0) || d > static_cast<double>(std::numeric_limits<int>::max()))
    fail(at + ".challengeAmount", "a challenge's amount is above 0 and at most a counter's largest value");
  c.challengeAmount = static_cast<float>(d);
  c.reward = readReward(member(j, at, "reward"), at + ".reward");
  return c;
}

// --- the report ---

nlohmann::json missionsSection() {
  // Without a current MenuManager the section is null, which tells "no menu" apart from a menu
  // with an empty list of rows.
  if (!MenuManager::current()) return nullptr;
  nlohmann::json rows = nlohmann::json::array();
  for (AbstractMission* m : World::current().findObjectsOfType<AbstractMission>(true)) {
    // A finished chain has no active challenge, so its row reports a null "challenge" together
    // with the progress of the last one. A row that is not yet shown reports progress 0 and no
    // button.
    const Challenge* shownChallenge = m->shown() ? m->GetActiveOrLastChallenge() : nullptr;
    const MissionButtonHandler* b = m->missionButtonHandler.get();
    const std::string button = b ? b->shownName() : "";
    rows.push_back({{"name", m->missionName},
                    {"shown", m->shown()},
                    {"challenge", m->shown() && m->activeChallengeIndex >= 0 ? nlohmann::json(m->activeChallengeIndex)
                                                                             : nlohmann::json(nullptr)},
                    {"progress", shownChallenge ? shownChallenge->GetProgress() : 0.0f},
                    {"claimable", m->shown() && (button == "claim" || button == "claim_x2")},
                    {"button", m->shown() ? button : ""}});
  }
  return rows;
}

// The initialiser runs for its side effect: it registers a startup hook that adds the report
// section. The comma expression only supplies the value for the constant.
[[maybe_unused]] const bool kMissionsReport =
    (App::addStartupHook([](World&, const AppOptions&) { Report::addSection("missions", missionsSection); }), true);

// Maps a file's path to its chains, or to nullopt for a file that failed to load. Being local to
// the function, the map is created on first use, whatever the order of static initialisation.
std::map<std::string, std::optional<MissionChains>>& keptTables() {
  static std::map<std::string, std::optional<MissionChains>> kept;
  return kept;
}

}  // namespace

const char* rewardTypeName(RewardType t) {
  const int i = static_cast<int>(t);
  // The range check keeps a number cast to RewardType from indexing outside the names.
  return i >= 0 && i < kRewardTypeCount ? kRewardTypeNames[i] : "";
}

std::optional<RewardType> rewardTypeFromName(const std::string& name) {
  for (int i = 0; i < kRewardTypeCount; ++i)
    if (name == kRewardTypeNames[i]) return static_cast<RewardType>(i);
  return std::nullopt;
}

// All or nothing: the first bad entry throws TableError out of the readers, and the catch below
// turns it into nullopt with the file, JSON path and reason.
std::optional<MissionChains> loadMissionChains(const std::string& relativePath, ContentError* error) {
  ContentError local;
  ContentError& err = error ? *error : local;
  auto doc = ContentCache::loadJson(relativePath, &err);
  if (!doc) return std::nullopt;
  try {
    if (!doc->is_object()) fail("", "expected an object");
    const json& missions = member(*doc, "", "missions");
    if (!missions.is_array()) fail("missions", "expected a list");
    MissionChains out;
    for (size_t i = 0; i < missions.size(); ++i) {
      const std::string at = "missions[" + std::to_string(i) + "]";
      const json& m = missions[i];
      if (!m.is_object()) fail(at, "expected a mission object");
      const json& name = member(m, at, "missionName");
      if (!name.is_string() || name.get<std::string>().empty()) fail(at + ".missionName", "expected a name");
      const json& list = member(m, at, "challenges");
      if (!list.is_array()) fail(at + ".challenges", "expected a list");
      // The length is not checked here. A chain outside 1 to 10 challenges loads, and throws when
      // a row displays it.
      std::vector<Challenge> chain;
      for (size_t k = 0; k < list.size(); ++k)
        chain.push_back(readChallenge(list[k], at + ".challenges[" + std::to_string(k) + "]"));
      // emplace leaves an existing entry alone and returns false, which is how a repeated mission
      // name is noticed.
      if (!out.emplace(name.get<std::string>(), std::move(chain)).second) fail(at + ".missionName", "listed twice");
    }
    return out;
  } catch (const TableError& e) {
    err = {relativePath, e.where, e.reason};
    return std::nullopt;
  }
}

// Reads a file at the first request and keeps the outcome. The returned pointer stays good while
// other files are added, since a std::map does not move its entries, but reset() ends it.
const MissionChains* MissionTables::chains(const std::string& relativePath) {
  auto& kept = keptTables();
  auto it = kept.find(relativePath);
  if (it == kept.end()) {
    ContentError error;
    // A failure is kept too, so a broken file is read and logged once and not again for each row
    // that asks for it.
    it = kept.emplace(relativePath, loadMissionChains(relativePath, &error)).first;
    if (!it->second) logError("missions: ", error.message());
  }
  return it->second ? &*it->second : nullptr;
}

// Ends every pointer handed out by chains(); rows are unaffected because they hold copies. The
// next request reads the file again.
void MissionTables::reset() { keptTables().clear(); }

// --- claiming ---

bool MissionClaimHandler::ClaimChallenge(const std::string& mission, int index, Challenge* activeChallenge, bool x2) {
  // Refuses a missing, unreached or already claimed challenge before anything changes. The flags
  // are those of the last display update.
  if (!activeChallenge || !activeChallenge->IsReached() || activeChallenge->IsClaimed()) return false;
  Reward& reward = activeChallenge->reward;
  // Doubled in the row's own challenge and only after the checks, so a refused claim leaves the
  // amount as it was. 1000000, the most a table allows, becomes 2000000.
  if (x2) reward.amount = addClamped(reward.amount, reward.amount);
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  const int n = reward.amount;
  // Paid, marked and counted in one commit: a claim is never paid without its flag, nor twice.
  const bool committed = PlayerPrefsHandler::backend().transaction([&] {
    switch (reward.rewardType) {
      case RewardType::Heart: p.SetHearts(addClamped(p.GetHearts(), n)); break;
      case RewardType::Diamond: p.SetDiamonds(addClamped(p.GetDiamonds(), n)); break;
      case RewardType::Coin:
        // Coins go to both the running total and the balance: a reward of 100 raises each by 100.
        // CoinsMission counts the total, so coins won from missions advance it too.
        p.SetCoinsTotal(addClamped(p.GetCoinsTotal(), n));
        p.SetCoins(addClamped(p.GetCoins(), n));
        break;
    }
    p.SetMissionRewardClaimed(mission, index);
    // This is the counter that ClaimMission measures itself by.
    p.SetMissionsClaimedTotal(addClamped(p.GetMissionsClaimedTotal(), 1));
  });
  if (!committed) logError("missions: the claim of ", mission, " ", index, " was not saved; it holds for this run");
  // Set whether or not the commit went through, and the claim counts as done in both cases, so the
  // caller refreshes the shop and plays the sound.
  activeChallenge->SetClaimed(true);
  return true;
}

// --- a mission row ---

template <typename M>
void AbstractMission::registerBase(TypeBuilder<M>& r) {
  using A = AbstractMission;
  // The members belong to AbstractMission, so their pointers have its type even when named through
  // M. The casts turn them into pointers to members of M, the class that this builder describes.
  r.field("missionName", static_cast<std::string M::*>(&A::missionName));
  r.field("challengeTable", static_cast<std::string M::*>(&A::challengeTable));
  r.field("missionStarHandler", static_cast<Ref<MissionStarHandler> M::*>(&A::missionStarHandler));
  r.field("missionButtonHandler", static_cast<Ref<MissionButtonHandler> M::*>(&A::missionButtonHandler));
  r.field("missionText", static_cast<Ref<MissionText> M::*>(&A::missionText));
  r.field("missionRewardIconHandler", static_cast<Ref<MissionRewardIconHandler> M::*>(&A::missionRewardIconHandler));
  r.field("missionProgressHandler", static_cast<Ref<MissionProgressHandler> M::*>(&A::missionProgressHandler));
  r.field("rewardSound", static_cast<AudioClipRef M::*>(&A::rewardSound));
  r.field("menuManager", static_cast<Ref<MenuManager> M::*>(&A::menuManager));
  r.field("shopManager", static_cast<Ref<ShopManager> M::*>(&A::shopManager));
  // Registered by name, so renaming either method breaks whatever refers to it by that name.
  r.method("Claim", static_cast<void (M::*)(bool)>(&A::Claim));
  r.method("UpdateChallengeDisplay", static_cast<void (M::*)()>(&A::UpdateChallengeDisplay));
}

void AbstractMission::Awake() {
  // A row without a table keeps the challenges it already has.
  if (challengeTable.empty()) return;
  const MissionChains* table = MissionTables::chains(challengeTable);
  if (!table) return;  // logged by the table
  auto it = table->find(missionName);
  if (it == table->end()) {
    logError("mission '", missionName, "' on '", gameObject().name(), "': no chain in ", challengeTable);
    return;
  }
  // A copy, because reached, claimed, progress and a doubled amount are written into the
  // challenges. Sharing the kept table would carry them over to other rows and later loads.
  challenges = it->second;
}

void AbstractMission::Start() {
  // Looked up on the row's own object; without the component the row still displays, but
  // ClaimAndRefresh logs an error and pays nothing.
  missionClaimHandler = Ref<MissionClaimHandler>(GetComponent<MissionClaimHandler>());
  shown_ = true;
  UpdateChallengeDisplay();
}

bool AbstractMission::IsChallengeReached(const Challenge& challenge) {
  // Reaching the exact amount counts. Both sides are floats, which hold whole numbers exactly up
  // to 16777216.
  return challenge.challengeAmount <= static_cast<float>(Counter());
}

float AbstractMission::GetChallengeProgress(const Challenge& challenge) {
  // A counter of 25 against an amount of 100 gives 0.25. The table reader refuses amounts that are
  // not above 0, as this divides by them.
  return static_cast<float>(Counter()) / challenge.challengeAmount;
}

// Null when the index is -1 or past the end. The pointer leads into the row's vector, so it must
// not be kept across a change of challenges.
Challenge* AbstractMission::activeChallenge() {
  return activeChallengeIndex >= 0 && activeChallengeIndex < static_cast<int>(challenges.size())
             ? &challenges[static_cast<size_t>(activeChallengeIndex)]
             : nullptr;
}

// Stops after the first unreached challenge. With amounts 10, 50 and 100 and a counter of 30, the
// first is reached, the second gets progress 0.6 and the third is not touched. The amounts must
// therefore rise along the chain, or a later one already met would stay unmarked.
void AbstractMission::InitChallengesReached() {
  for (Challenge& c : challenges) {
    if (IsChallengeReached(c)) {
      c.SetReached(true);
      c.SetProgress(1);
      continue;
    }
    c.SetProgress(GetChallengeProgress(c));
    break;
  }
}

void AbstractMission::InitChallengesClaimed() {
  PlayerPrefsHandler& p = PlayerPrefsHandler::Instance();
  // Claims are saved under the mission's name and the challenge's position. Renaming a mission, or
  // inserting or reordering its challenges, makes saved claims apply to other challenges or to
  // none.
  for (size_t i = 0; i < challenges.size(); ++i)
    challenges[i].SetClaimed(p.HasClaimedMissionReward(missionName, static_cast<int>(i)));
}

Challenge* AbstractMission::GetActiveChallenge() {
  // Recomputes the index that activeChallenge, InitButtons and Claim rely on. It is the first
  // challenge not both reached and claimed, so a reached one stays active until it is claimed;
  // with all of them done it stays -1.
  activeChallengeIndex = -1;
  for (size_t i = 0; i < challenges.size(); ++i)
    if (!(challenges[i].IsReached() && challenges[i].IsClaimed())) {
      activeChallengeIndex = static_cast<int>(i);
      break;
    }
  return activeChallenge();
}

// Lets a finished chain go on showing its last challenge instead of an empty row.
Challenge* AbstractMission::GetActiveOrLastChallenge() {
  if (Challenge* c = activeChallenge()) return c;
  return challenges.empty() ? nullptr : &challenges.back();
}

void AbstractMission::InitButtons() {
  MissionButtonHandler* b = missionButtonHandler.get();
  if (!b) return;
  // No active challenge means that the chain is finished. This reads the stored index, so
  // GetActiveChallenge must have run since the flags last changed.
  const Challenge* c = activeChallenge();
  if (!c) {
    b->SetAllClaimed();
  } else if (!c->IsReached() || c->IsClaimed()) {
    b->SetClaimNotPossible();
  } else if (c->reward.x2AdRewardPossible && RewardedVideo::Offer(kVideoPlace)) {
    // The video offer is asked for only once the challenge is claimable and its reward allows
    // doubling. If there is no offer, the plain claim button shows instead.
    b->SetClaimX2Possible();
  } else {
    b->SetClaimPossible();
  }
}

void AbstractMission::UpdateChallengeDisplay() {
  // The order matters: the active challenge follows from the reached and claimed flags, and the
  // stars, buttons and texts follow from all three.
  InitChallengesReached();
  InitChallengesClaimed();
  GetActiveChallenge();
  // InitStars throws for a chain of the wrong length; the branch after it applies the same limit
  // to rows without a star handler.
  if (MissionStarHandler* s = missionStarHandler.get()) s->InitStars(challenges);
  else if (challenges.empty() || challenges.size() > 10) throw std::invalid_argument("amount < 1 and > 10 is not allowed");
  InitButtons();
  Challenge* shownChallenge = GetActiveOrLastChallenge();
  if (!shownChallenge) return;
  if (MissionText* t = missionText.get()) t->SetChallengeText(*shownChallenge);
  if (MissionRewardIconHandler* r = missionRewardIconHandler.get()) r->ActivateIcon(*shownChallenge);
  if (MissionProgressHandler* p = missionProgressHandler.get()) p->SetProgress(shownChallenge->GetProgress());
}

void AbstractMission::Claim(bool x2) {
  Analytics::achievementUnlocked(missionName);
  if (x2) {
    const Challenge* c = activeChallenge();
    if (!c || !c->IsReached() || c->IsClaimed()) {
      // A press can arrive after the state has changed; redrawing the buttons replaces the
      // outdated offer.
      InitButtons();  // nothing to double
      return;
    }
    // The answer pays the challenge the video was pressed for.
    const int index = activeChallengeIndex;
    // The answer comes through callbacks that may outlive the row, so they hold a Ref and check
    // it, where a plain pointer could dangle.
    Ref<AbstractMission> self(this);
    RewardedVideo::Handlers h;
    h.onUnavailable = [self] {
      // Nothing was paid or counted, so only the buttons need working out again, now with the
      // current state of the offer.
      if (AbstractMission* m = self.get()) m->InitButtons();
    };
    h.onAnswer = [self, index](bool completed) {
      // The index is captured at the press. If challenge 1 was active then and the row has moved
      // on to 2 since, the answer still concerns 1, and ClaimChallenge refuses it if it is already
      // claimed.
      if (AbstractMission* m = self.get()) m->AnswerVideo(index, completed);
    };
    RewardedVideo::Press(*this, kVideoPlace, std::move(h));
    // Nothing is paid on this path yet; AnswerVideo claims and refreshes the display once the
    // answer is in.
    return;
  }
  ClaimAndRefresh(activeChallengeIndex, false);
  // Runs after the claim so that the new flag moves the row on to its next challenge, or to the
  // all-claimed state.
  UpdateChallengeDisplay();
}

void AbstractMission::OnCompleteVideo(bool completed, const std::string&) {
  // No index comes with this call, so it applies to the challenge that is active when the answer
  // arrives.
  AnswerVideo(activeChallengeIndex, completed);
}

// Only a completed video pays, and it pays double. A skipped one is reported and pays nothing, so
// the challenge stays claimable. The display is refreshed in both cases.
void AbstractMission::AnswerVideo(int index, bool completed) {
  if (completed) {
    RewardedVideo::SendAdComplete(kVideoPlace);
    ClaimAndRefresh(index, true);
  } else {
    RewardedVideo::SendAdSkip(kVideoPlace);
  }
  UpdateChallengeDisplay();
}

void AbstractMission::ClaimAndRefresh(int index, bool x2) {
  MissionClaimHandler* handler = missionClaimHandler.get();
  if (!handler) {
    logError("mission '", missionName, "' on '", gameObject().name(), "': no MissionClaimHandler on its object");
    return;
  }
  // An index outside the chain, such as -1 for a finished one, becomes null, which ClaimChallenge
  // refuses.
  Challenge* c = index >= 0 && index < static_cast<int>(challenges.size()) ? &challenges[static_cast<size_t>(index)]
                                                                            : nullptr;
  // A refused claim leaves here, before the shop counters are refreshed and the sound is played.
  if (!handler->ClaimChallenge(missionName, index, c, x2)) return;
  if (ShopManager* shop = shopManager.get()) {
    // The payment went to the saved data, so the shop's displays have to be told to catch up. All
    // three are refreshed whatever the reward type was.
    shop->UpdateCoins(true);
    shop->UpdateHearts();
    shop->UpdateDiamonds();
  }
  if (rewardSound) {
    SoundManager::Instance().PlaySound(rewardSound, transform(), AudioChannel::Effect, 0, false, 20);
  }
}

// --- the kinds: each reads its own lifetime counter ---

int CoinsMission::Counter() const { return PlayerPrefsHandler::Instance().GetCoinsTotal(); }
// Counters are read afresh on each call, so a row notices a change at its next
// UpdateChallengeDisplay.
int ScoreMission::Counter() const { return PlayerPrefsHandler::Instance().GetScoreTotal(); }
int ShootMission::Counter() const { return PlayerPrefsHandler::Instance().GetShootTotal(); }
int KillsMission::Counter() const { return PlayerPrefsHandler::Instance().GetKilledEnemies(); }
int DeathMission::Counter() const { return PlayerPrefsHandler::Instance().GetDeathsTotal(); }
int DestroyedBoxesMission::Counter() const { return PlayerPrefsHandler::Instance().GetDestroyedBoxes(); }
int PlayStartMission::Counter() const { return PlayerPrefsHandler::Instance().GetPlayStarts(); }
// ClaimChallenge raises this for every mission, this one included, so claiming a reward here also
// advances its own chain by 1.
int ClaimMission::Counter() const { return PlayerPrefsHandler::Instance().GetMissionsClaimedTotal(); }

// Adds a log line and leaves the result to the base. InitChallengesReached asks for progress only
// at the first unreached challenge, so a finished chain logs nothing.
float ClaimMission::GetChallengeProgress(const Challenge& challenge) {
  logInfo("Challenge Progress ", Counter());
  return AbstractMission::GetChallengeProgress(challenge);
}

// It has no fields to set, but it needs its registration as a component type, since rows look for
// it on their object in Start.
LEAP_REGISTER(MissionClaimHandler) {}
// The shared fields and methods are registered anew for each concrete type, so a new kind of
// mission needs its own line here as well as a Counter.
LEAP_REGISTER(CoinsMission) { AbstractMission::registerBase(r); }
LEAP_REGISTER(ScoreMission) { AbstractMission::registerBase(r); }
LEAP_REGISTER(ShootMission) { AbstractMission::registerBase(r); }
LEAP_REGISTER(KillsMission) { AbstractMission::registerBase(r); }
LEAP_REGISTER(DeathMission) { AbstractMission::registerBase(r); }
LEAP_REGISTER(DestroyedBoxesMission) { AbstractMission::registerBase(r); }
LEAP_REGISTER(PlayStartMission) { AbstractMission::registerBase(r); }
LEAP_REGISTER(ClaimMission) { AbstractMission::registerBase(r); }

}  // namespace leap
