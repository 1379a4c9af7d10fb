#pragma once
// The menu's news: NewsManager (on the menu's news button) asks the local news source at each menu start, keeps
// the list, and shows the unread count on the button's badge; the button stays dimmed and disabled until the
// answer. PanelNewsHandler (on panelNews) builds one NewsListItem row per item, once, and opens an item in
// PanelNewsContentDetail. Reading an item for the first time saves its "read_news<id>" key and refreshes the coin
// header with its sound.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/services/LocalSources.hpp"

namespace leap {

class Button;
class Text;

using News = NewsItem;

class NewsManager : public Component {
  LEAP_COMPONENT(NewsManager)
 public:
  Ref<Button> buttonForNewsPanel;
  Ref<GameObject> badge;
  Ref<Text> badgeText;
  Ref<GameObject> panelNews;

  void Start() override;
  void OnDestroy() override;

  // Asks the source; the answer is dropped when it comes outside the menu.
  void GetLatestNews();
  // The source's answers (public for tests).
  void ReceiveNews(std::vector<News> items);
  void ReceiveError(const std::string& reason);

  const std::vector<News>& news() const { return news_; }
  bool loaded() const { return loaded_; }
  static bool IsRead(int id);
  int UnreadCount() const;
  // Saves the item as read; true when it was unread (then the coin header refreshes with its sound).
  bool MarkRead(int id);
  // The badge: shown with the unread count while any is unread.
  void RefreshBadge();
  // Dimmed and not clickable while the list has not come.
  void DisableAppearanceAsLongAsItHasNotLoaded();
  void OpenNewsPanel();

  static NewsManager* current();
  // Where the source looks; empty: the game's data and content folders (tests point them elsewhere).
  static std::string sourceDataDir, sourceContentDir;

 private:
  std::vector<News> news_;
  bool loaded_ = false;
};

class NewsListItem : public Component {
  LEAP_COMPONENT(NewsListItem)
 public:
  Ref<Text> title, content;
  Ref<Button> button;
  Ref<GameObject> unreadMark;
  int newsId = 0;

  void Show(const News& n);
  // The unread mark follows the saved key.
  void Refresh();
};

class PanelNewsContentDetail : public Component {
  LEAP_COMPONENT(PanelNewsContentDetail)
 public:
  Ref<Text> title, content;

  void Show(const News& n, NewsListItem* row);
  // Hides the view and refreshes the row it was opened from, if any.
  void Close();

 private:
  Ref<NewsListItem> row_;
};

class PanelNewsHandler : public Component {
  LEAP_COMPONENT(PanelNewsHandler)
 public:
  Ref<Text> unreadText;
  Ref<GameObject> rowTemplate;
  Ref<GameObject> list;
  Ref<PanelNewsContentDetail> detail;
  float rowHeight = 130;

  void OnEnable() override;
  void OpenNews(int id);
  void Refresh();
  int rowCount() const { return static_cast<int>(rows_.size()); }

 private:
  void BuildRows();
  bool built_ = false;
  std::vector<Ref<NewsListItem>> rows_;
};

}  // namespace leap
