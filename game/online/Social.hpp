#pragma once
// The menu's social panels on the local social service: the profile panel (PanelSocialHandler), the display-name
// panel (PanelChangeDisplaynameHandler) and the friends panel (FriendHandler with its three kinds of rows), plus the
// rows of the level panel's leaderboard and friends box (LeaderboardItem, FriendAtThisLevelItem).
//
// The service answers on the main thread; an answer for a screen that is gone is dropped. Other players' names
// are shown as they were typed: the labels draw no markup, and the service refuses names with markup characters.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/services/SocialService.hpp"

namespace leap {

class Button;
class CanvasGroup;
class InputField;
class Text;
class VerticalLayoutGroup;

namespace Social {
// The player's social service, or null when the game has no account service. Main thread.
SocialService* service();
// What the player's last answers said (the report's, and the profile panel's until its own answer comes).
struct Known {
  bool haveSelf = false;
  SocialPlayer self;
  bool haveLists = false;
  std::vector<SocialPlayer> friends, incoming, sent;
  std::string lastError;
};
Known& known();
// Keeps the caller's profile of an answer that succeeded, else its message.
void remember(const SocialResult& r);
// The friends row's last sign-in: "today", "1 day ago", "N days ago".
std::string LastLoginText(int64_t lastSignIn, int64_t now);
// The level end's total for the level's board (level counted from 0); a failure is only logged.
void PostLevelScore(int level, int64_t score);
// "Sum Score: " + the score with thousands separators.
std::string SumScoreText(int64_t score);
}  // namespace Social

class PanelSocialHandler : public Component {
  LEAP_COMPONENT(PanelSocialHandler)
 public:
  Ref<GameObject> advice, googleLinkedInfo;  // hidden at start
  Ref<Text> diamondsText, coinsText;
  Ref<GameObject> changeDisplaynamePanel;
  Ref<Text> killsText, joinedDate;  // joinedDate is not filled
  Ref<CanvasGroup> copiedCanvas;
  Ref<Text> displaynameText, playerIdText;

  void Start() override;
  // Asks for the profile each time the panel opens.
  void OnEnable() override;
  // The menu's social button: shows this panel over the menu, on the menu's stack.
  void Show();
  void OnButtonChangeClick();
  // Puts the player id on the clipboard, for a friend to add, and flashes the copied mark.
  void OnButtonCopyClick();
  // Shows the profile's name and id.
  void ShowProfile(const SocialPlayer& self);
  const std::string& copyText() const { return playerId_; }

 private:
  std::string playerId_;
};

class PanelChangeDisplaynameHandler : public Component {
  LEAP_COMPONENT(PanelChangeDisplaynameHandler)
 public:
  Ref<InputField> inputField;  // its object carries the background image
  Ref<GameObject> changeDisplayNamePanel;
  Ref<Text> errorText;
  Ref<Button> saveButton;
  SpriteRef errorImage, normalImage;  // normalImage is the input's background, taken at creation

  void Awake() override;
  void OnEnable() override {}
  void UpdateUsernameInInputField() {}
  // Sends the typed name; the save button waits for the answer.
  void OnButtonSaveClicked();
  void OnSuccess();
  void OnFailed(const std::string& message);
  void HideChangeDisplaynamePanel();
};

class FriendHandler;

class FriendItem : public Component {
  LEAP_COMPONENT(FriendItem)
 public:
  std::string playerId;
  Ref<FriendHandler> friendHandler;
  Ref<Text> score, displayname;
  Ref<Text> lastLogin;

  void OnRemoveButtonClick();
  void SetScore(int64_t value);
  void SetDisplayname(const std::string& name, const std::string& lastLoginText);
};

class FriendRequestItem : public Component {
  LEAP_COMPONENT(FriendRequestItem)
 public:
  std::string playerId;
  Ref<FriendHandler> friendHandler;
  Ref<Text> displayname, score;

  void OnAccepptButtonClick();
  void OnDeclineButtonClick();
  void SetScore(int64_t value);
  void SetDisplayname(const std::string& name);
};

class SentRequestsItem : public Component {
  LEAP_COMPONENT(SentRequestsItem)
 public:
  std::string playerId;
  Ref<Text> displayname, score;
  Ref<FriendHandler> friendHandler;

  void OnRemoveButtonClick();
  void SetScore(int64_t value);
  void SetDisplayname(const std::string& name);
};

class FriendHandler : public Component {
  LEAP_COMPONENT(FriendHandler)
 public:
  Ref<VerticalLayoutGroup> contentSizeFitter;
  Ref<GameObject> content;
  Ref<GameObject> friendRequestTemplate, friendTemplate, sentRequestTemplate;
  Ref<GameObject> friendRequestsInstantiateParent, friendInstantiateParent, friendSentInstantiateParent;
  Ref<InputField> friendInput;
  Ref<Text> errorText;

  // Loads the three lists each time the panel opens.
  void OnEnable() override;
  void OnFriendAddButtonClick();
  // Asks for the three lists and rebuilds the rows.
  void LoadFriends();
  // The rows' requests; each answer reloads the lists, a refusal shows its message.
  void Accept(const std::string& playerId);
  void Decline(const std::string& playerId);
  void Remove(const std::string& playerId);
  void CancelSent(const std::string& playerId);
  void ShowError(const std::string& message);
  void ShowLists(const SocialResult& r);

 private:
  void Answer(const SocialResult& r);
  template <typename Call>
  void Ask(Call call);
};

class FriendAtThisLevelItem : public Component {
  LEAP_COMPONENT(FriendAtThisLevelItem)
 public:
  Ref<Text> displayNameText;

  void Init(const std::string& displayName);
};

class LeaderboardItem : public Component {
  LEAP_COMPONENT(LeaderboardItem)
 public:
  Ref<Text> displayNameText, scoreText, rankText;
  Ref<GameObject> firstRankDisplay, secondRankDisplay, thirdRankDisplay;

  void Init(int rank, const std::string& playerName, int64_t score, bool singleDisplay);
};

}  // namespace leap
