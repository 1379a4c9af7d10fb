#pragma once
// What the saved-data store needs to know of the account service, without depending on it: whether someone is
// signed in, and a way to hear when the player's own account first has a user in this run.
#include <cstdint>
#include <functional>

namespace leap::AccountSeam {

// True when the account service has a signed-in user on its primary or secondary authentication instance.
// Answers false until the account service (or a test) installs a probe.
bool hasSignedInUser();
// Replaces the answer (tests, and the account service once it runs); an empty function restores "false".
void setSignedInProbe(std::function<bool()> probe);

// Asks for work to run once, on the main thread, when the primary instance first has a user in this run. One
// request waits at a time (a new one replaces it); the id cancels it. Main thread only.
std::uint64_t whenPrimaryFirstSignedIn(std::function<void()> work);
void cancelFirstSignIn(std::uint64_t id);
// Said by the account service, from any thread, when its primary instance first has a user in this run: the
// waiting work, if any, is posted to the main thread.
void primaryFirstSignedIn();

}  // namespace leap::AccountSeam
