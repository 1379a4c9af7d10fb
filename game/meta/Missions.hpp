#pragma once
// Missions in the menu's missions panel: one row per mission, each a chain of one to ten challenges on one
// lifetime counter of the saved data. A row shows the first challenge not yet both reached and claimed, with its
// text, reward, progress bar, a star per claimed challenge and one of four button groups (not yet, claim, claim or
// double it for a video, all claimed). A claim credits the reward, saves the challenge's claim flag and counts the
// claim, all in one commit. The eight kinds differ only in the counter they read.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class MenuManager;
class ShopManager;
class MissionStarHandler;
class MissionButtonHandler;
class MissionText;
class MissionRewardIconHandler;
class MissionProgressHandler;

enum class RewardType : std::int32_t { Coin = 0, Diamond = 1, Heart = 2 };
inline constexpr int kRewardTypeCount = 3;
// "Coin", "Diamond", "Heart"; "" for a value out of range.
const char* rewardTypeName(RewardType t);
std::optional<RewardType> rewardTypeFromName(const std::string& name);

struct Reward {
  int amount = 0;
  RewardType rewardType = RewardType::Coin;
  bool x2AdRewardPossible = false;  // a rewarded video may double it
  Reward() = default;
  Reward(int amount_, RewardType type, bool x2 = false) : amount(amount_), rewardType(type), x2AdRewardPossible(x2) {}
};

class Challenge {
 public:
  std::string challengeText;
  float challengeAmount = 0;  // the counter value to reach
  Reward reward;

  Challenge() = default;
  Challenge(std::string text, float amount, Reward r)
      : challengeText(std::move(text)), challengeAmount(amount), reward(r) {}

  void SetReached(bool v) { reached = v; }
  void SetProgress(float v) { progress = v; }
  void SetClaimed(bool v) { claimed = v; }
  bool IsReached() const { return reached; }
  float GetProgress() const { return progress; }
  bool IsClaimed() const { return claimed; }

 private:
  // Worked out at run time from the counters and the saved claim flags.
  bool reached = false;
  bool claimed = false;
  float progress = 0;
};

// The mission chains of a table file, by mission name.
using MissionChains = std::map<std::string, std::vector<Challenge>>;

// Reads a content-relative mission table: {"missions": [{"missionName": ..., "challenges": [{"challengeText": ...,
// "challengeAmount": number > 0, "reward": {"amount": 1..1000000, "rewardType": "Coin" | "Diamond" | "Heart"
// (or 0..2), "x2AdRewardPossible": bool, optional}}]}]}. A malformed file, a field of the wrong type, an unknown
// reward type, an amount out of range or a name listed twice is refused: nullopt with the file, JSON path and
// reason in `error`. The length of a chain is the row's to judge.
std::optional<MissionChains> loadMissionChains(const std::string& relativePath, ContentError* error = nullptr);

namespace MissionTables {
inline constexpr const char* kGameFile = "tables/missions.json";
// The chains of a table file, loaded on first use and kept for the run; null (the problem logged once) when the
// file is unusable.
const MissionChains* chains(const std::string& relativePath = kGameFile);
// Forgets the kept tables (tests that change the content).
void reset();
}  // namespace MissionTables

// On each mission row: pays a reached, unclaimed challenge.
class MissionClaimHandler : public Component {
  LEAP_COMPONENT(MissionClaimHandler)
 public:
  // False, changing nothing, when the challenge is none, unreached or claimed. With x2 the reward's amount is
  // doubled in place first (it stays doubled in the loaded chain until the menu loads again). The credit, the claim
  // flag "mission" + mission + index and one more "missions_claimed_total" are saved together.
  bool ClaimChallenge(const std::string& mission, int index, Challenge* activeChallenge, bool x2 = false);
};

class AbstractMission : public Component {
 public:
  std::string missionName;  // part of the saved claim keys
  std::vector<Challenge> challenges;
  // A content table holding this mission's chain under its missionName; empty: the chain as set.
  std::string challengeTable;
  Ref<MissionStarHandler> missionStarHandler;
  Ref<MissionButtonHandler> missionButtonHandler;
  Ref<MissionText> missionText;
  Ref<MissionRewardIconHandler> missionRewardIconHandler;
  Ref<MissionProgressHandler> missionProgressHandler;
  AudioClipRef rewardSound;
  Ref<MenuManager> menuManager;  // held, not used
  Ref<ShopManager> shopManager;  // the currency header
  Ref<MissionClaimHandler> missionClaimHandler;
  int activeChallengeIndex = -1;  // -1: none, every challenge reached and claimed
  // The active challenge in the chain, or null.
  Challenge* activeChallenge();

  static constexpr const char* kVideoPlace = "mission_reward_x2";

  void Awake() override;
  // The row's first frame: the counters are read now, and again only after a claim on this row.
  void Start() override;

  virtual bool IsChallengeReached(const Challenge& challenge);
  virtual float GetChallengeProgress(const Challenge& challenge);

  // The claim button (x2 false) and the video button (x2 true).
  void Claim(bool x2 = false);
  void OnCompleteVideo(bool completed, const std::string& advertiser);

  // Throws std::invalid_argument for a chain of other than 1 to 10 challenges (the stars' rule).
  void UpdateChallengeDisplay();
  void InitChallengesReached();
  void InitChallengesClaimed();
  Challenge* GetActiveChallenge();
  Challenge* GetActiveOrLastChallenge();
  void InitButtons();

  // The saved counter this kind reads.
  virtual int Counter() const = 0;
  // Whether the row has shown since the menu loaded (the report's).
  bool shown() const { return shown_; }

  template <typename M> static void registerBase(TypeBuilder<M>& r);

 private:
  void AnswerVideo(int index, bool completed);
  void ClaimAndRefresh(int index, bool x2);
  bool shown_ = false;
};

class CoinsMission : public AbstractMission {
  LEAP_COMPONENT(CoinsMission)
 public:
  int Counter() const override;
};
class ScoreMission : public AbstractMission {
  LEAP_COMPONENT(ScoreMission)
 public:
  int Counter() const override;
};
class ShootMission : public AbstractMission {
  LEAP_COMPONENT(ShootMission)
 public:
  int Counter() const override;
};
class KillsMission : public AbstractMission {
  LEAP_COMPONENT(KillsMission)
 public:
  int Counter() const override;
};
class DeathMission : public AbstractMission {
  LEAP_COMPONENT(DeathMission)
 public:
  int Counter() const override;
};
class DestroyedBoxesMission : public AbstractMission {
  LEAP_COMPONENT(DestroyedBoxesMission)
 public:
  int Counter() const override;
};
class PlayStartMission : public AbstractMission {
  LEAP_COMPONENT(PlayStartMission)
 public:
  int Counter() const override;
};
class ClaimMission : public AbstractMission {
  LEAP_COMPONENT(ClaimMission)
 public:
  int Counter() const override;
  // Also writes "Challenge Progress " and the count to the log.
  float GetChallengeProgress(const Challenge& challenge) override;
};

}  // namespace leap
