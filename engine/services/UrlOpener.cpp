/*
 * Checks a URL against a few allowed forms and, when it passes, hands it to the desktop through
 * SDL or just logs it. One shared state holds the permitted mail addresses, the record-only switch
 * and the last request's outcome. allowed() and open() use the same check, and with no mail
 * addresses set every mailto: is refused.
 */
#include "engine/services/UrlOpener.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.hpp"

namespace leap {

namespace UrlOpener {
namespace {
struct State {
  std::vector<std::string> mail;
  // Starts true, so nothing reaches the desktop until setRecordOnly(false).
  bool recordOnly = true;
  std::string last;
  bool refused = false;
};
State& st() {
  static State s;
  return s;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Printable ASCII only, no spaces: an address the desktop cannot take another way than as one URL.
bool plain(const std::string& s) {
  // A non-ASCII byte fails whether char is signed (negative) or unsigned (0x80 and up).
  return std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7f && c != '\\'; });
}

// Why an address is refused; "" when it is allowed.
std::string refusal(const std::string& url) {
  if (url.empty()) return "no address";
  if (url.size() > 2048) return "longer than 2048 characters";
  if (!plain(url)) return "a space, control or non-ASCII character";
  const std::string l = lower(url);
  if (startsWith(l, "https://")) {
    const std::string rest = url.substr(8);
    // With none of these characters, end is npos and the whole rest is the host.
    const size_t end = rest.find_first_of("/?#");
    const std::string host = rest.substr(0, end);
    if (host.empty() || host.find('@') != std::string::npos) return "an https: address without a plain host";
    return "";
  }
  if (startsWith(l, "mailto:")) {
    const std::string rest = l.substr(7);
    // Only the part before '?' is compared, as a whole and ignoring case.
    const std::string to = rest.substr(0, rest.find('?'));
    for (const std::string& m : st().mail)
      if (to == lower(m)) return "";
    return "a mailto: to an address that is not the support address";
  }
  return "only https: pages and the support mailto: are opened";
}
}  // namespace

bool allowed(const std::string& url) { return refusal(url).empty(); }

bool open(const std::string& url) {
  State& s = st();
  // Stored before the check, so last() reports refused addresses too.
  s.last = url;
  const std::string why = refusal(url);
  s.refused = !why.empty();
  if (s.refused) {
    logError("url: refused '", url.substr(0, 200), "': ", why);
    return false;
  }
  if (s.recordOnly) {
    logInfo("url: would open ", url);
    return true;
  }
  // SDL returns 0 on success; a failure leaves lastRefused() false, since the address itself was
  // allowed.
  if (SDL_OpenURL(url.c_str()) != 0) {
    logWarning("url: the desktop could not open ", url, ": ", SDL_GetError());
    return false;
  }
  logInfo("url: opened ", url);
  return true;
}

void setMailAddresses(std::vector<std::string> addresses) { st().mail = std::move(addresses); }
void setRecordOnly(bool recordOnly) { st().recordOnly = recordOnly; }
const std::string& last() { return st().last; }
bool lastRefused() { return st().refused; }
void reset() {
  State& s = st();
  s.mail.clear();
  s.last.clear();
  s.refused = false;
  s.recordOnly = true;
}
}  // namespace UrlOpener

}  // namespace leap
