// The menu's news: the badge counts the unread items and hides when all are read, reading saves the item's key
// once, the panel builds its rows once in file order, answers outside the menu and failed reads change nothing, and
// the detail view closes even when no row opened it. On the real menu a list longer than its frame is clipped to
// it and dragged through to its last item.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Services.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/CurrentScene.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/ScenesManager.hpp"
#include "game/meta/DailyRewardManager.hpp"
#include "game/online/News.hpp"
#include "tests/TestFolders.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

// Builds a small menu by hand: a button with the manager, a badge, a hidden panel with a row
// template, and a detail view. The list comes from a news.json in a temporary folder and is read
// in the background, so tests go through settle() before they look at results.
class MenuNews : public flowtest::FlowWorld {
 public:
  std::filesystem::path source = freshTempFolder("leapling_news_");
  NewsManager* news = nullptr;
  PanelNewsHandler* panel = nullptr;
  PanelNewsContentDetail* detail = nullptr;
  GameObject* badge = nullptr;
  Text* badgeText = nullptr;
  Text* unread = nullptr;
  GameObject* list = nullptr;

  void SetUp() override {
    FlowWorld::SetUp();
    // These source folders are static and outlive the world. They are set before any manager
    // exists, and TearDown clears them so that a later test does not read from a deleted folder.
    NewsManager::sourceDataDir = source.string();
    NewsManager::sourceContentDir = (source / "content").string();
  }
  void TearDown() override {
    // Waits for running reads and then delivers their queued answers while the world still exists,
    // so no answer arrives after its objects are gone and no read is using the folder when it is
    // removed.
    LocalSources::waitIdle();
    MainThread::drain();
    NewsManager::sourceDataDir.clear();
    NewsManager::sourceContentDir.clear();
    FlowWorld::TearDown();
    std::filesystem::remove_all(source);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // following request reads it. A second call replaces the earlier contents.
  void writeNews(const std::string& s) { std::ofstream(source / "news.json", std::ios::binary) << s; }
  // A frame for the request, the read's end, then a frame for the answer.
  void settle() {
    frames(1);
    LocalSources::waitIdle();
    frames(1);
  }
  // The scene is switched before the manager is added, because an answer is kept or dropped by the
  // current scene. Write the news file and any read marks before calling this, since the closing
  // settle() already loads the list.
  void build(CurrentScene scene = CurrentScene::Menu) {
    world->createObject("ScenesManager")->AddComponent<ScenesManager>();
    frames(1);
    ScenesManager::Instance().SwitchScene(scene);
    GameObject* b = world->createObject("NewsButton");
    Button* button = b->AddComponent<Button>();
    news = b->AddComponent<NewsManager>();
    news->buttonForNewsPanel = Ref<Button>(button);
    badge = world->createObject("Badge");
    badgeText = badge->AddComponent<Text>();
    // Starts hidden, so a visible badge in a test proves that the manager switched it on.
    badge->SetActive(false);
    news->badge = Ref<GameObject>(badge);
    news->badgeText = Ref<Text>(badgeText);

    GameObject* p = world->createObject("panelNews");
    // The panel is inactive before its handler is added, so rows are not built until a test opens
    // it and runs a frame.
    p->SetActive(false);
    news->panelNews = Ref<GameObject>(p);
    list = world->createObject("List");
    GameObject* row = world->createObject("Row");
    row->transform().setParent(&list->transform());
    GameObject* title = world->createObject("Title");
    title->transform().setParent(&row->transform());
    NewsListItem* item = row->AddComponent<NewsListItem>();
    item->title = Ref<Text>(title->AddComponent<Text>());
    GameObject* d = world->createObject("Detail");
    detail = d->AddComponent<PanelNewsContentDetail>();
    detail->title = Ref<Text>(d->AddComponent<Text>());
    unread = world->createObject("Unread")->AddComponent<Text>();
    panel = p->AddComponent<PanelNewsHandler>();
    panel->rowTemplate = Ref<GameObject>(row);
    panel->list = Ref<GameObject>(list);
    panel->detail = Ref<PanelNewsContentDetail>(detail);
    panel->unreadText = Ref<Text>(unread);
    settle();
  }
  // Titles come back in child order, which lets a test compare them with the file's order.
  std::vector<std::string> rowTitles() {
    std::vector<std::string> out;
    for (NewsListItem* r : list->GetComponentsInChildren<NewsListItem>())
      if (r->title) out.push_back(r->title->text);
    return out;
  }
};

TEST_F(MenuNews, BadgeCountsUnreadAndReadingSavesOnce) {
  writeNews(R"([{"id": 4, "title": "four", "content": "a"}, {"id": 7, "title": "seven", "content": "b"}])");
  // Item 4 is marked read before the list loads, so of the two items just item 7 is unread and the
  // badge must show "1".
  PlayerPrefsHandler::Instance().SetReadNews("4", 1);
  build();
  ASSERT_TRUE(news->loaded());
  EXPECT_TRUE(news->buttonForNewsPanel->interactable);
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_EQ(badgeText->text, "1");

  news->OpenNewsPanel();
  frames(1);
  EXPECT_EQ(rowTitles(), (std::vector<std::string>{"four", "seven"}));
  EXPECT_EQ(unread->text, "1");
  panel->OpenNews(7);
  EXPECT_TRUE(detail->gameObject().activeSelf());
  EXPECT_EQ(detail->title->text, "seven");
  EXPECT_EQ(PlayerPrefsHandler::Instance().HasReadNews("7"), 1);
  // Reading item 7 takes the count from 1 to 0: the badge disappears, while the panel's own text
  // stays and shows "0".
  EXPECT_FALSE(badge->activeSelf());
  EXPECT_EQ(unread->text, "0");
  detail->Close();
  EXPECT_FALSE(detail->gameObject().activeSelf());
  // Item 7 is already read, so marking it again reports false, meaning nothing new was saved.
  EXPECT_FALSE(news->MarkRead(7));

  // Reopening builds no second set of rows.
  panel->gameObject().SetActive(false);
  frames(1);
  panel->gameObject().SetActive(true);
  frames(1);
  EXPECT_EQ(panel->rowCount(), 2);
}

TEST_F(MenuNews, NoListLeavesTheButtonDisabledAndNoRows) {
  // No news.json has been written, so the request made during build() finds no list.
  build();
  EXPECT_FALSE(news->loaded());
  EXPECT_FALSE(news->buttonForNewsPanel->interactable);
  EXPECT_EQ(news->UnreadCount(), 0);
  EXPECT_FALSE(badge->activeSelf());
  panel->gameObject().SetActive(true);
  frames(1);
  EXPECT_EQ(panel->rowCount(), 0);
}

TEST_F(MenuNews, AnAnswerOutsideTheMenuIsDropped) {
  writeNews(R"([{"id": 1, "title": "one", "content": "a"}])");
  // The file is valid, so the scene is the sole reason that the list stays empty.
  build(CurrentScene::LevelSelection);
  EXPECT_FALSE(news->loaded());
  EXPECT_TRUE(news->news().empty());
  EXPECT_FALSE(badge->activeSelf());
}

TEST_F(MenuNews, AFailedReadKeepsTheList) {
  writeNews(R"([{"id": 1, "title": "one", "content": "a"}])");
  build();
  ASSERT_EQ(news->news().size(), 1u);
  // Three ways to fail: JSON cut short, two items sharing id 2, and a title that is a number. The
  // last two parse as JSON, so they show that the items are checked before the old list is
  // replaced.
  for (const char* bad : {"[{", R"([{"id": 2, "title": "a", "content": "b"}, {"id": 2, "title": "c", "content": "d"}])",
                          R"([{"id": 2, "title": 5, "content": "b"}])"}) {
    writeNews(bad);
    news->GetLatestNews();
    settle();
    ASSERT_EQ(news->news().size(), 1u) << bad;
    EXPECT_EQ(news->news()[0].title, "one") << bad;
    // Item 1 was never read, so the count stays at 1 after each rejected file.
    EXPECT_EQ(badgeText->text, "1") << bad;
  }
}

TEST_F(MenuNews, ClosingTheDetailBeforeAnyRowOpenedOnlyHidesIt) {
  build();
  detail->gameObject().SetActive(true);
  detail->Close();
  EXPECT_FALSE(detail->gameObject().activeSelf());
}

// Eight items on the menu at 1280x720: the list shows three and a part, rows below its frame take no taps, a drag
// (even one that starts on a Read button) scrolls without reading, and at the end the last row sits inside the
// frame and its Read button opens it.
TEST_F(MenuNews, ALongListIsClippedAndScrollsToItsLastItem) {
  std::string items = "[";
  for (int i = 1; i <= 8; ++i)
    items += (i > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(i) + R"(, "title": "Item )" +
             std::to_string(i) + R"(", "content": "text"})";
  writeNews(items + "]");
  // The daily-reward popup would open over the panel and take its taps.
  const bool popupShown = DailyRewardManager::alreadyShown;
  DailyRewardManager::alreadyShown = true;
  // Restores the static flag from a destructor, because a failing ASSERT returns from the test
  // early and would skip a plain assignment at the end.
  struct Restore {
    bool was;
    ~Restore() { DailyRewardManager::alreadyShown = was; }
  } restore{popupShown};
  ASSERT_TRUE(installContent(*world));
  ASSERT_TRUE(world->loadSceneNow(world->buildIndexOf("Menu")));
  // Fixes the canvas size so the rectangles and pointer positions below do not depend on a real
  // window.
  world->system<UiSystem>().setScreenSize(1280, 720);
  settle();
  // The welcome panel, when present, is hidden for the same reason as the daily popup: it could
  // take the taps meant for the list.
  if (GameObject* welcome = world->find("panelFirstGameStart")) welcome->SetActive(false);
  news = world->findObjectOfType<NewsManager>();
  ASSERT_NE(news, nullptr);
  ASSERT_TRUE(news->loaded());
  news->OpenNewsPanel();
  frames(2);
  panel = world->findObjectOfType<PanelNewsHandler>();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->rowCount(), 8);
  ScrollRect* scroll = panel->list->GetComponentInParent<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  const UiRect frame = scroll->GetComponent<RectTransform>()->screenRect();
  // Looks the rectangle up anew on each call because scrolling moves the rows. A missing row gives
  // an empty rectangle.
  auto readButton = [&](int id) {
    GameObject* row = world->find("News" + std::to_string(id));
    return row ? row->GetComponent<NewsListItem>()->button->GetComponent<RectTransform>()->screenRect() : UiRect{};
  };
  auto centre = [](UiRect r) { return Vec2{r.x + r.w / 2, r.y + r.h / 2}; };
  // Runs a frame after each event, so a press, its moves and its release are handled separately
  // and in order.
  auto feed = [this](std::initializer_list<std::pair<PointerEvent::Type, Vec2>> events) {
    for (const auto& [type, at] : events) {
      Input::feedPointer({type, at});
      frames(1);
    }
  };
  auto read = [](int id) { return PlayerPrefsHandler::Instance().HasReadNews(std::to_string(id)) == 1; };
  using T = PointerEvent::Type;

  const Vec2 fifth = centre(readButton(5));
  // Screen y grows downwards, so a centre beyond frame.y + frame.h lies below the visible list.
  // Without this check the next tap could land on a visible row and prove nothing about clipping.
  ASSERT_GT(fifth.y, frame.y + frame.h) << "the fifth row starts below the list's frame";
  feed({{T::Down, fifth}, {T::Up, fifth}});
  EXPECT_FALSE(read(5)) << "a row outside the frame took a tap";

  const Vec2 second = centre(readButton(2));
  feed({{T::Down, second}});
  // Drags upwards in steps of 60 until the top of the screen. From y = 400 the moves go to 340,
  // 280, 220, 160, 100 and 40, and the release comes at 0.
  for (float y = second.y - 60; y > 0; y -= 60) feed({{T::Move, {second.x, y}}});
  feed({{T::Up, {second.x, 0}}});
  // Gives any movement left after the release time to settle before positions are measured. A
  // vertical position of 0 is the end of the list.
  frames(60);
  EXPECT_FALSE(read(2)) << "a drag from a Read button read its item";
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0) << "the drag did not reach the list's end";
  // Measured again after the scroll. The bottom edge is allowed half a pixel for rounding.
  const UiRect last = readButton(8);
  EXPECT_GE(last.y, frame.y);
  EXPECT_LE(last.y + last.h, frame.y + frame.h + 0.5f);
  // Confirms that the drag did not read item 8, so the tap that follows must be what marks it.
  EXPECT_FALSE(read(8));
  feed({{T::Down, centre(last)}, {T::Up, centre(last)}});
  EXPECT_TRUE(read(8));
  EXPECT_TRUE(panel->detail->gameObject().activeSelf());
}

}  // namespace
}  // namespace leap
