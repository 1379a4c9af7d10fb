#pragma once
// The widgets of a mission row: its button groups, progress bar, reward icons, stars and challenge text. Each is
// told what to show by its AbstractMission; their fields are set in the content.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/meta/Missions.hpp"

namespace leap {

class Image;
class Slider;
class Text;

// Exactly one of the four groups shows; at creation the not-yet group.
class MissionButtonHandler : public Component {
  LEAP_COMPONENT(MissionButtonHandler)
 public:
  Ref<GameObject> normalButton, claimePossibleButton, allClaimedButton, x2ClaimPossibleButton;
  void Awake() override { SetClaimNotPossible(); }
  void SetClaimNotPossible() { showOnly(normalButton); }
  void SetClaimPossible() { showOnly(claimePossibleButton); }
  void SetClaimX2Possible() { showOnly(x2ClaimPossibleButton); }
  void SetAllClaimed() { showOnly(allClaimedButton); }
  // "not_yet", "claim", "claim_x2", "all_claimed" for the group that shows; "" for none.
  const char* shownName() const;

 private:
  void showOnly(const Ref<GameObject>& group);
};

// On the row's slider: the normal fill, or the full one, is the slider's fill.
class MissionProgressHandler : public Component {
  LEAP_COMPONENT(MissionProgressHandler)
 public:
  Ref<GameObject> normalFillImage, maxChallengeReachedFillImage;
  Ref<Slider> slider;  // the slider of this object
  void Awake() override;
  void SetProgress(float progress);
  void SetMaxChallengeReached();
  float value() const;

 private:
  void useFill(const Ref<GameObject>& shown, const Ref<GameObject>& hidden);
};

class MissionRewardIcon : public Component {
  LEAP_COMPONENT(MissionRewardIcon)
 public:
  RewardType rewardType = RewardType::Coin;
  Ref<Text> text;  // its amount label
  void Awake() override;
  void SetAmountText(int amount);
};

class MissionRewardIconHandler : public Component {
  LEAP_COMPONENT(MissionRewardIconHandler)
 public:
  std::vector<Ref<MissionRewardIcon>> missionRewardIcons;  // one per reward type
  // Hides every icon, then shows the challenge's reward type with its amount.
  void ActivateIcon(const Challenge& challenge);
  MissionRewardIcon* GetMissionRewardIconByRewardType(RewardType type);
};

class MissionStar : public Component {
  LEAP_COMPONENT(MissionStar)
 public:
  Ref<Image> background;  // this object's image
  Ref<Image> star;
  void Awake() override;
  // The empty star shows.
  void Init();
  // The star lights.
  void SetActive();
  bool lit() const;
  bool shownAtAll() const;
};

class MissionStarHandler : public Component {
  LEAP_COMPONENT(MissionStarHandler)
 public:
  std::vector<Ref<MissionStar>> missionStars;  // at least one per challenge of the chain
  // One empty star per challenge, then the leading run of claimed ones lit. A chain of other than 1 to 10
  // challenges throws std::invalid_argument("amount < 1 and > 10 is not allowed").
  void InitStars(const std::vector<Challenge>& challenges);
  int litCount() const;
};

class MissionText : public Component {
  LEAP_COMPONENT(MissionText)
 public:
  Ref<Text> text;  // this object's label
  Color challengeActiveTextColor{1, 1, 1, 1};
  Color challengeNotActiveTextColor{0.6f, 0.6f, 0.6f, 1};
  void Awake() override;
  // The challenge's text, in the not-active colour once it is claimed.
  void SetChallengeText(const Challenge& challenge);
};

}  // namespace leap
