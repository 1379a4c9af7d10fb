// The level flow on small hand-built levels: the clock and its alarm, beginner mode, the pause panel's states,
// the progress readouts, the opening banner and the ways out of a level.
#include <cmath>
#include <functional>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/UiMotion.hpp"
#include "game/play/BeginnerModeManager.hpp"
#include "game/play/HealthManager.hpp"
#include "game/play/LevelInformation.hpp"
#include "game/play/LevelManager.hpp"
#include "game/play/LevelProgress.hpp"
#include "game/play/OpeningManager.hpp"
#include "game/play/PauseManager.hpp"
#include "game/play/Player.hpp"
#include "game/play/TimeManager.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

// A manager object with the clock (label and both pulses) and the level manager, and a lose manager stand-in
// that counts losses and stops the task as the real one does.
class Clock : public flowtest::FlowWorld {
 public:
  TimeManager* clock = nullptr;
  LevelManager* level = nullptr;
  Text* label = nullptr;
  SmoothUIScale* icon = nullptr;
  SmoothUIScale* pulse = nullptr;
  // Raised only by the gameLosed hook that SetUp installs, and reset there because some tests call
  // SetUp again for every row.
  int losses = 0;

  void SetUp() override {
    FlowWorld::SetUp();
    losses = 0;
    GameObject* l = world->createObject("Label");
    label = l->AddComponent<Text>();
    pulse = l->AddComponent<SmoothUIScale>();
    icon = world->createObject("Icon")->AddComponent<SmoothUIScale>();
    GameObject* m = world->createObject("LevelManager");
    // Kept inactive while it is put together, so the managers start only after start() has set the
    // time.
    m->SetActive(false);
    clock = m->AddComponent<TimeManager>();
    clock->timeText = Ref<Text>(label);
    clock->smoothUIScaleIcon = Ref<SmoothUIScale>(icon);
    clock->smoothUIScaleText = Ref<SmoothUIScale>(pulse);
    level = m->AddComponent<LevelManager>();
    // The flag must be false here: running out of time is not a death in a kill zone. The hook
    // also has to stop the task, since the tests expect GameTask to be gone after the loss.
    PlaySeams::gameLosed = [this](bool killedThroughKillZone) {
      EXPECT_FALSE(killedThroughKillZone);
      ++losses;
      level->StopGameTask();
    };
  }
  // The time goes in before the object is switched on, and one frame lets the managers start and
  // write the first label.
  void start(int time) {
    clock->time = time;
    clock->gameObject().SetActive(true);
    frames(1);
  }
  // Calls the tick directly, so the alarm rows need neither a running GameTask nor real seconds.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) clock->UpdateTime();
  }
};

TEST_F(Clock, AlarmAtSixtyAndAfterRespawnsAndAddedTime) {
  struct Row {
    const char* what;
    int start;
    // Gets the fixture as an argument, because the rows are plain data and their lambdas capture
    // nothing.
    std::function<void(Clock&)> steps;
    int time;
    // Kept apart from time because added time does not refresh the label, so the two can differ at
    // the end of a row.
    const char* label;
    bool hurrying;
    // Counts how often the alarm went off in the row, not whether it is on now; a second alarm
    // shows only here.
    int alarms;
  };
  const Row rows[] = {
      {"61 raises the alarm at the next tick", 61, [](Clock& c) { c.ticks(1); }, 60, "60", true, 1},
      {"the alarm stays on below 60", 61, [](Clock& c) { c.ticks(5); }, 56, "56", true, 1},
      {"a respawn raises 30 to 60 and the next tick does not raise it again", 61,
       [](Clock& c) {
         // 61 - 31 = 30, which the respawn lifts to 60 with the label following at once. The tick
         // after it gives 59, and the alarm count stays at 1 because the alarm was on all along.
         c.ticks(31);
         c.level->SetTimeToMin60AfterRespawn();
         EXPECT_EQ(c.label->text, "60");
         c.ticks(1);
       },
       59, "59", true, 1},
      {"a respawn above 60 changes nothing", 100,
       [](Clock& c) { c.level->SetTimeToMin60AfterRespawn(); }, 100, "100", false, 0},
      {"time added across 60 stops the alarm; the label waits for the next tick", 61,
       [](Clock& c) {
         // 61 - 2 = 59 with the alarm on; adding 5 gives 64, above 60, and ends it.
         c.ticks(2);
         c.clock->IncreaseTime(5);
         EXPECT_EQ(c.label->text, "59");
       },
       64, "59", false, 1},
      {"time added that stays below 60 keeps the alarm", 61,
       [](Clock& c) {
         // 61 - 11 = 50 and 50 + 5 = 55, still below 60, so the alarm goes on while the label
         // keeps the 50 of the last tick.
         c.ticks(11);
         c.clock->IncreaseTime(5);
       },
       55, "50", true, 1},
      {"time added up to exactly 60 stops the alarm, and 59 does not raise it", 61,
       [](Clock& c) {
         // 59 + 1 = 60 ends the alarm, and the tick to 59 leaves it off. Being below 60 is
         // therefore not enough to raise it; in these rows it goes off on a tick that lands on 60.
         c.ticks(2);
         c.clock->IncreaseTime(1);
         c.ticks(1);
       },
       59, "59", false, 1},
      {"after added time above 60 it hurries again at the next 60", 61,
       [](Clock& c) {
         // 59 + 3 = 62 ends the first alarm, then two ticks land on 60 and raise the second.
         c.ticks(2);
         c.clock->IncreaseTime(3);
         c.ticks(2);
       },
       60, "60", true, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The test framework runs these two only once per test, so the loop calls them itself to give
    // each row a new world and a count of 0 losses.
    TearDown();
    SetUp();
    start(r.start);
    EXPECT_EQ(label->text, std::to_string(r.start));
    r.steps(*this);
    EXPECT_EQ(clock->GetTime(), r.time);
    EXPECT_EQ(label->text, r.label);
    EXPECT_EQ(clock->hurrying(), r.hurrying);
    EXPECT_EQ(clock->alarms(), r.alarms);
    // Both pulses run the hurried values exactly while the alarm is on.
    for (SmoothUIScale* s : {icon, pulse}) {
      EXPECT_FLOAT_EQ(s->time, r.hurrying ? 0.75f : 1.0f);
      EXPECT_FLOAT_EQ(s->waitTime, r.hurrying ? 1.5f : 2.5f);
      EXPECT_FLOAT_EQ(s->scale.x, r.hurrying ? 1.15f : 1.05f);
    }
    // No row runs down to 0, so neither added time nor a respawn may report a loss.
    EXPECT_EQ(losses, 0);
  }
}

TEST_F(Clock, TaskTicksOnGameTimeAndReportsOneLossAtZero) {
  start(3);
  level->StartGame();
  EXPECT_TRUE(level->IsRunning("GameTask"));
  // Stops just short of the first tick, and the 0.1 seconds after it cross the one-second mark.
  seconds(0.95);
  EXPECT_EQ(clock->GetTime(), 3);  // the first tick comes a second after the start
  seconds(0.1);
  EXPECT_EQ(clock->GetTime(), 2);
  // A frozen game does not tick.
  Time::setTimeScale(0);
  // Long enough to use up the 2 seconds left if the task ignored the time scale.
  seconds(3);
  EXPECT_EQ(clock->GetTime(), 2);
  Time::setTimeScale(1);
  // Three seconds more than the clock needs, so a task that ran on would go below 0 or report a
  // second loss.
  seconds(5);
  EXPECT_EQ(clock->GetTime(), 0);
  EXPECT_EQ(label->text, "0");
  EXPECT_EQ(losses, 1);
  EXPECT_FALSE(level->IsRunning("GameTask"));
  // Counts the ticks taken, here 3 to 2, 2 to 1 and 1 to 0.
  EXPECT_EQ(clock->ellapsedTime, 3);
  // A second start (the respawn) never runs two tasks.
  clock->time = 60;
  level->StartGame();
  level->StartGame();
  // One task takes 60 to 58 in this time; two running side by side would reach 56.
  seconds(2.05);
  EXPECT_EQ(clock->GetTime(), 58);
  // The 3 ticks before the loss plus the 2 since, although the clock itself was set anew.
  EXPECT_EQ(clock->ellapsedTime, 5);  // counting on across the respawn
}

TEST_F(Clock, WithoutALoseManagerRunningOutRestartsTheLevel) {
  // Takes away the hook installed by SetUp, which leaves the clock to handle the loss by itself.
  PlaySeams::gameLosed = nullptr;
  world->setBuildList({{"Level_1_1", "l11"}});
  world->setSceneFileLoader([](World&, Scene&, const std::string&) { return true; });
  // Makes the level the running scene, so there is something to restart. The subscription comes
  // after it, so this first load is not counted.
  ASSERT_TRUE(world->loadSceneNow(0));
  int loads = 0;
  world->sceneLoaded.subscribe([&](Scene&) { ++loads; });
  TimeManager* t = world->createObject("Clock")->AddComponent<TimeManager>();
  t->time = 1;
  t->UpdateTime();
  // The load is requested by the tick but carried out in a later frame.
  frames(2);
  EXPECT_EQ(loads, 1);
}

// ---------------- entry fee ----------------

class EntryFee : public flowtest::FlowWorld {};

// Every start takes a heart, but a level that begins with none (started on its own, or an old save already below
// 0) never takes the count below 0, and a save below 0 is put back at 0.
TEST_F(EntryFee, TakesOneHeartNeverGoingBelowZero) {
  struct Case { int before, after; };
  for (const Case c : {Case{5, 4}, Case{1, 0}, Case{0, 0}, Case{-2, 0}}) {
    SCOPED_TRACE(c.before);
    PlayerPrefsHandler::Instance().SetHearts(c.before);
    GameObject* m = world->createObject("LevelManager");
    m->AddComponent<LevelManager>();
    // The heart is taken when the manager starts, which needs a frame, so the save has to be set
    // before the manager is created.
    frames(1);
    EXPECT_EQ(hearts(), c.after);
    // Removed before the next case, with a frame to carry it out, so that one manager at a time
    // takes a heart.
    world->destroy(m);
    frames(1);
  }
}

// ---------------- beginner mode ----------------

class Beginner : public flowtest::FlowWorld {};

TEST_F(Beginner, FifthDeathTurnsItOnAndSoftensHitsUntilTheLevelIsLeft) {
  GameObject* note = world->createObject("BeginnerMode");
  // The mode finds its note by this tag; the label under it begins switched off, so switching it
  // on is visible.
  note->setTag(BeginnerModeManager::kLabelTag);
  Text* label = world->createObject("Label", &note->transform())->AddComponent<Text>();
  label->setEnabled(false);
  GameObject* hero = world->createObject("Hero");
  hero->setTag("Player");
  Player* player = hero->AddComponent<Player>();
  HealthManager* health = world->createObject("Manager")->AddComponent<HealthManager>();
  frames(1);
  const float full = health->GetCurrentHealth();
  ASSERT_GT(full, 20.0f);

  BeginnerModeManager& mode = BeginnerModeManager::Instance();
  // The second round runs on the same mode object and needs five deaths again, which shows that
  // leaving the level really cleared the count.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt == 0 ? "first attempt" : "after leaving the level");
    for (int death = 1; death <= 5; ++death) {
      mode.IncrementDiedCounter();
      EXPECT_EQ(mode.IsBeginnerModeActivated(), death >= 5) << "death " << death;
      EXPECT_EQ(label->enabled(), death >= 5) << "death " << death;
    }
    // Calling an empty std::function throws, so the test stops here if the mode has not installed
    // its hook.
    ASSERT_TRUE(PlaySeams::beginnerModeDamage);
    EXPECT_EQ(PlaySeams::beginnerModeDamage(), std::optional<float>(5.0f));
    // The hero is invulnerable after each hit that counts; without clearing this the next hit
    // would be ignored.
    health->invulnerableCounter = 0;
    const float before = health->GetCurrentHealth();
    player->DamagePlayer(50, false);
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), before - 5);

    mode.ResetDiedCounter();
    EXPECT_FALSE(mode.IsBeginnerModeActivated());
    EXPECT_EQ(mode.diedCounter, 0);
    EXPECT_FALSE(label->enabled());
    // No replacement value any more, so the hit of 10 below takes its full amount.
    EXPECT_EQ(PlaySeams::beginnerModeDamage(), std::nullopt);
    health->invulnerableCounter = 0;
    const float normal = health->GetCurrentHealth();
    player->DamagePlayer(10, false);
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), normal - 10);
  }
}

TEST_F(Beginner, MissingNoteIsSkipped) {
  BeginnerModeManager& mode = BeginnerModeManager::Instance();
  // One death past the fifth, to show that the mode stays on; with no tagged note in the world
  // only the state itself can be checked.
  for (int i = 0; i < 6; ++i) mode.IncrementDiedCounter();
  EXPECT_TRUE(mode.IsBeginnerModeActivated());
  mode.ResetDiedCounter();
  EXPECT_FALSE(mode.IsBeginnerModeActivated());
}

// ---------------- pause ----------------

class Pause : public flowtest::FlowWorld {
 public:
  PauseManager* pause = nullptr;
  GameObject* panel = nullptr;
  GameObject* notEnough = nullptr;
  Text* notEnoughText = nullptr;
  Button* video = nullptr;
  LevelManager* level = nullptr;
  int headerRefreshes = 0;

  void SetUp() override {
    FlowWorld::SetUp();
    headerRefreshes = 0;
    panel = world->createObject("PausePanel");
    panel->SetActive(false);
    notEnough = world->createObject("NotEnough");
    notEnough->SetActive(false);
    notEnoughText = notEnough->AddComponent<Text>();
    video = notEnough->AddComponent<Button>();
    GameObject* m = world->createObject("LevelManager");
    // Inactive until the panel, text and button are assigned, so that the managers do not start
    // with empty references.
    m->SetActive(false);
    level = m->AddComponent<LevelManager>();
    pause = m->AddComponent<PauseManager>();
    pause->PausePanel = Ref<GameObject>(panel);
    pause->notEnoughPanel = Ref<GameObject>(notEnough);
    pause->notEnoughText = Ref<Text>(notEnoughText);
    pause->notEnoughHeartsAdButton = Ref<Button>(video);
    m->SetActive(true);
    frames(1);
    // Installed after the first frame, so refreshes are counted only from the test's own actions.
    FlowSeams::updateHearts = [this] { ++headerRefreshes; };
  }
  // The press and the release each get a frame of their own. Without the release a second call
  // would not be a new press, and the toggle test depends on that.
  void back() {
    Input::feed(Action::Back, true);
    frames(1);
    Input::feed(Action::Back, false);
    frames(1);
  }
};

TEST_F(Pause, EveryWayInFreezesAndResumeRestoresTheTimeScaleBefore) {
  struct Row {
    const char* what;
    float scaleBefore;  // 0: a respawn, lose or end panel had frozen the game
    bool alreadyPaused;
    std::function<void(Pause&)> event;
  };
  // The notification pauses in both directions, so a player who returns to the application finds
  // the pause panel and not a running level.
  const Row rows[] = {
      {"pause button", 1, false, [](Pause& p) { p.pause->PauseGame(); }},
      {"Back key", 1, false, [](Pause& p) { p.back(); }},
      {"application to the background", 1, false, [](Pause& p) { p.world->sendApplicationPause(true); }},
      {"application back from the background", 1, false, [](Pause& p) { p.world->sendApplicationPause(false); }},
      {"background over the respawn panel", 0, false, [](Pause& p) { p.world->sendApplicationPause(true); }},
      {"back from the background over the respawn panel", 0, false,
       [](Pause& p) { p.world->sendApplicationPause(false); }},
      {"background while paused", 1, true, [](Pause& p) { p.world->sendApplicationPause(true); }},
      {"pause button while paused", 1, true, [](Pause& p) { p.pause->PauseGame(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TearDown();
    SetUp();
    // Set before the pause, since this is the value that resuming has to bring back.
    Time::setTimeScale(r.scaleBefore);
    // The event then meets a game already at scale 0. If it stored that as the scale before,
    // resuming would leave the level frozen.
    if (r.alreadyPaused) pause->PauseGame();
    r.event(*this);
    EXPECT_TRUE(pause->gamePaused);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    pause->ContinueButtonClicked();
    EXPECT_FALSE(pause->gamePaused);
    EXPECT_FALSE(panel->activeSelf());
    // In the respawn panel rows this is 0: closing the pause panel must not set the game going
    // under a panel that had frozen it.
    EXPECT_EQ(Time::timeScale(), r.scaleBefore);
    // Continuing again changes nothing.
    pause->ResumeGame();
    EXPECT_EQ(Time::timeScale(), r.scaleBefore);
  }
}

TEST_F(Pause, BackKeyToggles) {
  back();
  EXPECT_TRUE(pause->gamePaused);
  back();
  EXPECT_FALSE(pause->gamePaused);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Pause, NothingPausesWithoutANotification) {
  // The engine sends the application notification only on a change, so a level that just runs stays running.
  frames(120);
  EXPECT_FALSE(pause->gamePaused);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Pause, RestartWithoutHeartsShowsTheMessageAndStaysPaused) {
  PlayerPrefsHandler::Instance().SetHearts(0);
  pause->PauseGame();
  pause->RestartButtonClicked();
  EXPECT_TRUE(notEnough->activeSelf());
  EXPECT_EQ(notEnoughText->text, "Du hast leider nicht genügend Herzen um noch einmal zu spawnen");
  EXPECT_TRUE(pause->gamePaused);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // A refused restart must neither ask for a load nor count as leaving the level.
  EXPECT_FALSE(world->loadPending());
  EXPECT_EQ(Analytics::count("level_quit"), 0);
}

TEST_F(Pause, HeartForAVideo) {
  struct Case {
    const char* what;
    bool available, completes;
    int heartsBefore, hearts, refreshes, starts, completes_, skips;
    bool panelShown, buttonOn;
  };
  // A watched video leads to 1 heart even from a save of -2, where simply adding one would give
  // -1. With no video available completes has no effect: nothing starts and the button is switched
  // off, whereas a skipped video leaves it usable for another try.
  const Case cases[] = {
      {"watched", true, true, 0, 1, 1, 1, 1, 0, false, true},
      {"skipped", true, false, 0, 0, 0, 1, 0, 1, true, true},
      {"no video", false, true, 0, 0, 0, 0, 0, 0, true, false},
      {"watched with a save below 0", true, true, -2, 1, 1, 1, 1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Written after SetUp, because the level manager started there has already taken its heart.
    PlayerPrefsHandler::Instance().SetHearts(c.heartsBefore);
    ads->available = c.available;
    ads->completes = c.completes;
    pause->PauseGame();
    // Opens the message that holds the video button, as a player would reach it.
    pause->RestartButtonClicked();
    pause->OnVideoAd();
    frames(1);
    const std::string place = PauseManager::kVideoPlace;
    EXPECT_EQ(hearts(), c.hearts);
    EXPECT_EQ(headerRefreshes, c.refreshes);
    EXPECT_EQ(Analytics::count("ad_start", place), c.starts);
    EXPECT_EQ(Analytics::count("ad_complete", place), c.completes_);
    EXPECT_EQ(Analytics::count("ad_skip", place), c.skips);
    EXPECT_EQ(notEnough->activeSelf(), c.panelShown);
    EXPECT_EQ(video->interactable, c.buttonOn);
    // The video only gives the heart; the player still has to choose to restart or continue.
    EXPECT_TRUE(pause->gamePaused);
  }
}

// ---------------- progress ----------------

class Progress : public flowtest::FlowWorld {};

TEST_F(Progress, ShareOfTheWayAndTheRespawnPanelsTruncatedClampedPercentage) {
  struct Row {
    float heroX;
    float progress;  // unclamped
    float panel;     // the respawn bar
    // Cut off, not rounded: 0.999 reads 99%, so 100% appears only at the line. The 29% row guards
    // the other side, where float arithmetic may land just under 29 and plain cutting would show
    // 28%.
    const char* text;
  };
  // Start at x = 2, end line at x = 12: the start distance is 10.
  const Row rows[] = {
      {2, 0, 0, "0%"},          {10.76f, 0.876f, 0.876f, "87%"}, {11.99f, 0.999f, 0.999f, "99%"},
      {4.9f, 0.29f, 0.29f, "29%"}, {12, 1, 1, "100%"},            {-3, -0.5f, 0, "0%"},
      {15, 0.7f, 0.7f, "70%"},  // past the end line the distance grows again
  };
  GameObject* hero = world->createObject("Hero");
  hero->setTag("Player");
  hero->transform().setPosition({2, 0, 0});
  GameObject* end = world->createObject("End");
  end->setTag("EndLine");
  // A different height from the hero's, while the expected distance stays 10: only x counts.
  end->transform().setPosition({12, 3, 0});
  GameObject* o = world->createObject("Progress");
  Slider* hud = world->createObject("Hud")->AddComponent<Slider>();
  Slider* panel = world->createObject("RespawnBar")->AddComponent<Slider>();
  Text* text = world->createObject("RespawnText")->AddComponent<Text>();
  auto* p = o->AddComponent<LevelProgress>();
  p->slider = Ref<Slider>(hud);
  p->respawnLevelProgressslider = Ref<Slider>(panel);
  p->respawnProgressText = Ref<Text>(text);
  frames(1);
  // Taken in the first frame, so the hero must already stand at its start by then; every share
  // below is measured against it.
  ASSERT_FLOAT_EQ(p->maxDistance, 10);
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "hero at " << r.heroX);
    // Kept for the row at x = 15. It follows the row at -3, so the bar reads 0 and a wrong update
    // to 0.7 would show.
    const float hudBefore = hud->value();
    hero->transform().setPosition({r.heroX, 5, 0});
    frames(1);
    EXPECT_NEAR(p->CalculateProgress(), r.progress, 1e-4);
    // The HUD bar follows only until the hero passes the end line.
    if (r.heroX <= 12) EXPECT_NEAR(hud->value(), std::clamp(r.progress, 0.0f, 1.0f), 1e-4);
    else EXPECT_FLOAT_EQ(hud->value(), hudBefore);
    // The respawn bar and its text change on this call, unlike the HUD bar, which follows with the
    // frames.
    p->UpdateRespawnSlider();
    EXPECT_NEAR(panel->value(), r.panel, 1e-4);
    EXPECT_EQ(text->text, r.text);
  }
}

TEST_F(Progress, MissingHeroOrEndLineReadsZero) {
  auto* p = world->createObject("Progress")->AddComponent<LevelProgress>();
  frames(2);
  EXPECT_EQ(p->GetDistance(), 0);
  // With no start distance the share must come out as a plain 0 and not as the result of a
  // division by zero.
  EXPECT_EQ(p->CalculateProgress(), 0);
  // Neither the slider nor the text is assigned here, so returning without a crash is the check.
  p->UpdateRespawnSlider();
}

// ---------------- opening ----------------

class Opening : public flowtest::FlowWorld {
 public:
  OpeningManager* opening = nullptr;
  LevelManager* level = nullptr;
  GameObject* panel = nullptr;
  Text* title = nullptr;
  Text* lives = nullptr;
  Image* image = nullptr;

  // panelActive decides whether the panel is already up when the opening starts; in that case its
  // texts must be left alone.
  void build(bool panelActive) {
    GameObject* m = world->createObject("LevelManager");
    m->SetActive(false);
    auto* info = m->AddComponent<LevelInformation>();
    // World and level count from 0, so 0 and 2 show as "Level - 1 - 3".
    info->worldNr = 0;
    info->levelNr = 2;
    m->AddComponent<TimeManager>();
    level = m->AddComponent<LevelManager>();
    opening = m->AddComponent<OpeningManager>();
    panel = world->createObject("OpeningPanel");
    panel->SetActive(panelActive);
    image = panel->AddComponent<Image>();
    title = world->createObject("LevelName", &panel->transform())->AddComponent<Text>();
    lives = world->createObject("Lives", &panel->transform())->AddComponent<Text>();
    // A marker that the opening would overwrite if it filled in the texts.
    title->text = "untouched";
    opening->openingPanel = Ref<GameObject>(panel);
    opening->levelText = Ref<Text>(title);
    opening->remainingLivesText = Ref<Text>(lives);
    opening->image = Ref<Image>(image);
    m->SetActive(true);
  }
};

TEST_F(Opening, BannerShowsTheLevelAndHeartsThenStartsTheGameOnRealTime) {
  EXPECT_EQ(OpeningManager::levelTitle(0, 2), "Level - 1 - 3");
  EXPECT_EQ(OpeningManager::levelTitle(1, 0), "Level - 2 - 1");
  // Saved before the managers start, because the level takes its heart first and the banner then
  // reads 2.
  PlayerPrefsHandler::Instance().SetHearts(3);
  build(false);
  frames(1);
  EXPECT_EQ(title->text, "Level - 1 - 3");
  EXPECT_EQ(lives->text, "X2");  // read after the level took its heart
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(image->raycastTarget);
  // The opening runs on real time: a frozen game does not hold it.
  Time::setTimeScale(0);
  // Not yet started after 1.9 seconds but running after 2.1, so the game begins about 2 seconds
  // in.
  seconds(1.9);
  EXPECT_FALSE(level->IsRunning("GameTask"));
  seconds(0.2);
  EXPECT_TRUE(level->IsRunning("GameTask"));
  // The banner stops catching taps as soon as the game starts, although it stays on screen for
  // some seconds more.
  EXPECT_FALSE(image->raycastTarget);
  // 5.9 seconds after the start the panel is still up and at 6.2 it is gone.
  seconds(3.8);
  EXPECT_TRUE(panel->activeSelf());
  seconds(0.3);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Opening, PanelAlreadyUpKeepsItsTexts) {
  build(true);
  frames(1);
  EXPECT_EQ(title->text, "untouched");
  // Keeping the texts must not hold up the rest: the game still starts after about 2 seconds.
  seconds(2.1);
  EXPECT_TRUE(level->IsRunning("GameTask"));
}

// ---------------- ways out ----------------

TEST(LevelWaysOut, TargetsFollowTheBuildList) {
  // Needs no level or fixture, because both targets are worked out from the build list and an
  // index alone.
  World w;
  w.setBuildList({{"Start", "s"}, {"Level_1_1", "a"}, {"Level_1_2", "b"}});
  // The next level is simply the next entry: index 1 leads to 2.
  EXPECT_EQ(LevelManager::nextTarget(w, 1), 2);
  EXPECT_EQ(LevelManager::nextTarget(w, 2), 0);   // after the last level: the first scene, no level map yet
  EXPECT_EQ(LevelManager::nextTarget(w, -1), 0);  // a scene outside the list
  EXPECT_EQ(LevelManager::menuTarget(w), 0);      // no menu scene yet
  w.setBuildList({{"Menu", "m"}, {"LevelSelection", "map"}, {"Level_1_1", "a"}});
  // The level map is found by name at index 1, so the way out no longer falls back to the first
  // scene.
  EXPECT_EQ(LevelManager::nextTarget(w, 2), 1);   // after the last level: the level map
  EXPECT_EQ(LevelManager::menuTarget(w), 0);
  w.setBuildList({{"Start", "s"}, {"Level_1_1", "a"}, {"Menu", "m"}});
  // The menu stands last here, which shows that it is looked up by name and not taken to be the
  // first scene.
  EXPECT_EQ(LevelManager::menuTarget(w), 2);
}

}  // namespace
}  // namespace leap
