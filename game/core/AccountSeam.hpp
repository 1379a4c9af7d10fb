#pragma once
// What the saved-data store needs to know of the account service before that service exists.
#include <functional>

namespace leap::AccountSeam {

// True when the account service has a signed-in user on its primary or secondary authentication instance.
// Until the account service is built this answers false (or what a test installed).
bool hasSignedInUser();
// Replaces the answer (tests, and the account service once it exists); an empty function restores "false".
void setSignedInProbe(std::function<bool()> probe);

}  // namespace leap::AccountSeam
