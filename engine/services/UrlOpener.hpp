#pragma once
// The platform's URL opener, kept to what the game links to: web pages over https: and e-mail to the support
// addresses it is told. Anything else (file:, javascript:, a bare path, an e-mail to anyone else) is refused and
// logged. Headless it opens nothing and only records the address. Main thread only.
#include <string>
#include <vector>

namespace leap {

namespace UrlOpener {
// Whether an address would be opened: "https://host..." (a host, no spaces or control characters), or
// "mailto:<address>" (optionally "?..." after it) for one of the allowed support addresses.
bool allowed(const std::string& url);
// Opens an allowed address with the desktop's handler (only records it headless); true when it went out or was
// recorded. A refused one is logged with the reason and opens nothing.
bool open(const std::string& url);
// The e-mail addresses a mailto: may go to (the links settings' support address).
void setMailAddresses(std::vector<std::string> addresses);
// Headless runs only record what would open.
void setRecordOnly(bool recordOnly);
// The last address asked for ("" for none), and whether it was refused.
const std::string& last();
bool lastRefused();
// Forgets the addresses and the last URL (tests).
void reset();
}  // namespace UrlOpener

}  // namespace leap
