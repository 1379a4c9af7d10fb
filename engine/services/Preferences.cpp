/*
 * Stores typed settings in an SQLite file, each value sealed with a key kept in a file beside it.
 * Opening checks the access rights, the key and the database before writing to it; a damaged
 * database is salvaged and moved aside, and if the folder cannot be used an in-memory store takes
 * over. Setters go through put and writeRow; a value that fails to save waits in pending_, which
 * reads consult before the database. The prepared statements need the tables to exist, so they are
 * made last. reported_ limits log messages to one per key until that key is set or deleted.
 */
#include "engine/services/Preferences.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;

// Key buffers are declared as 32 bytes while the copies and the key file use libsodium's constant,
// so the build stops if the two ever differ.
static_assert(crypto_secretbox_KEYBYTES == 32, "key buffer size");

constexpr int kApplicationId = 0x4C505246;  // "LPRF": marks the file as ours
// Compared with the file's user_version at opening. Raising it alone makes existing databases
// count as broken: their rows are salvaged and the files moved aside.
constexpr int kSchemaVersion = 1;
// openInDirectory compares this text, character for character, with what SQLite stored when the
// table was made. Even a changed space makes existing files fail the schema check; the same holds
// for kCreateMeta.
constexpr const char* kCreatePrefs =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value BLOB NOT NULL) WITHOUT ROWID";
constexpr const char* kCreateMeta =
    "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID";
// Sealed under the install key in meta, so a key file from another install is told apart from a damaged row.
constexpr const char* kKeyCheckText = "leapling preferences key check";

// Key file: magic, the key, then a short hash of the key so a damaged file is noticed.
constexpr char kKeyMagic[4] = {'L', 'P', 'K', '1'};
constexpr std::size_t kKeyHashBytes = 16;
// 4 bytes of magic, 32 of key and 16 of hash make 52; loadKey refuses any other length.
constexpr std::size_t kKeyFileBytes = sizeof(kKeyMagic) + crypto_secretbox_KEYBYTES + kKeyHashBytes;

// Missing allows a new key to be made at once. Damaged means something is there but gave no key,
// so it is moved aside before a new one is written.
enum class KeyState { Ok, Missing, Damaged };

bool initSodium() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

void keyHash(const unsigned char* key, unsigned char* out) {
  crypto_generichash(out, kKeyHashBytes, key, crypto_secretbox_KEYBYTES, nullptr, 0);
}

// Errors about permission or a read-only disk. Others, such as a file that does not exist, are
// left for the opening code to deal with.
bool deniedErrno(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Fills key only when the result is Ok, and why only when it is Damaged. The temporary copy of the
// key is wiped once it has been used or has failed its checksum.
KeyState loadKey(const fs::path& path, std::array<unsigned char, 32>& key, std::string& why) {
  std::error_code ec;
  // The link itself is examined, not its target, so a dangling symlink counts as present and comes
  // out Damaged rather than Missing.
  if (!fs::exists(fs::symlink_status(path, ec))) return KeyState::Missing;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = str("cannot be opened (", std::strerror(errno), ")");
    return KeyState::Damaged;
  }
  struct stat info{};
  // Asked of the open descriptor rather than the path, so the answer is about the very file that
  // is then read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    why = "is not a file";
    return KeyState::Damaged;
  }
  // One byte more than a key file holds, so a longer file is told apart from a good one.
  std::string bytes(kKeyFileBytes + 1, '\0');
  std::size_t got = 0;
  // read may deliver fewer bytes than asked or be interrupted by a signal, so it is repeated until
  // the buffer is full or the file ends.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = str("cannot be read (", std::strerror(errno), ")");
      ::close(fd);
      sodium_memzero(bytes.data(), bytes.size());
      return KeyState::Damaged;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  if (bytes.size() != kKeyFileBytes || std::memcmp(bytes.data(), kKeyMagic, sizeof kKeyMagic) != 0) {
    why = str("has ", bytes.size(), " bytes or a wrong header");
    return KeyState::Damaged;
  }
  const auto* body = reinterpret_cast<const unsigned char*>(bytes.data()) + sizeof kKeyMagic;
  unsigned char hash[kKeyHashBytes];
  keyHash(body, hash);
  if (sodium_memcmp(hash, body + crypto_secretbox_KEYBYTES, kKeyHashBytes) != 0) {
    why = "fails its checksum";
    sodium_memzero(bytes.data(), bytes.size());
    return KeyState::Damaged;
  }
  std::memcpy(key.data(), body, crypto_secretbox_KEYBYTES);
  sodium_memzero(bytes.data(), bytes.size());
  struct stat st{};
  // The mask picks the group and other bits: 0644 & 077 is 044, so the mode is tightened, while
  // 0600 gives 0 and is left alone.
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
    logWarning("Preferences: key file ", path.string(), " was readable by others; restricting it to the owner");
    ::chmod(path.c_str(), 0600);
  }
  return KeyState::Ok;
}

// Writes a fresh key through a temporary file and a rename, so a crash never leaves half a key behind.
bool createKey(const fs::path& path, std::array<unsigned char, 32>& key) {
  crypto_secretbox_keygen(key.data());
  std::string bytes(kKeyFileBytes, '\0');
  std::memcpy(bytes.data(), kKeyMagic, sizeof kKeyMagic);
  std::memcpy(bytes.data() + sizeof kKeyMagic, key.data(), key.size());
  keyHash(key.data(), reinterpret_cast<unsigned char*>(bytes.data()) + sizeof kKeyMagic + key.size());
  // The temporary file lies in the same folder as the key, since rename replaces a file in one
  // step only within one filesystem. A leftover from an earlier run is unlinked first, because
  // O_EXCL refuses an existing name.
  const fs::path tmp = path.string() + ".tmp";
  ::unlink(tmp.c_str());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    logError("Preferences: cannot create key file ", tmp.string(), ": ", std::strerror(errno));
    return false;
  }
  // fchmod sets exactly 0600 whatever the umask took away. A short write counts as failure, and
  // fsync puts the bytes on disk before the rename gives them the real name.
  const bool written = ::fchmod(fd, 0600) == 0 &&
                       ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                       ::fsync(fd) == 0;
  ::close(fd);
  sodium_memzero(bytes.data(), bytes.size());
  if (!written || ::rename(tmp.c_str(), path.c_str()) != 0) {
    logError("Preferences: cannot write key file ", path.string(), ": ", std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Syncing the folder makes the rename itself last through a power cut. The key is already in
  // place, so a failure here is not reported.
  const int dirFd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    logError("Preferences: \"", sql, "\" failed: ", err ? err : "unknown error");
    sqlite3_free(err);
    return false;
  }
  return true;
}

// Runs a one-column query; false with the error code when it does not complete.
bool queryTexts(sqlite3* db, const char* sql, std::vector<std::string>& rows, int& rc) {
  // Rows are added to what the vector already holds. openInDirectory relies on this to gather
  // application_id and user_version as header[0] and header[1].
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    rows.emplace_back(text ? text : "");
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return false;
  // A finished query ends with SQLITE_DONE; turning it into SQLITE_OK leaves callers with a code
  // that is either success or a real error.
  rc = SQLITE_OK;
  return true;
}

// Errors that say the file is fine but unavailable now, or not ours to use (permissions, a read-only disk); moving
// it aside would lose a good save.
bool transient(int rc) {
  // Extended codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xff is 5, SQLITE_BUSY.
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM || primary == SQLITE_READONLY ||
         primary == SQLITE_PERM || primary == SQLITE_AUTH || primary == SQLITE_CANTOPEN;
}

// Why this process may not use the data folder or one of its files (permissions, a read-only disk); empty when
// nothing stands in the way. Missing files and things that are not files are for the open to judge.
std::string accessProblem(const fs::path& dir) {
  // AT_EACCESS tests the effective user, the one that open goes by, instead of the real user.
  if (::faccessat(AT_FDCWD, dir.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) != 0 && deniedErrno(errno)) {
    return str("the data folder ", dir.string(), " may not be read and written (", std::strerror(errno), ")");
  }
  for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db-shm", "prefs.key"}) {
    const fs::path path = dir / name;
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const bool keyFile = std::strcmp(name, "prefs.key") == 0;
    // The key file needs only read access, since createKey replaces it by rename and never writes
    // into it. The database and its companions must be writable as well.
    const int fd = ::open(path.c_str(), (keyFile ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
    } else if (deniedErrno(errno)) {
      return str(path.string(), " may not be ", keyFile ? "read" : "read and written", " (", std::strerror(errno), ")");
    }
  }
  return {};
}

// Values are sealed with the name of their key as associated data, so a value copied onto another key's row does
// not open there. Rows sealed before that (without the name) still open, and are sealed anew at their next set.
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == crypto_secretbox_NONCEBYTES &&
                  crypto_aead_xchacha20poly1305_ietf_ABYTES == crypto_secretbox_MACBYTES,
              "both row formats have the same layout: nonce, then the sealed bytes");
// 24 bytes of nonce and 16 of authentication tag, 40 in all. An int row seals 5 bytes, its type
// and 4 of value, and so takes 45.
constexpr std::size_t kSealOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;

// The result is the nonce followed by the ciphertext and its tag. A new random nonce is drawn at
// each call, as the cipher requires that a nonce never repeat under one key; equal values
// therefore give different rows.
std::string sealRow(const std::array<unsigned char, 32>& key, const std::string& name, const std::string& plain) {
  std::string out(kSealOverhead + plain.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
  unsigned long long length = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &length,
      reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
      reinterpret_cast<const unsigned char*>(name.data()), name.size(), nullptr, nonce, key.data());
  return out;
}

// The plain bytes of a sealed row, trying the bound format first; false when neither opens.
bool openRow(const std::array<unsigned char, 32>& key, const std::string& name, const unsigned char* bytes,
             std::size_t size, std::string& plain) {
  // A row with nothing beyond the overhead is refused, so a successful open yields at least one
  // byte and unseal can read plain[0].
  if (!bytes || size <= kSealOverhead) return false;
  plain.assign(size - kSealOverhead, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  const unsigned char* sealed = bytes + crypto_secretbox_NONCEBYTES;
  const std::size_t sealedSize = size - crypto_secretbox_NONCEBYTES;
  unsigned long long length = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(out, &length, nullptr, sealed, sealedSize,
                                                 reinterpret_cast<const unsigned char*>(name.data()), name.size(),
                                                 bytes, key.data()) == 0) {
    return true;
  }
  // The older format knows nothing of the name, so it is tried only after the bound one has
  // failed. Nonce and tag have the same sizes in both, so the same pointers serve.
  return crypto_secretbox_open_easy(out, sealed, sealedSize, bytes, key.data()) == 0;
}

// Writes the lowest byte first whatever the machine's byte order: 258, or 0x102, becomes 02 01 00
// 00.
std::string encodeInt(std::uint32_t bits) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
  return out;
}

// Needs at least 4 bytes, which unseal ensures for ints and floats. The cast to unsigned char
// keeps a byte such as 0x80 from spreading its sign over the higher bits.
std::uint32_t decodeInt(const std::string& bytes) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return bits;
}

const char* typeName(int type) {
  switch (type) {
    case 1: return "int";
    case 2: return "float";
    case 3: return "string";
    default: return "unknown";
  }
}

}  // namespace

// Returns an object even when the folder cannot be used; the store then lives in memory and its
// setters return false.
std::unique_ptr<Preferences> Preferences::open(const std::string& dataDir) {
  if (!initSodium()) logError("Preferences: libsodium failed to initialise");
  std::unique_ptr<Preferences> prefs(new Preferences());
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  bool opened = false;
  if (ec) {
    logError("Preferences: cannot create data directory ", dataDir, ": ", ec.message(),
             "; settings will not be kept after this run");
  } else {
    try {
      opened = prefs->openInDirectory(dataDir);
    } catch (const std::exception& e) {
      logError("Preferences: opening the saved data in ", dataDir, " failed: ", e.what());
    }
    if (!opened) logError("Preferences: cannot use ", dataDir, "; settings will not be kept after this run");
  }
  // openInDirectory may have given up with a database already open; openInMemory closes it before
  // starting its own.
  if (!opened) prefs->openInMemory();
  return prefs;
}

Preferences::~Preferences() {
  closeDatabase();
  sodium_memzero(key_.data(), key_.size());
}

void Preferences::closeDatabase() {
  // Statements go before the connection, because sqlite3_close refuses to close while any are
  // left. Finalizing null does nothing, and the pointers are nulled, so this can be called
  // repeatedly.
  for (sqlite3_stmt** s : {&getStmt_, &putStmt_, &deleteStmt_, &deleteAllStmt_, &allStmt_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Returns true only with a checked schema, a key that matches and statements ready. On false the
// caller turns to openInMemory. The order matters: inspect, salvage, move aside, make a key,
// create tables, store the key check, then write salvaged values back.
bool Preferences::openInDirectory(const std::string& dir) {
  const fs::path dbPath = fs::path(dir) / "prefs.db";
  const fs::path keyPath = fs::path(dir) / "prefs.key";
  // A file we may not touch is no sign of damage: say so and leave everything as it is.
  if (const std::string denied = accessProblem(dir); !denied.empty()) {
    logError("Preferences: ", denied, "; leaving the saved data untouched. Playing with default settings, and "
             "nothing is saved this run");
    return false;
  }
  std::error_code sizeError;
  // Taken before SQLite opens the file, since opening creates a missing one, and a missing and an
  // emptied file would then look alike.
  const bool wasEmpty = fs::is_regular_file(dbPath, sizeError) && fs::file_size(dbPath, sizeError) == 0 && !sizeError;
  std::string keyProblem;
  KeyState keyState = loadKey(keyPath, key_, keyProblem);

  // Look at what is on disk before writing anything, so a file we cannot read is kept as it is.
  std::string broken;
  bool fresh = false;
  bool hasRows = false;
  std::optional<std::string> keyCheck;
  std::error_code typeError;
  const fs::file_status dbStatus = fs::status(dbPath, typeError);
  int rc = SQLITE_OK;
  if (fs::exists(dbStatus) && !fs::is_regular_file(dbStatus)) {
    broken = "is not a file";
  } else if ((rc = sqlite3_open_v2(dbPath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)) ==
             SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    // Another process holding a lock is waited for up to two seconds before SQLITE_BUSY comes
    // back.
    sqlite3_busy_timeout(db_, 2000);
    std::vector<std::string> rows;
    if (!queryTexts(db_, "PRAGMA integrity_check", rows, rc)) {
      broken = str("cannot be read (", sqlite3_errstr(rc), ")");
    } else if (rows.empty() || rows[0] != "ok") {
      broken = str("fails its integrity check (", rows.empty() ? "no result" : rows[0], ")");
    }
  } else {
    broken = str("cannot be opened (", sqlite3_errstr(rc), ")");
  }
  if (broken.empty()) {
    std::vector<std::string> header, schema;
    const bool read = queryTexts(db_, "PRAGMA application_id", header, rc) &&
                      queryTexts(db_, "PRAGMA user_version", header, rc) &&
                      queryTexts(db_, "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_schema "
                                      "ORDER BY name", schema, rc);
    if (!read) {
      // No tables and both header numbers at 0 is how SQLite presents a new or empty file, so it
      // is set up rather than treated as foreign.
      broken = str("cannot be read (", sqlite3_errstr(rc), ")");
    } else if (schema.empty() && header[0] == "0" && header[1] == "0") {
      fresh = true;
    } else if (header[0] != std::to_string(kApplicationId) || header[1] != std::to_string(kSchemaVersion) ||
               schema != std::vector<std::string>{str("table meta ", kCreateMeta), str("table prefs ", kCreatePrefs)}) {
      broken = "is not a preferences database of this version (unexpected schema)";
    } else {
      std::vector<std::string> count;
      sqlite3_stmt* stmt = nullptr;
      if (queryTexts(db_, "SELECT EXISTS(SELECT 1 FROM prefs)", count, rc) &&
          sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE name = 'key_check'", -1, &stmt, nullptr) ==
              SQLITE_OK) {
        hasRows = count[0] == "1";
        if (sqlite3_step(stmt) == SQLITE_ROW) {
          keyCheck.emplace(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        }
      } else {
        broken = str("cannot be read (", sqlite3_errmsg(db_), ")");
      }
      sqlite3_finalize(stmt);
    }
  }
  // rc still holds the code of the query or open that failed. A locked file therefore ends here
  // with nothing moved, while a wrong schema has rc at SQLITE_OK and goes on to be replaced.
  if (!broken.empty() && transient(rc)) {
    logError("Preferences: database ", dbPath.string(), " ", broken, "; leaving it untouched");
    return false;
  }
  // The key matters only if values depend on it. With an empty prefs table a missing, damaged or
  // different key is no loss, and the later steps replace the key or its check.
  if (broken.empty() && hasRows) {
    if (keyState == KeyState::Missing) {
      broken = "holds values but its key file prefs.key is missing";
    } else if (keyState == KeyState::Damaged) {
      broken = str("holds values but its key file prefs.key ", keyProblem);
    } else if (!keyCheck || !keyCheckMatches(*keyCheck)) {
      broken = "holds values but prefs.key is not the key they were saved with";
    }
  }

  // Before the damaged file goes aside, every value that still reads and unseals is kept for the new one.
  std::map<std::string, Stored> kept;
  std::size_t rowsRead = 0;
  // Unsealing needs the old key. This must come before moveAside, which closes the database, and
  // before createKey, which overwrites key_.
  const bool salvaging = !broken.empty() && keyState == KeyState::Ok;
  if (salvaging) kept = salvage(rowsRead);
  if (!broken.empty()) {
    if (!moveAside(dir, broken)) return false;
    // moveAside takes the key file along with the database, so the replacement always starts with
    // a key of its own.
    keyState = KeyState::Missing;
    fresh = true;
    rc = sqlite3_open_v2(dbPath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      logError("Preferences: cannot create ", dbPath.string(), ": ", sqlite3_errstr(rc));
      return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
  } else if (keyState == KeyState::Damaged) {
    // Nothing was saved under it, so only the key is replaced; the old file is kept for a look later.
    const fs::path aside = keyPath.string() + ".broken-" + utcStamp();
    logError("Preferences: key file ", keyPath.string(), " ", keyProblem, "; no values depend on it, moved to ",
             aside.string(), " and a new key is made");
    if (::rename(keyPath.c_str(), aside.c_str()) != 0) {
      logError("Preferences: cannot move ", keyPath.string(), ": ", std::strerror(errno));
      return false;
    }
    keyState = KeyState::Missing;
  }
  if (keyState == KeyState::Missing && !createKey(keyPath, key_)) return false;

  // WAL with synchronous=NORMAL: a commit is in the log before the set returns, which survives a killed process.
  std::vector<std::string> mode;
  if (!queryTexts(db_, "PRAGMA journal_mode=WAL", mode, rc) || mode.empty() || mode[0] != "wal") {
    logWarning("Preferences: WAL journal unavailable (", sqlite3_errstr(rc), "); using the default journal");
  }
  if (!exec(db_, "PRAGMA synchronous=NORMAL")) return false;
  if (fresh) {
    // Tables and header numbers are made in one transaction. A process killed midway leaves a file
    // that still looks new, not one with tables but no application id, which would count as
    // broken.
    const std::string create = str("BEGIN; ", kCreatePrefs, "; ", kCreateMeta, "; PRAGMA application_id=",
                                   kApplicationId, "; PRAGMA user_version=", kSchemaVersion, "; COMMIT");
    if (!exec(db_, create.c_str())) return false;
    keyCheck.reset();
    // A missing file is an ordinary first start and is not mentioned; a file that was there with 0
    // bytes means earlier contents are gone.
    if (wasEmpty && broken.empty()) {
      logError("Preferences: database ", dbPath.string(), " was empty (0 bytes): what was saved in it is lost. "
               "Starting with default settings.");
    }
  }
  // Reached without a match only when the prefs table is empty, because a mismatch with rows
  // present was treated as broken above. Writing a new check therefore cuts no value off from its
  // key.
  if (!keyCheck || !keyCheckMatches(*keyCheck)) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sealed = sealKeyCheck();
    const bool ok =
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO meta(name, value) VALUES('key_check', ?)", -1, &stmt,
                           nullptr) == SQLITE_OK &&
        sqlite3_bind_blob(stmt, 1, sealed.data(), static_cast<int>(sealed.size()), SQLITE_STATIC) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    if (!ok) {
      logError("Preferences: cannot write to ", dbPath.string(), ": ", sqlite3_errmsg(db_));
      return false;
    }
  }
  if (!prepareStatements()) return false;
  // Set only after everything has worked, since put and transaction return it to say whether
  // values outlast the run.
  persistent_ = true;
  dbPath_ = dbPath.string();
  if (salvaging) {
    std::size_t copied = 0;
    // One transaction spares a commit for each row. If BEGIN fails, the rows are still written one
    // by one, each committing on its own.
    const bool batch = !kept.empty() && exec(db_, "BEGIN");
    for (auto& [key, row] : kept) {
      // writeRow seals each value again under the new key. Calling it directly, not through put,
      // keeps a failed row out of pending_ and the failure log.
      if (writeRow(key, row.type, row.payload) == SQLITE_DONE) ++copied;
      sodium_memzero(row.payload.data(), row.payload.size());
    }
    if (batch && !exec(db_, "COMMIT")) {
      exec(db_, "ROLLBACK");
      copied = 0;
    }
    logWarning("Preferences: kept ", copied, " saved value", copied == 1 ? "" : "s", " from the damaged database (",
               rowsRead, " row", rowsRead == 1 ? "" : "s", " still read, ", kept.size(), " of them unsealed)");
  }
  return true;
}

// Scans upwards by key and, if that stops on an error, downwards. With keys a to e and damage at
// c, the first scan gives a and b, the second e and d. rowsRead counts the distinct keys read; the
// result holds only those that also unseal.
std::map<std::string, Preferences::Stored> Preferences::salvage(std::size_t& rowsRead) const {
  // Damage stops a scan where it lies, so the rows beyond it are read from the other end.
  std::map<std::string, std::pair<int, std::string>> rows;
  for (const char* sql : {"SELECT key, type, value FROM prefs ORDER BY key",
                          "SELECT key, type, value FROM prefs ORDER BY key DESC"}) {
    sqlite3_stmt* stmt = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      break;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      std::string key(name ? name : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
      const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
      std::string value(blob ? blob : "", blob ? static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)) : 0);
      // try_emplace keeps the first copy of a key, so a row met by both scans counts once.
      rows.try_emplace(std::move(key), sqlite3_column_int(stmt, 1), std::move(value));
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE) break;
  }
  rowsRead = rows.size();
  std::map<std::string, Stored> kept;
  for (const auto& [key, row] : rows) {
    // Uses unseal and not decrypt, so lost rows are not marked in reported_ and each is spared its
    // own log line; the caller logs the totals.
    if (auto stored = unseal(key, row.first, row.second.data(), static_cast<int>(row.second.size())))
      kept.emplace(key, std::move(*stored));
  }
  return kept;
}

// A throwaway key lets the same sealing and reading code serve here. If even this fails, the
// missing statements make reads give their fallbacks and sets wait in pending_.
void Preferences::openInMemory() {
  closeDatabase();
  persistent_ = false;
  dbPath_.clear();
  crypto_secretbox_keygen(key_.data());
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
      !exec(db_, str(kCreatePrefs, "; ", kCreateMeta).c_str()) || !prepareStatements()) {
    logError("Preferences: even an in-memory store failed; settings are not kept");
  }
}

// Preparing fails if a table does not exist, so this runs after the schema is made. The column
// order here is the one that writeRow, fetch and all use by number.
bool Preferences::prepareStatements() {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&getStmt_, "SELECT type, value FROM prefs WHERE key = ?"},
      {&putStmt_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)"},
      {&deleteStmt_, "DELETE FROM prefs WHERE key = ?"},
      {&deleteAllStmt_, "DELETE FROM prefs"},
      {&allStmt_, "SELECT key, type, value FROM prefs ORDER BY key"},
  };
  for (const auto& [stmt, sql] : statements) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
      logError("Preferences: cannot prepare \"", sql, "\": ", sqlite3_errmsg(db_));
      return false;
    }
  }
  return true;
}

bool Preferences::moveAside(const std::string& dir, const std::string& reason) {
  // The connection is closed before the files are renamed, so SQLite no longer writes to them
  // under their old names.
  closeDatabase();
  const fs::path base = fs::path(dir) / "prefs.db";
  std::string stamp = utcStamp();
  std::error_code ec;
  // Two moves within one second would share a stamp, and rename would replace the earlier copy, so
  // the second gets "-2" added, the next "-3".
  for (int n = 2; fs::exists(base.string() + ".broken-" + stamp, ec); ++n) stamp = str(utcStamp(), "-", n);
  const fs::path aside = base.string() + ".broken-" + stamp;
  // The -wal and -shm names follow the database, so the set opens together if someone wants to look inside.
  const std::pair<fs::path, fs::path> moves[] = {
      {base, aside},
      {base.string() + "-wal", aside.string() + "-wal"},
      {base.string() + "-shm", aside.string() + "-shm"},
      {fs::path(dir) / "prefs.key", fs::path(dir) / ("prefs.key.broken-" + stamp)},
  };
  for (const auto& [from, to] : moves) {
    // Files that are not there are skipped, as the -wal and -shm files often are after a clean
    // close. Looking at the link itself moves dangling links as well.
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    if (::rename(from.c_str(), to.c_str()) != 0) {
      logError("Preferences: database ", base.string(), " ", reason, ", and moving ", from.string(),
               " aside failed: ", std::strerror(errno), "; leaving the files as they are");
      return false;
    }
  }
  logError("Preferences: database ", base.string(), " ", reason, ". Moved it (and its -wal, -shm) to ", aside.string(),
           " and its key file to prefs.key.broken-", stamp, "; nothing was deleted. Starting with default settings.");
  return true;
}

// Seals a fixed text of 30 bytes, giving a blob of 24 + 16 + 30 = 70 bytes. Opening it later shows
// whether key_ is the key the rows were saved with, without trying any row.
std::string Preferences::sealKeyCheck() const {
  const std::size_t length = std::strlen(kKeyCheckText);
  std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + length, '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(kKeyCheckText),
                        length, nonce, key_.data());
  return out;
}

bool Preferences::keyCheckMatches(const std::string& blob) const {
  const std::size_t length = std::strlen(kKeyCheckText);
  // Checked first because the output buffer below is sized for exactly this length.
  if (blob.size() != crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + length) return false;
  std::string plain(length, '\0');
  const auto* nonce = reinterpret_cast<const unsigned char*>(blob.data());
  return crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                    nonce + crypto_secretbox_NONCEBYTES, blob.size() - crypto_secretbox_NONCEBYTES,
                                    nonce, key_.data()) == 0 &&
         plain == kKeyCheckText;
}

// Returns SQLITE_DONE on success and the SQLite error otherwise. It neither logs nor touches
// pending_, which lets put, retryPending and the salvage each handle failure in their own way.
int Preferences::writeRow(const std::string& key, Type type, const std::string& payload) {
  if (!putStmt_) return SQLITE_MISUSE;
  // The type is sealed with the value too, so a row whose clear type column was edited does not decode.
  std::string plain(1, static_cast<char>(type));
  plain += payload;
  const std::string sealed = sealRow(key_, key, plain);
  sodium_memzero(plain.data(), plain.size());
  // SQLITE_STATIC makes SQLite use these bytes in place, so key and sealed must live until the
  // step is done. Clearing the bindings afterwards leaves no pointer to them in the reused
  // statement.
  sqlite3_bind_text(putStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(putStmt_, 2, static_cast<int>(type));
  sqlite3_bind_blob(putStmt_, 3, sealed.data(), static_cast<int>(sealed.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(putStmt_);
  // Without the reset the statement could not be bound again for the next write.
  sqlite3_reset(putStmt_);
  sqlite3_clear_bindings(putStmt_);
  return rc;
}

// False means the value may not outlast the run: either the write failed and it waits in pending_,
// or the store is in memory only.
bool Preferences::put(const std::string& key, Type type, const std::string& payload) {
  const int rc = writeRow(key, type, payload);
  if (rc != SQLITE_DONE) {
    pending_[key] = Stored{type, payload};
    noteFailedSave(key, rc);
    return false;
  }
  // An older value waiting under this key must go, as fetch would prefer it to the row just
  // written and retryPending would write it over the new one.
  pending_.erase(key);
  reported_.erase(key);
  // A write that works suggests the store is usable again, so the others are tried. failing_ is
  // tested too, because the only waiting value may have been this very key; retryPending then just
  // ends the failing state.
  if (!pending_.empty() || failing_) retryPending();
  return persistent_;
}

void Preferences::retryPending() {
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Stops at the first failure, so while the store is still failing a set costs one extra
    // attempt instead of one for each waiting value.
    if (writeRow(it->first, it->second.type, it->second.payload) != SQLITE_DONE) return;
    it = pending_.erase(it);
  }
  if (failing_) {
    logWarning("Preferences: saving works again; every value kept in memory since is saved");
    failing_ = false;
    failuresSinceLog_ = 0;
  }
}

// Logs the first failure at once and later ones at most every 60 seconds. After a log at 0 s,
// failures at 10 s and 30 s are only counted, and one at 65 s reports 3 failed sets. The steady
// clock keeps this right when the system time is changed.
void Preferences::noteFailedSave(const std::string& key, int rc) {
  constexpr auto kInterval = std::chrono::seconds(60);
  const auto now = std::chrono::steady_clock::now();
  ++failuresSinceLog_;
  if (!failing_) {
    logError("Preferences: saving \"", key, "\" failed: ", sqlite3_errstr(rc),
             ". Values are kept in memory for this run and saving is tried again at every set");
  } else if (now - lastFailureLog_ >= kInterval) {
    logError("Preferences: saving still fails (", sqlite3_errstr(rc), "): ",
             failuresSinceLog_, " sets failed in the last minute, ", pending_.size(), " values wait in memory");
  } else {
    return;
  }
  failing_ = true;
  lastFailureLog_ = now;
  failuresSinceLog_ = 0;
}

// The tests run in order: the row must open before plain[0] is read, and the sealed type must
// equal the clear column. Ints and floats must be exactly 5 bytes, type included, so that
// decodeInt finds its 4. Nothing is logged here.
std::optional<Preferences::Stored> Preferences::unseal(const std::string& key, int type, const void* blob,
                                                       int size) const {
  std::string plain;
  const bool ok = size > 0 &&
                  openRow(key_, key, static_cast<const unsigned char*>(blob), static_cast<std::size_t>(size), plain) &&
                  static_cast<unsigned char>(plain[0]) == type && type >= 1 && type <= 3 &&
                  (type == static_cast<int>(Type::String) || plain.size() == 5);
  if (!ok) {
    sodium_memzero(plain.data(), plain.size());
    return std::nullopt;
  }
  return Stored{static_cast<Type>(type), plain.substr(1)};
}

std::optional<Preferences::Stored> Preferences::decrypt(const std::string& key, int type, const void* blob,
                                                        int size) const {
  auto stored = unseal(key, type, blob, size);
  // The first failure for a key is logged and later ones stay silent until a set or delete takes
  // the key out of reported_.
  if (!stored && reported_.insert(key).second) {
    logError("Preferences: saved value of \"", key, "\" is damaged and cannot be read; treating it as missing");
  }
  return stored;
}

std::optional<Preferences::Stored> Preferences::fetch(const std::string& key) const {
  // A waiting value is newer than whatever the database holds for the key, because its own write
  // failed.
  if (auto it = pending_.find(key); it != pending_.end()) return it->second;
  if (!getStmt_) return std::nullopt;
  sqlite3_bind_text(getStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  std::optional<Stored> result;
  const int rc = sqlite3_step(getStmt_);
  if (rc == SQLITE_ROW) {
    // The column pointers are valid only until the statement is reset, so the value is unsealed
    // into its own memory first.
    result = decrypt(key, sqlite3_column_int(getStmt_, 0), sqlite3_column_blob(getStmt_, 1),
                     sqlite3_column_bytes(getStmt_, 1));
  } else if (rc != SQLITE_DONE && reported_.insert(key).second) {
    logError("Preferences: reading \"", key, "\" failed: ", sqlite3_errstr(rc));
  }
  sqlite3_reset(getStmt_);
  sqlite3_clear_bindings(getStmt_);
  return result;
}

void Preferences::warnOnce(const std::string& key, const char* wanted, Type found) const {
  // Shares reported_ with the damage and read messages, so a key that already logged one of those
  // gives no type warning.
  if (reported_.insert(key).second) {
    logWarning("Preferences: \"", key, "\" is saved as ", typeName(static_cast<int>(found)), " but read as ",
               wanted, "; using the default");
  }
}

// True for any type, but a damaged value counts as absent, just as the getters treat it.
bool Preferences::hasKey(const std::string& key) const { return fetch(key).has_value(); }

int Preferences::getInt(const std::string& key, int fallback) const {
  const auto stored = fetch(key);
  if (!stored) return fallback;
  // Types are not converted: a float saved under this key gives the fallback, not a rounded
  // number.
  if (stored->type != Type::Int) {
    warnOnce(key, "int", stored->type);
    return fallback;
  }
  return static_cast<int>(decodeInt(stored->payload));
}

float Preferences::getFloat(const std::string& key, float fallback) const {
  const auto stored = fetch(key);
  if (!stored) return fallback;
  if (stored->type != Type::Float) {
    warnOnce(key, "float", stored->type);
    return fallback;
  }
  const std::uint32_t bits = decodeInt(stored->payload);
  float value;
  // The bits are copied rather than converted, so the float comes back exactly as set: 1.0 is kept
  // as 0x3F800000.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string Preferences::getString(const std::string& key, std::string fallback) const {
  auto stored = fetch(key);
  if (!stored) return fallback;
  if (stored->type != Type::String) {
    warnOnce(key, "string", stored->type);
    return fallback;
  }
  // A member of a local is not moved automatically on return, so the move is spelled out to spare
  // a copy.
  return std::move(stored->payload);
}

bool Preferences::setInt(const std::string& key, int value) {
  // The cast keeps the bit pattern: -1 becomes 0xFFFFFFFF, and getInt turns it back into -1.
  return put(key, Type::Int, encodeInt(static_cast<std::uint32_t>(value)));
}

bool Preferences::setFloat(const std::string& key, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return put(key, Type::Float, encodeInt(bits));
}

bool Preferences::setString(const std::string& key, const std::string& value) {
  return put(key, Type::String, value);
}

void Preferences::deleteKey(const std::string& key) {
  // Dropped first, or retryPending would later write the deleted value back.
  pending_.erase(key);
  if (!deleteStmt_) return;
  sqlite3_bind_text(deleteStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(deleteStmt_);
  sqlite3_reset(deleteStmt_);
  sqlite3_clear_bindings(deleteStmt_);
  if (rc != SQLITE_DONE) logError("Preferences: deleting \"", key, "\" failed: ", sqlite3_errstr(rc));
  reported_.erase(key);
}

bool Preferences::transaction(const std::function<void()>& body) {
  // An inner call joins the transaction already open, since SQLite does not nest BEGIN. Its result
  // tells only whether the store is persistent; the outer call reports the commit.
  if (!db_ || inTransaction_) {
    body();
    return persistent_;
  }
  char* err = nullptr;
  // IMMEDIATE takes the write lock now, so waiting for another process happens before the body
  // runs and not at its first write.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, &err) != SQLITE_OK) {
    logError("Preferences: cannot begin a transaction: ", err ? err : "?");
    sqlite3_free(err);
    // The body runs even without a transaction; its sets then commit one by one, and false tells
    // the caller they were not grouped.
    body();
    return false;
  }
  inTransaction_ = true;
  try {
    body();
  } catch (...) {
    // The flag is cleared before rethrowing, otherwise later calls would take themselves for inner
    // ones and never begin a transaction.
    inTransaction_ = false;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  inTransaction_ = false;
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, &err) != SQLITE_OK) {
    logError("Preferences: a transaction did not commit: ", err ? err : "?");
    sqlite3_free(err);
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail, so it is
    // rolled back.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return persistent_;
}

void Preferences::deleteAll() {
  // As in deleteKey, waiting values must not be written back later. Only prefs is emptied; the key
  // check in meta stays, so the key is still recognised at the next opening.
  pending_.clear();
  if (!deleteAllStmt_) return;
  const int rc = sqlite3_step(deleteAllStmt_);
  sqlite3_reset(deleteAllStmt_);
  if (rc != SQLITE_DONE) logError("Preferences: deleting all values failed: ", sqlite3_errstr(rc));
  reported_.clear();
}

// Each set writes its row at once, so nothing is left to flush here.
void Preferences::save() {}

std::vector<std::pair<std::string, Preferences::Value>> Preferences::all() const {
  std::map<std::string, Stored> rows;
  if (allStmt_) {
    int rc;
    while ((rc = sqlite3_step(allStmt_)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(allStmt_, 0));
      std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(allStmt_, 0)));
      auto stored = decrypt(key, sqlite3_column_int(allStmt_, 1), sqlite3_column_blob(allStmt_, 2),
                            sqlite3_column_bytes(allStmt_, 2));
      if (stored) rows.insert_or_assign(std::move(key), std::move(*stored));
    }
    if (rc != SQLITE_DONE) logError("Preferences: listing values failed: ", sqlite3_errstr(rc));
    sqlite3_reset(allStmt_);
  }
  // Waiting values replace the older rows of the same key, so the list agrees with what the
  // getters return. The map keeps the result sorted by key.
  for (const auto& [key, stored] : pending_) rows.insert_or_assign(key, stored);
  std::vector<std::pair<std::string, Value>> out;
  out.reserve(rows.size());
  for (auto& [key, stored] : rows) {
    // decodeInt reads 4 bytes, which a string may not have, so strings skip it.
    const std::uint32_t bits = stored.type == Type::String ? 0 : decodeInt(stored.payload);
    switch (stored.type) {
      case Type::Int: out.emplace_back(key, static_cast<int>(bits)); break;
      case Type::Float: {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        out.emplace_back(key, value);
        break;
      }
      case Type::String: out.emplace_back(key, std::move(stored.payload)); break;
    }
  }
  return out;
}

// The first variable that is set and not empty decides alone, in the POSIX order. LC_ALL=C with
// LANG=de_DE gives "c", which is in no row of the table, and so English.
int Preferences::systemLanguage() {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // "de_DE.UTF-8", "pt-BR", "ja_JP@euro": the language is the part before any region, charset or modifier.
  std::string language;
  // "pt-BR" stops at the hyphen and leaves "pt", which gives 28. Lowering the case lets "DE" match
  // as well.
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // These pairs mirror the list in Languages::all, so a language added there needs its row here
  // too.
  static const std::pair<const char*, int> table[] = {
      {"en", 10}, {"fr", 14}, {"de", 15}, {"ja", 22}, {"ko", 23},
      {"pt", 28}, {"ru", 30}, {"es", 34}, {"tr", 37},
  };
  for (const auto& [code, number] : table) {
    if (language == code) return number;
  }
  return 10;
}

}  // namespace leap
