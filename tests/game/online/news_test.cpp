// The menu's news: the badge counts the unread items and hides when all are read, reading saves the item's key
// once, the panel builds its rows once in file order, answers outside the menu and failed reads change nothing, and
// the detail view closes even when no row opened it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.hpp"
#include "engine/core/Services.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/CurrentScene.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/ScenesManager.hpp"
#include "game/online/News.hpp"
#include "tests/TestFolders.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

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
    NewsManager::sourceDataDir = source.string();
    NewsManager::sourceContentDir = (source / "content").string();
  }
  void TearDown() override {
    LocalSources::waitIdle();
    MainThread::drain();
    NewsManager::sourceDataDir.clear();
    NewsManager::sourceContentDir.clear();
    FlowWorld::TearDown();
    std::filesystem::remove_all(source);
  }
  void writeNews(const std::string& s) { std::ofstream(source / "news.json", std::ios::binary) << s; }
  // A frame for the request, the read's end, then a frame for the answer.
  void settle() {
    frames(1);
    LocalSources::waitIdle();
    frames(1);
  }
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
    badge->SetActive(false);
    news->badge = Ref<GameObject>(badge);
    news->badgeText = Ref<Text>(badgeText);

    GameObject* p = world->createObject("panelNews");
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
  std::vector<std::string> rowTitles() {
    std::vector<std::string> out;
    for (NewsListItem* r : list->GetComponentsInChildren<NewsListItem>())
      if (r->title) out.push_back(r->title->text);
    return out;
  }
};

TEST_F(MenuNews, BadgeCountsUnreadAndReadingSavesOnce) {
  writeNews(R"([{"id": 4, "title": "four", "content": "a"}, {"id": 7, "title": "seven", "content": "b"}])");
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
  EXPECT_FALSE(badge->activeSelf());
  EXPECT_EQ(unread->text, "0");
  detail->Close();
  EXPECT_FALSE(detail->gameObject().activeSelf());
  EXPECT_FALSE(news->MarkRead(7));

  // Reopening builds no second set of rows.
  panel->gameObject().SetActive(false);
  frames(1);
  panel->gameObject().SetActive(true);
  frames(1);
  EXPECT_EQ(panel->rowCount(), 2);
}

TEST_F(MenuNews, NoListLeavesTheButtonDisabledAndNoRows) {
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
  build(CurrentScene::LevelSelection);
  EXPECT_FALSE(news->loaded());
  EXPECT_TRUE(news->news().empty());
  EXPECT_FALSE(badge->activeSelf());
}

TEST_F(MenuNews, AFailedReadKeepsTheList) {
  writeNews(R"([{"id": 1, "title": "one", "content": "a"}])");
  build();
  ASSERT_EQ(news->news().size(), 1u);
  for (const char* bad : {"[{", R"([{"id": 2, "title": "a", "content": "b"}, {"id": 2, "title": "c", "content": "d"}])",
                          R"([{"id": 2, "title": 5, "content": "b"}])"}) {
    writeNews(bad);
    news->GetLatestNews();
    settle();
    ASSERT_EQ(news->news().size(), 1u) << bad;
    EXPECT_EQ(news->news()[0].title, "one") << bad;
    EXPECT_EQ(badgeText->text, "1") << bad;
  }
}

TEST_F(MenuNews, ClosingTheDetailBeforeAnyRowOpenedOnlyHidesIt) {
  build();
  detail->gameObject().SetActive(true);
  detail->Close();
  EXPECT_FALSE(detail->gameObject().activeSelf());
}

}  // namespace
}  // namespace leap
