/*
 * Serves profiles, friendships, friend requests and per-level leaderboards from the account
 * database. Each public request wraps its work in a body and hands it to SocialService::run, which
 * takes the session on the calling thread, then posts a job that checks the session again and runs
 * the body in one transaction. Inside it the caller's profile is made or touched first, the body
 * runs next, and the profile is read last so that the answer carries its new state. A body refuses
 * by filling r.error and returning false. The result goes back to the caller through
 * MainThread::post.
 */
#include "engine/services/SocialService.hpp"

#include <charconv>
#include <ctime>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/services/AccountService.hpp"
#include "engine/services/AccountSql.hpp"

namespace leap {

using accountsql::Statement;

namespace {

// The service's texts for the player; the panels show them as they are.
constexpr const char* kUnavailable = "The social service is unavailable.";
constexpr const char* kNotSignedIn = "You are not signed in.";
constexpr const char* kNoSuchPlayer = "No player goes by that name or id.";
constexpr const char* kYourself = "That is you.";
constexpr const char* kAlreadyFriends = "You are already friends.";
constexpr const char* kAlreadySent = "You have already sent that player a request.";
constexpr const char* kNoSuchRequest = "There is no such request.";
constexpr const char* kNotFriends = "That player is not your friend.";
constexpr const char* kNameTaken = "That name is taken.";
constexpr const char* kUnknownBoard = "There is no such leaderboard.";
constexpr const char* kBadScore = "A score is a whole number from 0 to 1,000,000,000.";

int64_t nowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

// The profile columns of a player row, as Context::player reads them; the sum is over the player's bests.
constexpr const char* kPlayerColumns =
    "p.uid, p.display_name, p.first_signin, p.last_signin, "
    "(SELECT COALESCE(SUM(t.score), 0) FROM scores t WHERE t.uid = p.uid)";

// The length in code points of valid UTF-8, or -1; sets markup/control when such a character is in it.
long codePoints(std::string_view s, bool& control, bool& markup) {
  long n = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length, and 0 marks a byte that cannot start a character. For the
    // bytes C3 A9, the length is 2, the lead gives 3, and the next byte makes it (3 << 6) | 0x29 =
    // 0xE9, counted as one character.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return -1;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (std::size_t k = 1; k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return -1;
      cp = (cp << 6) | (d & 0x3Fu);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return -1;
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) control = true;
    if (cp == '<' || cp == '>' || cp == '&') markup = true;
    i += len;
    ++n;
  }
  return n;
}

// A name as the uniqueness check sees it: ASCII letters folded.
std::string nameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

}  // namespace

// Returns the text for the player, or an empty string when the name is acceptable. Length is
// counted in code points and not bytes, so accented or Japanese names get the same room as ASCII
// ones. An empty name passes the space test and fails on length.
std::string displayNameProblem(std::string_view name) {
  bool control = false, markup = false;
  const long n = codePoints(name, control, markup);
  if (n < 0) return "A name must be text.";
  if (control) return "A name cannot hold control characters.";
  if (markup) return "A name cannot hold < > or &.";
  if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) return "A name cannot begin or end with a space.";
  if (n < static_cast<long>(kMinDisplayNameLength) || n > static_cast<long>(kMaxDisplayNameLength))
    return "A name has 3 to 16 characters.";
  return "";
}

bool isKnownBoard(std::string_view board) {
  const std::string_view prefix = kLevelBoardPrefix;
  if (board.size() <= prefix.size() || board.substr(0, prefix.size()) != prefix) return false;
  const std::string_view digits = board.substr(prefix.size());
  // A leading zero is refused so that "07" cannot become a second board beside "7"; "0" alone is a
  // valid level.
  if (digits.size() > 1 && digits.front() == '0') return false;
  int level = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
  // The end test refuses trailing text such as "7x", where from_chars stops early yet reports
  // success. A number too large for int fails through ec.
  return ec == std::errc() && end == digits.data() + digits.size() && level >= 0 && level < kMaxBoardLevels;
}

// The level is not range-checked here; isKnownBoard does that when the name comes in with a
// request.
std::string levelBoard(int level) { return kLevelBoardPrefix + std::to_string(level); }

// What a request's body works with on the worker: the account file and who is asking.
struct SocialService::Context {
  AccountService& service;
  sqlite3* db;
  std::string uid;

  // The player's profile; made with a free "Player<n>" name when there is none.
  bool ensureProfile(std::string& error) {
    const int64_t now = nowSeconds();
    Statement touch(db, "UPDATE profiles SET last_signin = ? WHERE uid = ?");
    if (!touch.integer(1, now).text(2, uid).done()) {
      error = touch.error();
      return false;
    }
    if (sqlite3_changes(db) > 0) return true;
    Statement count(db, "SELECT COUNT(*) FROM profiles");
    // The number of profiles is only a first guess at a free number. With 4 profiles the first try
    // is "Player5"; if a player already has that name, the insert is ignored, changes nothing, and
    // "Player6" is next, up to 1000 tries.
    int64_t n = count.row() ? sqlite3_column_int64(count.raw(), 0) : 0;
    for (int tries = 0; tries < 1000; ++tries) {
      const std::string name = "Player" + std::to_string(++n);
      Statement add(db,
                    "INSERT OR IGNORE INTO profiles(uid, display_name, name_key, first_signin, last_signin) "
                    "VALUES(?, ?, ?, ?, ?)");
      if (!add.text(1, uid).text(2, name).text(3, nameKey(name)).integer(4, now).integer(5, now).done()) {
        error = add.error();
        return false;
      }
      if (sqlite3_changes(db) > 0) return true;
    }
    error = "no free player name";
    return false;
  }

  // Players by a query whose first column is a uid; the profile columns of each. Users that are gone are not
  // listed.
  static SocialPlayer player(const Statement& st, int first = 0) {
    SocialPlayer p;
    p.userId = st.columnText(first);
    p.displayName = st.columnText(first + 1);
    p.firstSignIn = sqlite3_column_int64(st.raw(), first + 2);
    p.lastSignIn = sqlite3_column_int64(st.raw(), first + 3);
    p.sumScore = sqlite3_column_int64(st.raw(), first + 4);
    return p;
  }

  bool self(SocialPlayer& out, std::string& error) {
    Statement st(db, (std::string("SELECT ") + kPlayerColumns + " FROM profiles p WHERE p.uid = ?").c_str());
    if (!st.text(1, uid).row()) {
      // No row can mean an empty answer or a failed query, and ok() tells the two apart.
      error = st.ok() ? "the profile is missing" : st.error();
      return false;
    }
    out = player(st);
    return true;
  }

  // The query must take the caller's uid as its first and only parameter. The loop ends on an
  // error as it does after the last row, hence the ok() test; rows read before an error stay in
  // out.
  bool list(const char* sql, std::vector<SocialPlayer>& out, std::string& error) {
    Statement st(db, sql);
    st.text(1, uid);
    while (st.row()) out.push_back(player(st));
    if (!st.ok()) error = st.error();
    return st.ok();
  }

  // False means that no row came back, which includes a query that failed, as there is no error to
  // report through.
  bool exists(const char* sql, const std::string& a, const std::string& b) {
    Statement st(db, sql);
    return st.text(1, a).text(2, b).row();
  }

  bool run(const char* sql, const std::string& a, const std::string& b, std::string& error) {
    Statement st(db, sql);
    if (st.text(1, a).text(2, b).done()) return true;
    error = st.error();
    return false;
  }

  // Friends both ways, and no request left between the two.
  bool befriend(const std::string& other, std::string& error) {
    const int64_t now = nowSeconds();
    for (const auto& [a, b] : {std::pair{uid, other}, std::pair{other, uid}}) {
      Statement add(db, "INSERT OR IGNORE INTO friendships(uid, friend_uid, created) VALUES(?, ?, ?)");
      if (!add.text(1, a).text(2, b).integer(3, now).done()) {
        error = add.error();
        return false;
      }
    }
    return run("DELETE FROM friend_requests WHERE (from_uid = ?1 AND to_uid = ?2) OR (from_uid = ?2 AND to_uid = ?1)",
               uid, other, error);
  }
};

// The shared path of every request. The job holds this, so the service must still exist when the
// job runs.
void SocialService::run(SocialContinuation done, std::function<bool(Context&, SocialResult&)> body) {
  // Taken now and not in the job, so the request belongs to whoever was signed in when it was
  // made. The job then asks the account service whether the token still maps to that user, and
  // refuses if it does not.
  const AccountAuth::Session s = auth_.session();
  service_.post([this, s, done = std::move(done), body = std::move(body)] {
    SocialResult r;
    if (!service_.available() || !service_.db_) {
      r.error = kUnavailable;
    } else if (!s.user || service_.sessionUser(s.token) != s.user->userId()) {
      r.error = kNotSignedIn;
    } else {
      Context c{service_, service_.db_, s.user->userId()};
      std::string failure;
      bool refused = false;
      const bool ok = service_.transaction(
          [&](std::string& error) {
            if (!c.ensureProfile(error)) return false;
            // Tells a refusal by the body from a failure around it. After a refusal r.error goes
            // to the player as it stands; a failure of the profile steps or the transaction is
            // logged and replaced by the general text.
            if (!body(c, r)) {
              refused = true;
              error = r.error;
              return false;
            }
            // Read after the body, so a new display name or a better score already shows in
            // r.self.
            return c.self(r.self, error);
          },
          failure);
      r.ok = ok;
      if (!ok) {
        if (!refused) logError("social: a request failed: ", failure);
        r.error = refused ? r.error : kUnavailable;
      }
    }
    if (done) MainThread::post([done, r = std::move(r)] { done(r); });
  });
}

void SocialService::profile(SocialContinuation done) {
  // The empty body is enough, because run itself makes or touches the profile and fills r.self.
  run(std::move(done), [](Context&, SocialResult&) { return true; });
}

void SocialService::setDisplayName(const std::string& name, SocialContinuation done) {
  run(std::move(done), [name](Context& c, SocialResult& r) {
    if (std::string problem = displayNameProblem(name); !problem.empty()) {
      r.error = std::move(problem);
      return false;
    }
    // Leaving out the caller's own row lets players change only the case of their name, such as
    // "leapling" to "Leapling".
    if (c.exists("SELECT 1 FROM profiles WHERE name_key = ? AND uid <> ?", nameKey(name), c.uid)) {
      r.error = kNameTaken;
      return false;
    }
    Statement st(c.db, "UPDATE profiles SET display_name = ?, name_key = ? WHERE uid = ?");
    if (!st.text(1, name).text(2, nameKey(name)).text(3, c.uid).done()) {
      r.error = kNameTaken;  // only the name's uniqueness can refuse it here
      return false;
    }
    return true;
  });
}

namespace {
// The text passed in must name the profiles table p, because the shared columns refer to it by
// that alias.
std::string playersSql(const char* from) { return std::string("SELECT ") + kPlayerColumns + " " + from; }
}  // namespace

void SocialService::friends(SocialContinuation done) {
  run(std::move(done), [](Context& c, SocialResult& r) {
    // Joining users drops players whose account is gone. Friends come in order of the folded name,
    // so case does not affect it; requests come oldest first, with the name settling ties.
    static const std::string friendsSql =
        playersSql("FROM friendships f JOIN profiles p ON p.uid = f.friend_uid JOIN users u ON u.uid = p.uid "
                   "WHERE f.uid = ? ORDER BY p.name_key");
    static const std::string incomingSql =
        playersSql("FROM friend_requests q JOIN profiles p ON p.uid = q.from_uid JOIN users u ON u.uid = p.uid "
                   "WHERE q.to_uid = ? ORDER BY q.created, p.name_key");
    static const std::string sentSql =
        playersSql("FROM friend_requests q JOIN profiles p ON p.uid = q.to_uid JOIN users u ON u.uid = p.uid "
                   "WHERE q.from_uid = ? ORDER BY q.created, p.name_key");
    if (!c.list(friendsSql.c_str(), r.friends, r.error) || !c.list(incomingSql.c_str(), r.incoming, r.error) ||
        !c.list(sentSql.c_str(), r.sent, r.error)) {
      // The database text is logged and replaced here because run takes a false from the body as a
      // refusal and would pass that text on to the player.
      logError("social: cannot read the friends lists: ", r.error);
      r.error = kUnavailable;
      return false;
    }
    return true;
  });
}

// Ends in one of two ways: a new request, or a friendship at once when the other player's request
// is already waiting.
void SocialService::addFriend(const std::string& nameOrId, SocialContinuation done) {
  run(std::move(done), [nameOrId](Context& c, SocialResult& r) {
    std::string other;
    {
      // The comparison p.uid = ?1 yields 1 or 0, so sorting it downwards puts a match by id ahead
      // of a match by name. If one player's name equals another player's id, the id wins. Names
      // are matched by folded key, so case does not matter.
      Statement find(c.db,
                     "SELECT p.uid FROM profiles p JOIN users u ON u.uid = p.uid WHERE p.uid = ?1 OR p.name_key = ?2 "
                     "ORDER BY p.uid = ?1 DESC LIMIT 1");
      if (find.text(1, nameOrId).text(2, nameKey(nameOrId)).row()) other = find.columnText(0);
    }
    if (other.empty()) {
      r.error = kNoSuchPlayer;
      return false;
    }
    if (other == c.uid) {
      r.error = kYourself;
      return false;
    }
    if (c.exists("SELECT 1 FROM friendships WHERE uid = ? AND friend_uid = ?", c.uid, other)) {
      r.error = kAlreadyFriends;
      return false;
    }
    if (c.exists("SELECT 1 FROM friend_requests WHERE from_uid = ? AND to_uid = ?", c.uid, other)) {
      r.error = kAlreadySent;
      return false;
    }
    // The other one asked first: the two are friends now.
    if (c.exists("SELECT 1 FROM friend_requests WHERE from_uid = ? AND to_uid = ?", other, c.uid)) {
      if (!c.befriend(other, r.error)) return false;
      r.message = "You are now friends.";
      return true;
    }
    Statement add(c.db, "INSERT INTO friend_requests(from_uid, to_uid, created) VALUES(?, ?, ?)");
    if (!add.text(1, c.uid).text(2, other).integer(3, nowSeconds()).done()) {
      r.error = add.error();
      return false;
    }
    r.message = "Friend request sent.";
    return true;
  });
}

void SocialService::acceptRequest(const std::string& fromUserId, SocialContinuation done) {
  run(std::move(done), [fromUserId](Context& c, SocialResult& r) {
    // This test is what keeps a caller from becoming friends with someone who never asked, since
    // befriend inserts both rows without checking for a request.
    if (!c.exists("SELECT 1 FROM friend_requests WHERE from_uid = ? AND to_uid = ?", fromUserId, c.uid)) {
      r.error = kNoSuchRequest;
      return false;
    }
    if (!c.befriend(fromUserId, r.error)) return false;
    r.message = "You are now friends.";
    return true;
  });
}

void SocialService::declineRequest(const std::string& fromUserId, SocialContinuation done) {
  run(std::move(done), [fromUserId](Context& c, SocialResult& r) {
    // Checked first because deleting nothing also succeeds in SQL, and the player should be told
    // when there is no such request. Only the request sent to the caller is removed.
    if (!c.exists("SELECT 1 FROM friend_requests WHERE from_uid = ? AND to_uid = ?", fromUserId, c.uid)) {
      r.error = kNoSuchRequest;
      return false;
    }
    return c.run("DELETE FROM friend_requests WHERE from_uid = ? AND to_uid = ?", fromUserId, c.uid, r.error);
  });
}

void SocialService::removeFriend(const std::string& userId, SocialContinuation done) {
  run(std::move(done), [userId](Context& c, SocialResult& r) {
    // Testing the caller's row alone is enough, as befriend writes the two rows together. The
    // delete below removes both, so the friendship ends for both players.
    if (!c.exists("SELECT 1 FROM friendships WHERE uid = ? AND friend_uid = ?", c.uid, userId)) {
      r.error = kNotFriends;
      return false;
    }
    return c.run("DELETE FROM friendships WHERE (uid = ?1 AND friend_uid = ?2) OR (uid = ?2 AND friend_uid = ?1)",
                 c.uid, userId, r.error);
  });
}

// The counterpart of declineRequest with the two ends swapped: here the caller is the sender.
void SocialService::cancelRequest(const std::string& toUserId, SocialContinuation done) {
  run(std::move(done), [toUserId](Context& c, SocialResult& r) {
    if (!c.exists("SELECT 1 FROM friend_requests WHERE from_uid = ? AND to_uid = ?", c.uid, toUserId)) {
      r.error = kNoSuchRequest;
      return false;
    }
    return c.run("DELETE FROM friend_requests WHERE from_uid = ? AND to_uid = ?", c.uid, toUserId, r.error);
  });
}

void SocialService::postScore(const std::string& board, int64_t score, SocialContinuation done) {
  run(std::move(done), [board, score](Context& c, SocialResult& r) {
    if (!isKnownBoard(board)) {
      r.error = kUnknownBoard;
      return false;
    }
    if (score < 0 || score > kMaxBoardScore) {
      r.error = kBadScore;
      return false;
    }
    // Keeps only a player's best on each board. With 500 stored, 650 replaces it, while 400 or
    // another 500 changes nothing and still succeeds. An equal score leaves the old time in place,
    // which matters because the board ranks the earlier of two equal scores higher.
    Statement put(c.db,
                  "INSERT INTO scores(board, uid, score, updated) VALUES(?1, ?2, ?3, ?4) "
                  "ON CONFLICT(board, uid) DO UPDATE SET score = excluded.score, updated = excluded.updated "
                  "WHERE excluded.score > scores.score");
    if (!put.text(1, board).text(2, c.uid).integer(3, score).integer(4, nowSeconds()).done()) {
      r.error = put.error();
      return false;
    }
    return true;
  });
}

namespace {
// A board's rows in order: the higher score first, then the earlier one, then by player id; only players whose
// user still exists, and with friendsOnly only the caller and the caller's friends.
std::string boardSql(bool friendsOnly, const char* tail) {
  return std::string("SELECT s.score, ") + kPlayerColumns +
         " FROM scores s JOIN profiles p ON p.uid = s.uid JOIN users u ON u.uid = p.uid WHERE s.board = ?1" +
         (friendsOnly ? " AND (s.uid = ?2 OR s.uid IN (SELECT friend_uid FROM friendships WHERE uid = ?2))" : "") +
         " ORDER BY s.score DESC, s.updated, s.uid" + tail;
}
}  // namespace

void SocialService::board(const std::string& boardName, int offset, int limit, bool friendsOnly,
                          SocialContinuation done) {
  run(std::move(done), [boardName, offset, limit, friendsOnly](Context& c, SocialResult& r) {
    if (!isKnownBoard(boardName)) {
      r.error = kUnknownBoard;
      return false;
    }
    // A negative offset starts at the top, and the limit is held between 0 and 100, so 250 becomes
    // 100.
    const int from = offset < 0 ? 0 : offset;
    const int count = limit < 0 ? 0 : limit > 100 ? 100 : limit;
    static const std::string pageAll = boardSql(false, " LIMIT ?3 OFFSET ?4");
    static const std::string pageFriends = boardSql(true, " LIMIT ?3 OFFSET ?4");
    Statement page(c.db, (friendsOnly ? pageFriends : pageAll).c_str());
    // The page without the friends filter does not use ?2, but the number still exists because ?3
    // and ?4 do, so binding it is valid in both forms.
    page.text(1, boardName).text(2, c.uid).integer(3, count).integer(4, from);
    // Ranks go on from the offset: with an offset of 20 the first row gets rank 21.
    int rank = from;
    while (page.row()) r.rows.push_back({++rank, Context::player(page, 1), sqlite3_column_int64(page.raw(), 0)});
    if (!page.ok()) {
      r.error = page.error();
      return false;
    }
    // The caller's place: one more than the rows ahead of the caller's own.
    static const std::string ownAll = boardSql(false, "");
    static const std::string ownFriends = boardSql(true, "");
    Statement all(c.db, (friendsOnly ? ownFriends : ownAll).c_str());
    all.text(1, boardName);
    // Without the filter this query has ?1 as its only parameter, so a second one may be bound
    // only in the friends form.
    if (friendsOnly) all.text(2, c.uid);
    int place = 0;
    // Walks the same order as the page, without its limit, and stops at the caller, so the place
    // is right even when the caller is not on the page. A caller without a score on this board
    // leaves r.own unset.
    while (all.row()) {
      ++place;
      if (all.columnText(1) == c.uid) {
        r.own = BoardRow{place, Context::player(all, 1), sqlite3_column_int64(all.raw(), 0)};
        break;
      }
    }
    if (!all.ok()) {
      r.error = all.error();
      return false;
    }
    return true;
  });
}

void SocialService::friendsOnBoard(const std::string& boardName, SocialContinuation done) {
  run(std::move(done), [boardName](Context& c, SocialResult& r) {
    if (!isKnownBoard(boardName)) {
      r.error = kUnknownBoard;
      return false;
    }
    static const std::string sql = boardSql(true, "");
    Statement st(c.db, sql.c_str());
    st.text(1, boardName).text(2, c.uid);
    int rank = 0;
    while (st.row()) {
      // The rank advances for the caller's row too, though that row is left out. With a friend at
      // 900, the caller at 700 and a friend at 500, the friends get ranks 1 and 3, the places they
      // hold on the friends board.
      ++rank;
      if (st.columnText(1) != c.uid) r.rows.push_back({rank, Context::player(st, 1), sqlite3_column_int64(st.raw(), 0)});
    }
    if (!st.ok()) r.error = st.error();
    return st.ok();
  });
}

}  // namespace leap
