#pragma once
// The local social service: players' profiles (display names), friend requests and friendships, and score boards,
// kept in the account service's SQLite file and run on its worker. Nothing leaves the machine; two data folders on
// one account file are two players.
//
// Every request acts for the user signed in on the given app's authentication at the moment of the call (an
// anonymous user too), checked against the session on the worker; it touches only that user's own profile,
// requests, friendships and scores. Answers are posted to the main thread (MainThread::post). Values are bound as
// parameters; outside text never becomes SQL.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leap {

class AccountService;
class AccountAuth;

// Display names: 3 to 16 characters of UTF-8, no control or markup characters, unique ignoring case.
inline constexpr std::size_t kMinDisplayNameLength = 3;
inline constexpr std::size_t kMaxDisplayNameLength = 16;
// Boards are "high_score_level_" + a level number below kMaxBoardLevels; scores are whole numbers 0..kMaxBoardScore.
inline constexpr const char* kLevelBoardPrefix = "high_score_level_";
inline constexpr int kMaxBoardLevels = 1000;
inline constexpr int64_t kMaxBoardScore = 1'000'000'000;

// Why a display name cannot be taken as it is, in the service's own words; "" when it may.
std::string displayNameProblem(std::string_view name);
// True for "high_score_level_<n>" with n a whole number (no sign, no leading zero) below kMaxBoardLevels.
bool isKnownBoard(std::string_view board);
// "high_score_level_" + level.
std::string levelBoard(int level);

struct SocialPlayer {
  std::string userId;
  std::string displayName;
  int64_t firstSignIn = 0;  // seconds since 1970
  int64_t lastSignIn = 0;
  int64_t sumScore = 0;     // the player's bests on every board, added up
};

struct BoardRow {
  int rank = 0;  // 1 for the best
  SocialPlayer player;
  int64_t score = 0;
};

struct SocialResult {
  bool ok = false;
  std::string error;    // the service's message for the player, or why the request failed
  std::string message;  // a success's message ("You are now friends.")
  SocialPlayer self;    // the caller's profile (every answer that succeeded)
  std::vector<SocialPlayer> friends, incoming, sent;  // lists
  std::vector<BoardRow> rows;                         // board pages
  std::optional<BoardRow> own;                        // the caller's place on the board asked for
};
using SocialContinuation = std::function<void(const SocialResult&)>;

class SocialService {
 public:
  // Requests go to service's worker as auth's signed-in user. Both must outlive the requests (the account
  // service finishes its queue before it goes).
  SocialService(AccountService& service, AccountAuth& auth) : service_(service), auth_(auth) {}

  // The caller's profile, made at the first request ("Player" and a number); every request stamps its last
  // sign-in.
  void profile(SocialContinuation done);
  void setDisplayName(const std::string& name, SocialContinuation done);
  // Friends, incoming requests and sent requests, each by display name.
  void friends(SocialContinuation done);
  // Adds by display name (ignoring case) or player id. Crossed requests make friends at once.
  void addFriend(const std::string& nameOrId, SocialContinuation done);
  // Only a request sent to the caller.
  void acceptRequest(const std::string& fromUserId, SocialContinuation done);
  void declineRequest(const std::string& fromUserId, SocialContinuation done);
  // Only the caller's own friendship, or the caller's own sent request.
  void removeFriend(const std::string& userId, SocialContinuation done);
  void cancelRequest(const std::string& toUserId, SocialContinuation done);
  // The caller's score on a known board; the board keeps the best.
  void postScore(const std::string& board, int64_t score, SocialContinuation done);
  // Rows [offset, offset + limit) in score order (of the caller and friends only, when friendsOnly), with the
  // caller's own place in own.
  void board(const std::string& board, int offset, int limit, bool friendsOnly, SocialContinuation done);
  // The caller's friends with a score on the board, best first.
  void friendsOnBoard(const std::string& board, SocialContinuation done);

 private:
  struct Context;
  void run(SocialContinuation done, std::function<bool(Context&, SocialResult&)> body);
  AccountService& service_;
  AccountAuth& auth_;
};

}  // namespace leap
