// The linking panel and its message popup, from the real prefab: each outcome of the e-mail flows opens its
// popup, Ok clears and closes, the takeover question's buttons keep the address and password only until one
// runs, and the disconnect question asks before unlinking.
#include <gtest/gtest.h>

#include "engine/content/SceneFile.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Preferences.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/online/EMailAuthenticationHandler.hpp"
#include "game/online/EMailLoginHandler.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

using EH = EMailAuthenticationHandler;

// Drives the prefab through its real widgets: a test raises an outcome event or calls the handler,
// then reads popup, captions, inputs and listener counts by path below the instantiated root. No
// account service is set up here, so the outcome events are raised by hand.
class EMailLoginPanel : public ::testing::Test {
 protected:
  std::filesystem::path dataDir = freshTempFolder("leapling_email_panel_");
  std::unique_ptr<World> world;
  EMailLoginHandler* handler = nullptr;
  GameObject* root = nullptr;

  // The preference backend is set before the world and prefab exist, so anything they read or save
  // goes to this test's own folder. Content must be installed before Instantiate can look the
  // prefab up by name, and two frames run before the handler is used.
  void SetUp() override {
    PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dataDir.string())));
    world = std::make_unique<World>();
    ASSERT_TRUE(installContent(*world));
    root = Instantiate("EMailLogin", {0, 0, 0});
    ASSERT_NE(root, nullptr);
    frames(2);
    handler = root->GetComponent<EMailLoginHandler>();
    ASSERT_NE(handler, nullptr);
  }
  // The world goes first, while the preference backend its objects may use is still set. The
  // backend is let go next, and the folder is deleted last.
  void TearDown() override {
    world.reset();
    PlayerPrefsHandler::setBackend(nullptr);
    std::filesystem::remove_all(dataDir);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(1.0f / 60);
  }
  // Returns null for a path that does not exist. Of the helpers below, up() accepts that and
  // reports false, while text(), button(), input() and okPosition() dereference the result and
  // need a path present in the prefab.
  GameObject* find(const std::string& path) const {
    Transform* t = root->transform().find(path);
    return t ? &t->gameObject() : nullptr;
  }
  // Tests activity in the hierarchy, so an object whose own flag is on still counts as down when a
  // parent is hidden.
  bool up(const std::string& path) const { return find(path) && find(path)->activeInHierarchy(); }
  std::string text(const std::string& path) const { return find(path)->GetComponent<Text>()->text; }
  Button* button(const std::string& path) const { return find(path)->GetComponent<Button>(); }
  InputField* input(const std::string& path) const { return find(path)->GetComponent<InputField>(); }
  Vec2 okPosition() const { return find("MessagePopup/OkButton")->GetComponent<RectTransform>()->anchoredPosition; }
  // The linking panel open with both inputs filled in.
  void typed() {
    // Opening the panel here lets a loop call typed() again after the previous pass has closed it
    // with Ok.
    handler->OpenLinkingPanel();
    input("LinkingPanel/EMail")->setText("Player@Example.org");
    input("LinkingPanel/Password")->setText("hunter22");
  }
};

TEST_F(EMailLoginPanel, EachOutcomeOpensItsPopupAndOkClearsTheInputsAndCloses) {
  // The raise step is a stored function because the events take different arguments:
  // LinkedFailedEvent carries a message and the others carry none. An empty message must still
  // give the prefix, "Something went wrong: ", with nothing after it.
  struct Case {
    const char* name;
    std::function<void()> raise;
    std::string message;
    Color color;
  };
  const Case cases[] = {
      {"linked", [] { EH::LinkedSuccessfullyEvent.raise(); }, "Successfully saved game", EMailLoginHandler::kGreen},
      {"weak password", [] { EH::LinkedFailedWeakPasswordEvent.raise(); }, "Your password is too weak",
       EMailLoginHandler::kRed},
      {"invalid address", [] { EH::LinkedFailedInvalidEMailEvent.raise(); }, "Invalid E-Mail", EMailLoginHandler::kRed},
      {"unknown failure", [] { EH::LinkedFailedEvent.raise("The service is down."); },
       "Something went wrong: The service is down.", EMailLoginHandler::kRed},
      {"unknown failure without a message", [] { EH::LinkedFailedEvent.raise(""); }, "Something went wrong: ",
       EMailLoginHandler::kRed},
  };
  int refreshes = 0;
  // The hook is static and captures a local by reference, so it has to be set back to null before
  // this test returns; otherwise a later refresh would write to a dead counter.
  EMailLoginHandler::changeLinkingTexts = [&refreshes] { ++refreshes; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whatever an earlier popup left: the two-button layout with other captions.
    handler->DisconnectAccount();
    typed();
    // Sampled after DisconnectAccount and typed(), so refreshes caused by the preparation do not
    // count. The check for before + 1 then proves that the outcome itself refreshed exactly once.
    const int before = refreshes;
    c.raise();
    EXPECT_TRUE(up("MessagePopup"));
    EXPECT_EQ(text("MessagePopup/Message"), c.message);
    EXPECT_EQ(find("MessagePopup/Message")->GetComponent<Text>()->color, c.color);
    EXPECT_FALSE(up("MessagePopup/CancelButton")) << "one button";
    EXPECT_EQ(okPosition(), EMailLoginHandler::kOkOneButton);
    EXPECT_EQ(text("MessagePopup/OkButton/Text"), "Ok");
    EXPECT_EQ(refreshes, before + 1) << "the save status is shown again";
    EXPECT_TRUE(up("LinkingPanel")) << "the panel stays until Ok";
    EXPECT_EQ(input("LinkingPanel/EMail")->text(), "Player@Example.org");

    button("MessagePopup/OkButton")->click();
    EXPECT_FALSE(up("MessagePopup"));
    EXPECT_FALSE(up("LinkingPanel"));
    EXPECT_EQ(input("LinkingPanel/EMail")->text(), "");
    EXPECT_EQ(input("LinkingPanel/Password")->text(), "");
  }
  EMailLoginHandler::changeLinkingTexts = nullptr;
  // Destroyed with its scene, the panel hears no more outcomes.
  world->destroy(root);
  // This frame gives the destruction of the panel time to take effect. The raise that follows has
  // no expectation of its own: the test passes if the event reaches no destroyed handler.
  frames(1);
  EH::LinkedSuccessfullyEvent.raise();
}

TEST_F(EMailLoginPanel, TheTakeoverQuestionKeepsThePasswordOnlyUntilEitherButtonRuns) {
  // Both answers run in the same world, so the second pass also shows that the first left nothing
  // behind.
  for (const char* pressed : {"MessagePopup/OkButton", "MessagePopup/CancelButton"}) {
    SCOPED_TRACE(pressed);
    typed();
    EH::GameProcessOnlineAndLocalExists.raise("player@example.org", "hunter22");
    EXPECT_TRUE(up("MessagePopup"));
    EXPECT_EQ(text("MessagePopup/Message"),
              "Game process found with this account! Do you wanna load the process or overwrite the process with "
              "your local process?");
    EXPECT_EQ(find("MessagePopup/Message")->GetComponent<Text>()->color, EMailLoginHandler::kWhite);
    EXPECT_TRUE(up("MessagePopup/CancelButton")) << "two buttons";
    EXPECT_EQ(okPosition(), EMailLoginHandler::kOkTwoButtons);
    EXPECT_EQ(text("MessagePopup/OkButton/Text"), "Load process");
    EXPECT_EQ(text("MessagePopup/CancelButton/Text"), "Overwrite online");
    // Exactly one listener even on the second pass: had the first question's listeners stayed, the
    // count would be 2 and one click would run an old answer with old credentials.
    EXPECT_EQ(button("MessagePopup/OkButton")->onClick.listenerCount(), 1u);
    EXPECT_EQ(button("MessagePopup/CancelButton")->onClick.listenerCount(), 1u);

    // No account service here: the takeover cannot start, but the question closes all the same.
    button(pressed)->click();
    // The address and password live on in the buttons' listeners, so zero on both buttons,
    // including the one not pressed, is what shows that they were dropped.
    EXPECT_EQ(button("MessagePopup/OkButton")->onClick.listenerCount(), 0u);
    EXPECT_EQ(button("MessagePopup/CancelButton")->onClick.listenerCount(), 0u);
    EXPECT_FALSE(up("MessagePopup"));
    EXPECT_FALSE(up("LinkingPanel"));
    EXPECT_EQ(input("LinkingPanel/Password")->text(), "");
  }
  // An outcome popup over an open question drops the question's other button too.
  EH::GameProcessOnlineAndLocalExists.raise("player@example.org", "hunter22");
  // The outcome popup hides Cancel, so a listener left on it would go unseen while still holding
  // the password; the count has to be checked directly.
  EH::LinkedFailedEvent.raise("");
  EXPECT_EQ(button("MessagePopup/CancelButton")->onClick.listenerCount(), 0u);
}

// Runs on a fresh prefab, so the captions "Ok" and "Cancel" are the prefab's own and not left over
// from a takeover question.
TEST_F(EMailLoginPanel, TheDisconnectQuestionAsksInRedAndCancelOnlyClosesIt) {
  handler->OpenLinkingPanel();
  handler->DisconnectAccount();
  EXPECT_TRUE(up("MessagePopup"));
  EXPECT_EQ(text("MessagePopup/Message"), "Are you sure? Your game process will no longer be saved.");
  EXPECT_EQ(find("MessagePopup/Message")->GetComponent<Text>()->color, EMailLoginHandler::kRed);
  EXPECT_TRUE(up("MessagePopup/CancelButton"));
  EXPECT_EQ(okPosition(), EMailLoginHandler::kOkTwoButtons);
  EXPECT_EQ(text("MessagePopup/OkButton/Text"), "Ok") << "captions stay as they were";
  EXPECT_EQ(text("MessagePopup/CancelButton/Text"), "Cancel");
  button("MessagePopup/CancelButton")->click();
  EXPECT_FALSE(up("MessagePopup"));
  EXPECT_TRUE(up("LinkingPanel")) << "Cancel hides the popup only";
  // Without an account service the link button does nothing.
  typed();
  // Both inputs are filled in, so missing input cannot be the reason that no popup appears.
  button("LinkingPanel/LinkButton")->click();
  EXPECT_FALSE(up("MessagePopup"));
  EXPECT_TRUE(up("LinkingPanel"));
}

}  // namespace
}  // namespace leap
