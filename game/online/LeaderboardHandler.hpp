#pragma once
// The leaderboard box of the level map's ready and lock panels. The map names the board of the chosen level and
// resets its paging; the box then loads the board from the social service in pages of leaderboardMaxResult rows
// while `loading` is set (scrolling near a list's end sets it again), with the player's own place as a single row,
// and a friends list beside the global one (the switch shows one or the other).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Math.hpp"

namespace leap {

class ScrollRect;
struct SocialResult;

class LeaderboardHandler : public Component {
  LEAP_COMPONENT(LeaderboardHandler)
 public:
  std::string leaderboardName;  // "high_score_level_" + the map's level number
  int leaderboardMaxResult = 2;
  Ref<GameObject> rowTemplate;  // one LeaderboardItem
  bool showFriendLeaderboard = true;
  bool showOwnPlace = true;
  bool showFriendLeaderboardAtSameTime = false;
  bool loadedAllFriends = false;
  Ref<GameObject> contentParent, leaderboardFailedText, normalScrollPanel;
  Ref<GameObject> contentParentFriend, leaderboardFailedTextFriend, friendScrollPanel;
  Ref<GameObject> friendsTitleTemplate;
  bool initTitel = false;
  int highestPosition = 0;
  int highestPositionFriend = 0;
  bool loading = false;
  Ref<GameObject> singleRowTemplate;  // one LeaderboardItem shown alone: the own place
  Ref<GameObject> ownPlaceParent;
  Ref<ScrollRect> normalScroll, friendScroll;  // their value changes reach OnScrolling
  Ref<GameObject> emptyText;                   // shown while the board has no score at all

  void Awake() override;
  void Update() override;

  void OnScrolling(Vec2 position);
  void LoadLeaderboard() { loading = true; }
  void LoadLeaderboardOnlyFriends() { loading = true; }
  void LoadLeaderboardAroundPlayer() {}
  void LoadFriendLeaderboardAroundPlayer() {}
  void SwitchButton();
  void Reset();

  // What the box shows (the run report's).
  nlohmann::json Describe() const;
  // A page's answer (public for tests).
  void ReceivePage(const SocialResult& r, bool friendsOnly);

 private:
  struct List {
    bool asked = false;      // its first page was asked for
    bool complete = false;   // the last page came
    bool failed = false;
    std::vector<Ref<GameObject>> rows;
    std::vector<nlohmann::json> shown;  // rank, name, score of each row
  };
  void Clear();
  void Request(bool friendsOnly);
  void ShowOwnPlace(const SocialResult& r);
  static bool IsShown(const Ref<GameObject>& o);
  List global_, friends_;
  std::string shownName_;
  int inFlight_ = 0;
  Ref<GameObject> ownRow_, title_;
  nlohmann::json own_;
  std::string error_;
};

}  // namespace leap
