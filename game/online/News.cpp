/*
 * Loads the menu's news and lets the player read it. NewsManager takes the source's answer, keeps
 * the items and then enables the news button; the panel copies those items into rows when it is
 * enabled, and a click on a row opens the detail view and marks the item read. Whether an item is
 * read is kept in the player preferences and not in the item, so badge, counts and row marks are
 * all worked out from there and must be refreshed after a change. The panel and the report find
 * the manager through one shared reference, set in Start.
 */
#include "game/online/News.hpp"

#include <nlohmann/json.hpp>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/MenuManager.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/ScenesManager.hpp"
#include "game/core/SoundManager.hpp"
#include "game/meta/ShopManager.hpp"

namespace leap {

namespace {
Ref<NewsManager>& liveNews() {
  static Ref<NewsManager> m;
  return m;
}

// The section is null while no manager is alive. The read ids cover the current list only, so a
// saved key of an item no longer listed does not appear.
nlohmann::json newsSection() {
  NewsManager* m = NewsManager::current();
  if (!m) return nullptr;
  nlohmann::json read = nlohmann::json::array();
  for (const News& n : m->news())
    if (NewsManager::IsRead(n.id)) read.push_back(n.id);
  const GameObject* badge = m->badge.get();
  const Text* badgeText = m->badgeText.get();
  const Button* b = m->buttonForNewsPanel.get();
  return {{"items", m->news().size()},
          {"unread", m->UnreadCount()},
          {"read_ids", read},
          {"badge_shown", badge && badge->activeSelf()},
          {"badge_text", badgeText ? badgeText->text : ""},
          {"button_interactable", b && b->interactable}};
}

// The comma expression adds the hook while static objects are initialised and then yields true;
// the constant exists only to make that happen.
[[maybe_unused]] const bool kNewsReport =
    (App::addStartupHook([](World&, const AppOptions&) { Report::addSection("news", newsSection); }), true);

// Replaces the alpha of each graphic under the object and keeps its colour otherwise.
void setAlpha(GameObject& o, float a) {
  for (Graphic* g : o.GetComponentsInChildren<Graphic>(true)) g->color.a = a;
}
}  // namespace

std::string NewsManager::sourceDataDir;
std::string NewsManager::sourceContentDir;

NewsManager* NewsManager::current() { return liveNews().get(); }

void NewsManager::Start() {
  liveNews() = Ref<NewsManager>(this);
  DisableAppearanceAsLongAsItHasNotLoaded();
  GetLatestNews();
}

void NewsManager::OnDestroy() {
  // Clears the reference only if it still points here: another manager may have started before
  // this one is destroyed, and it must stay current.
  if (liveNews().get() == this) liveNews() = {};
}

void NewsManager::GetLatestNews() {
  // The callbacks hold a Ref, so an answer that outlives the manager is dropped.
  Ref<NewsManager> self(this);
  LocalSources::GetNewsFromSource(
      sourceDataDir.empty() ? Paths::dataDir() : sourceDataDir,
      sourceContentDir.empty() ? Paths::contentDir() : sourceContentDir,
      [self](std::vector<News> items) {
        if (NewsManager* m = self.get()) m->ReceiveNews(std::move(items));
      },
      [self](std::string reason) {
        if (NewsManager* m = self.get()) m->ReceiveError(reason);
      });
}

void NewsManager::ReceiveNews(std::vector<News> items) {
  // HasInstance comes first so that Instance is not asked for when there is none. Outside the menu
  // the list and loaded_ stay as they were.
  if (!ScenesManager::HasInstance() || !ScenesManager::Instance().IsInMenu()) return;
  news_ = std::move(items);
  loaded_ = true;
  logInfo("news: ", news_.size(), " items, ", UnreadCount(), " unread");
  // loaded_ is already true here, so despite its name this call makes the button clickable and
  // raises its alpha from 0.3 to 1.
  DisableAppearanceAsLongAsItHasNotLoaded();
  RefreshBadge();
}

// Nothing but the log changes: a button that never got a list stays disabled, and a list received
// earlier remains usable.
void NewsManager::ReceiveError(const std::string& reason) {
  logWarning("news: the list stays as it was (", reason, ")");
}

bool NewsManager::IsRead(int id) { return PlayerPrefsHandler::Instance().HasReadNews(std::to_string(id)) == 1; }

int NewsManager::UnreadCount() const {
  int n = 0;
  for (const News& item : news_)
    if (!IsRead(item.id)) ++n;
  return n;
}

// The check at the top makes the effects happen once per item: opening it again saves nothing and
// leaves the coin header alone.
bool NewsManager::MarkRead(int id) {
  if (IsRead(id)) return false;
  PlayerPrefsHandler::Instance().SetReadNews(std::to_string(id), 1);
  if (ShopManager* shop = FindObjectOfType<ShopManager>()) shop->UpdateCoins(true);
  RefreshBadge();
  return true;
}

// With 3 unread items the badge shows "3"; with none it is hidden, though its label is still set
// to "0".
void NewsManager::RefreshBadge() {
  const int unread = UnreadCount();
  if (GameObject* b = badge.get()) b->SetActive(unread > 0);
  if (Text* t = badgeText.get()) t->text = std::to_string(unread);
}

void NewsManager::DisableAppearanceAsLongAsItHasNotLoaded() {
  if (Button* b = buttonForNewsPanel.get()) {
    b->interactable = loaded_;
    setAlpha(b->gameObject(), loaded_ ? 1.0f : 0.3f);
  }
}

void NewsManager::OpenNewsPanel() {
  if (!loaded_) return;
  SoundManager::Instance().PlayButtonSound();
  if (GameObject* p = panelNews.get()) {
    p->SetActive(true);
    // Pushed only when there is a panel to show, so the menu's stack gets no empty entry from
    // here.
    MenuManager::stack.push_back(panelNews);
  }
}

void NewsListItem::Show(const News& n) {
  // Must be set before Refresh, which looks up the read state by this id.
  newsId = n.id;
  if (Text* t = title.get()) t->text = n.title;
  if (Text* t = content.get()) t->text = n.content;
  Refresh();
}

void NewsListItem::Refresh() {
  if (GameObject* m = unreadMark.get()) m->SetActive(!NewsManager::IsRead(newsId));
}

// `row` may be null, as OpenNews passes it when no row has the item's id; Close then has nothing
// to refresh.
void PanelNewsContentDetail::Show(const News& n, NewsListItem* row) {
  row_ = Ref<NewsListItem>(row);
  if (Text* t = title.get()) t->text = n.title;
  if (Text* t = content.get()) t->text = n.content;
  gameObject().SetActive(true);
}

void PanelNewsContentDetail::Close() {
  gameObject().SetActive(false);
  if (NewsListItem* r = row_.get()) r->Refresh();
}

void PanelNewsHandler::OnEnable() {
  // built_ stays false when the list has not come or a reference is missing, so the next enabling
  // tries again.
  if (!built_) BuildRows();
  Refresh();
}

void PanelNewsHandler::BuildRows() {
  NewsManager* m = NewsManager::current();
  GameObject* templ = rowTemplate.get();
  GameObject* parent = list.get();
  if (!m || !templ || !parent) {
    logError("PanelNewsHandler on '", gameObject().name(), "': no news list, row template or list holder");
    return;
  }
  // Switched off before the loaded check, so the bare template is not left showing while there is
  // no list.
  templ->SetActive(false);
  if (!m->loaded()) return;
  built_ = true;
  int i = 0;
  for (const News& n : m->news()) {
    GameObject* o = Instantiate(*templ, {0, 0, 0}, {}, &parent->transform());
    if (!o) continue;
    o->setName("News" + std::to_string(n.id));
    // Rows are stacked by hand: at a height of 130 the third copy (i = 2) moves down by 260.
    if (auto* rt = o->GetComponent<RectTransform>()) rt->anchoredPosition.y -= rowHeight * static_cast<float>(i);
    o->SetActive(true);
    ++i;
    NewsListItem* row = o->GetComponent<NewsListItem>();
    if (!row) continue;
    row->Show(n);
    rows_.push_back(Ref<NewsListItem>(row));
    if (Button* b = row->button.get()) {
      Ref<PanelNewsHandler> self(this);
      // The click keeps the id and not the item, because ReceiveNews may replace the whole list
      // while the rows live on.
      const int id = n.id;
      b->onClick.AddListener([self, id] {
        if (PanelNewsHandler* h = self.get()) h->OpenNews(id);
      });
    }
  }
}

// The item is saved as read before the final Refresh, so the unread count and the row's mark
// already reflect it. An id that is not in the list opens nothing.
void PanelNewsHandler::OpenNews(int id) {
  NewsManager* m = NewsManager::current();
  if (!m) return;
  SoundManager::Instance().PlayButtonSound();
  NewsListItem* row = nullptr;
  for (const Ref<NewsListItem>& r : rows_)
    if (r && r->newsId == id) row = r.get();
  for (const News& n : m->news()) {
    if (n.id != id) continue;
    // Without a detail view the item is still marked as read.
    if (PanelNewsContentDetail* d = detail.get()) d->Show(n, row);
    m->MarkRead(id);
  }
  Refresh();
}

// Shows 0 when no manager is alive. The panel's count is separate from the button's badge, which
// MarkRead refreshes.
void PanelNewsHandler::Refresh() {
  NewsManager* m = NewsManager::current();
  if (Text* t = unreadText.get()) t->text = std::to_string(m ? m->UnreadCount() : 0);
  for (const Ref<NewsListItem>& r : rows_)
    if (r) r->Refresh();
}

LEAP_REGISTER(NewsManager) {
  r.field("buttonForNewsPanel", &NewsManager::buttonForNewsPanel);
  r.field("badge", &NewsManager::badge);
  r.field("badgeText", &NewsManager::badgeText);
  r.field("panelNews", &NewsManager::panelNews);
  r.method("OpenNewsPanel", &NewsManager::OpenNewsPanel);
}

LEAP_REGISTER(NewsListItem) {
  r.field("title", &NewsListItem::title);
  r.field("content", &NewsListItem::content);
  r.field("button", &NewsListItem::button);
  r.field("unreadMark", &NewsListItem::unreadMark);
}

// Show is not registered, as OpenNews calls it from code with the item and its row.
LEAP_REGISTER(PanelNewsContentDetail) {
  r.field("title", &PanelNewsContentDetail::title);
  r.field("content", &PanelNewsContentDetail::content);
  r.method("Close", &PanelNewsContentDetail::Close);
}

LEAP_REGISTER(PanelNewsHandler) {
  r.field("unreadText", &PanelNewsHandler::unreadText);
  r.field("rowTemplate", &PanelNewsHandler::rowTemplate);
  r.field("list", &PanelNewsHandler::list);
  r.field("detail", &PanelNewsHandler::detail);
  r.field("rowHeight", &PanelNewsHandler::rowHeight);
}

}  // namespace leap
