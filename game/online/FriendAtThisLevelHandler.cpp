/*
 * Keeps a list of friend rows in step with the level number that others write into levelNr. Update
 * compares it with the level last asked for and calls Load on a difference; Load numbers the
 * request, and Receive rebuilds all rows from the newest answer.
 */
#include "game/online/FriendAtThisLevelHandler.hpp"

#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/services/SocialService.hpp"
#include "game/meta/LevelSelectionManager.hpp"
#include "game/online/Social.hpp"

namespace leap {

// Levels count from 0, so -1 matches none and the next Update asks again even for the same level.
void FriendAtThisLevelHandler::OnEnable() { shownLevel_ = -1; }

void FriendAtThisLevelHandler::Update() {
  if (levelNr != shownLevel_) Load();
}

void FriendAtThisLevelHandler::Load() {
  // Set before the answer arrives; otherwise Update would send a new request every frame while
  // waiting.
  shownLevel_ = levelNr;
  // Example: level 4 is request 1, then level 5 is request 2. A late answer to 1 finds asked_ at 2
  // and is ignored.
  const int ask = ++asked_;
  SocialService* s = Social::service();
  if (!s) {
    // Without a service, the default result takes the normal path, so rows of the previous level
    // are still removed.
    Receive(SocialResult{});
    return;
  }
  Ref<FriendAtThisLevelHandler> self(this);
  s->friendsOnBoard(levelBoard(levelNr), [self, ask](const SocialResult& r) {
    FriendAtThisLevelHandler* h = self.get();
    if (h && h->asked_ == ask) h->Receive(r);  // an answer for a level no longer shown is dropped
  });
}

void FriendAtThisLevelHandler::Receive(const SocialResult& r) {
  // Old rows go before the result is checked, so a failed answer leaves the box empty instead of
  // showing another level's friends.
  for (const Ref<GameObject>& row : rows_)
    if (GameObject* g = row.get()) {
      g->SetActive(false);
      Destroy(g);
    }
  rows_.clear();
  names_.clear();
  GameObject* t = rowTemplate.get();
  GameObject* parent = instantiateParent.get();
  // The template is only a pattern to copy; each copy is switched on by itself below.
  if (t) t->SetActive(false);
  if (!r.ok || !t || !parent) return;
  for (const BoardRow& row : r.rows) {
    GameObject* o = Instantiate(*t, {0, 0, 0}, {}, &parent->transform());
    if (!o) break;
    o->setName("Friend:" + row.player.displayName);
    o->SetActive(true);
    if (FriendAtThisLevelItem* item = o->GetComponent<FriendAtThisLevelItem>()) item->Init(row.player.displayName);
    rows_.push_back(Ref<GameObject>(o));
    names_.push_back(row.player.displayName);
  }
}

nlohmann::json FriendAtThisLevelHandler::Names() const { return names_; }

LEAP_REGISTER(FriendAtThisLevelHandler) {
  r.field("levelNr", &FriendAtThisLevelHandler::levelNr);
  r.field("levelSelectionManager", &FriendAtThisLevelHandler::levelSelectionManager);
  r.field("instantiateParent", &FriendAtThisLevelHandler::instantiateParent);
  r.field("rowTemplate", &FriendAtThisLevelHandler::rowTemplate);
}

}  // namespace leap
