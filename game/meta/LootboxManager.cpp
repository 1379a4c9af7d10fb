#include "game/meta/LootboxManager.hpp"

#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Advertising.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/meta/Vocabulary.hpp"
#include "game/online/RewardedVideo.hpp"

namespace leap {

namespace {
struct TypeNames {
  const char* saved;
  const char* label;
};
constexpr TypeNames kTypeNames[kLootboxItemTypeCount] = {
    {"COINS", "Coins"},        {"DIAMONDS", "Diamonds"}, {"HEARTS", "Hearts"},   {"GREEN_ARROW", "Arrows"},
    {"COIN_GRAVITY", "Coin gravity"}, {"FEATHER", "Feather"}, {"FREEZE", "Freeze"}, {"MAGNET", "Magnet"},
    {"SHIELD", "Shield"},      {"SPEED", "Speed"},       {"TIME", "Plus time"},  {"SUPER", "Super"}};

void show(Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
void addTo(PlayerPrefsHandler& p, int (PlayerPrefsHandler::*get)(), bool (PlayerPrefsHandler::*set)(int), int n) {
  (p.*set)((p.*get)() + n);
}
}  // namespace

const char* lootboxItemTypeName(LootboxItemType t) {
  const int i = static_cast<int>(t);
  return i >= 0 && i < kLootboxItemTypeCount ? kTypeNames[i].saved : "";
}
const char* lootboxItemLabel(LootboxItemType t) {
  const int i = static_cast<int>(t);
  return i >= 0 && i < kLootboxItemTypeCount ? kTypeNames[i].label : "";
}

void FieldCodec<LootboxItem>::read(const json& j, LootboxItem& v, FieldContext& c) {
  if (!j.is_object()) c.fail("expected {\"value\": amount, \"lootboxType\": \"COINS\" ...}");
  auto value = j.find("value");
  if (value == j.end() || !value->is_number_integer()) c.fail("expected an integer \"value\"");
  v.value = value->get<int>();
  if (v.value <= 0) c.fail("a lootbox item grants a positive amount");
  auto type = j.find("lootboxType");
  if (type == j.end()) c.fail("expected \"lootboxType\"");
  if (type->is_number_integer()) {
    const int i = type->get<int>();
    if (i < 0 || i >= kLootboxItemTypeCount) c.fail("lootboxType out of range 0..11");
    v.lootboxType = static_cast<LootboxItemType>(i);
    return;
  }
  if (!type->is_string()) c.fail("expected lootboxType as a name or a number");
  const std::string s = type->get<std::string>();
  for (int i = 0; i < kLootboxItemTypeCount; ++i)
    if (s == kTypeNames[i].saved) {
      v.lootboxType = static_cast<LootboxItemType>(i);
      return;
    }
  c.fail("unknown lootboxType '" + s + "'");
}

// --- the view ---

void LootboxManager::Awake() {
  const std::vector<LootboxItem>* tables[] = {&itemsBronze, &itemsSilver, &itemsGold, &itemsPlatinum, &itemsDiamond};
  const char* names[] = {"itemsBronze", "itemsSilver", "itemsGold", "itemsPlatinum", "itemsDiamond"};
  for (int i = 0; i < 5; ++i)
    if (tables[i]->empty()) logError("LootboxManager on '", gameObject().name(), "': ", names[i], " holds no item");
}

void LootboxManager::OnEnable() {
  const bool available = Advertising::platform().isRewardedVideoAvailable();
  showDoubleLook(available && PlayerPrefsHandler::Instance().GetDoubleLootboxActivated());
  if (lootboxSound) {
    AudioSource* s = SoundManager::Instance().PlayLoopSound(lootboxSound, transform(), AudioChannel::Effect, 0, false, 20);
    loopSound = Ref<AudioSource>(s);
  }
  for (LootboxTier t : kAllLootboxTiers) refreshCount(savedNumber(t));
}

void LootboxManager::OnDisable() {
  if (AudioSource* s = loopSound.get()) {
    s->Stop();
    Destroy(&s->gameObject());
  }
  loopSound = {};
}

void LootboxManager::refreshCount(int lootbox) {
  if (lootbox < 0 || lootbox >= static_cast<int>(lootboxAmountTexts.size())) return;
  if (Text* t = lootboxAmountTexts[static_cast<size_t>(lootbox)].get())
    t->text = std::to_string(PlayerPrefsHandler::Instance().GetLootboxAmount(lootbox));
}

void LootboxManager::OnLootboxButtonClicked(int lootbox) {
  if (locked_ || waitingForVideo_) return;
  if (lootboxOpened) {
    // The box that is open is the one to close, whichever page the tap came from.
    resetBox(currentLootbox);
    return;
  }
  if (PlayerPrefsHandler::Instance().GetLootboxAmount(lootbox) <= 0) return;
  currentLootbox = lootbox;
  if (!PlayerPrefsHandler::Instance().GetDoubleLootboxActivated() ||
      !Advertising::platform().isRewardedVideoAvailable()) {
    OpenLootbox(lootbox, false);
    return;
  }
  waitingForVideo_ = true;
  Ref<LootboxManager> self(this);
  RewardedVideo::Handlers h;
  h.onUnavailable = [self] {
    if (LootboxManager* me = self.get()) {
      me->waitingForVideo_ = false;
      me->OpenLootbox(me->currentLootbox, false);
    }
  };
  h.onAnswer = [self](bool completed) {
    if (LootboxManager* me = self.get()) me->OnCompleteVideo(completed);
  };
  RewardedVideo::Press(*this, kVideoPlace, std::move(h));
}

void LootboxManager::OnCompleteVideo(bool completed) {
  waitingForVideo_ = false;
  if (completed) RewardedVideo::SendAdComplete(kVideoPlace);
  else RewardedVideo::SendAdSkip(kVideoPlace);
  OpenLootbox(currentLootbox, completed);
}

void LootboxManager::resetBox(int lootbox) {
  if (lootbox >= 0 && lootbox < static_cast<int>(lootboxItemsParent.size()))
    if (GameObject* parent = lootboxItemsParent[static_cast<size_t>(lootbox)].get())
      for (Transform* c : std::vector<Transform*>(parent->transform().children())) Destroy(&c->gameObject());
  lootboxOpened = false;
}

void LootboxManager::OpenLootbox(int lootbox, bool doubleReward) {
  const int multiplier = doubleReward ? 2 : 1;
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  if (prefs.GetLootboxAmount(lootbox) <= 0) return;
  prefs.SetLootboxAmount(lootbox, prefs.GetLootboxAmount(lootbox) - 1);
  refreshCount(lootbox);
  locked_ = true;
  show(homeButton, false);
  lootboxOpened = true;
  currentLootbox = lootbox;
  GameObject* parent = lootbox >= 0 && lootbox < static_cast<int>(lootboxItemsParent.size())
                           ? lootboxItemsParent[static_cast<size_t>(lootbox)].get()
                           : nullptr;
  const int n = GetItemCount(lootbox);
  for (int i = 0; i < n; ++i) {
    const LootboxItem item = GetRandomLootboxItem(lootbox);
    ClaimLootboxItem(item, multiplier);
    GameObject* templ = lootboxItemPrefab.get();
    if (!templ || !parent) continue;
    GameObject* slot = Instantiate(*templ, {0, 0, 0}, {}, &parent->transform());
    if (!slot) continue;
    slot->setName("Item" + std::to_string(i));
    slot->SetActive(true);
    if (slot->transform().childCount() > 0) {
      GameObject& first = slot->transform().child(0)->gameObject();
      if (Text* t = first.GetComponentInChildren<Text>()) t->text = amountText(item, multiplier);
      first.SetActive(false);
    }
  }
  LootboxHandler* handler = lootbox >= 0 && lootbox < static_cast<int>(lootboxHandlers.size())
                                ? lootboxHandlers[static_cast<size_t>(lootbox)].get()
                                : nullptr;
  if (handler) handler->OpenItems();
  else Unlock();
}

void LootboxManager::Unlock() {
  locked_ = false;
  show(homeButton, true);
}

std::string LootboxManager::amountText(const LootboxItem& item, int multiplier) {
  std::string s = "X " + std::to_string(item.value * multiplier);
  if (multiplier != 1) s += "  (X " + std::to_string(item.value) + ")";
  return s + " " + lootboxItemLabel(item.lootboxType);
}

int LootboxManager::GetItemCount(int lootbox) const {
  switch (lootbox) {
    case 0: return Random::range(1, 3);
    case 1: return Random::range(2, 4);
    case 2: return Random::range(3, 5);
    case 3: return Random::range(3, 6);
    default: return Random::range(4, 6);
  }
}

const std::vector<LootboxItem>& LootboxManager::table(int lootbox) const {
  switch (lootbox) {
    case 0: return itemsBronze;
    case 1: return itemsSilver;
    case 2: return itemsGold;
    case 3: return itemsPlatinum;
    default: return itemsDiamond;
  }
}

LootboxItem LootboxManager::GetRandomLootboxItem(int lootbox) const {
  const std::vector<LootboxItem>& items = table(lootbox);
  if (items.empty()) return {0, LootboxItemType::COINS};  // reported at load; grants nothing
  return items[static_cast<size_t>(Random::range(0, static_cast<int>(items.size())))];
}

void LootboxManager::ClaimLootboxItem(const LootboxItem& item, int multiplier) {
  using P = PlayerPrefsHandler;
  P& p = P::Instance();
  const int n = item.value * multiplier;
  if (n == 0) return;
  switch (item.lootboxType) {
    case LootboxItemType::COINS:
      addTo(p, &P::GetCoinsTotal, &P::SetCoinsTotal, n);
      addTo(p, &P::GetCoins, &P::SetCoins, n);
      break;
    case LootboxItemType::DIAMONDS: addTo(p, &P::GetDiamonds, &P::SetDiamonds, n); break;
    case LootboxItemType::HEARTS: addTo(p, &P::GetHearts, &P::SetHearts, n); break;
    case LootboxItemType::GREEN_ARROW: addTo(p, &P::GetAmmo, &P::SetAmmo, n); break;
    case LootboxItemType::COIN_GRAVITY: addTo(p, &P::GetItemGravityCoinsAmount, &P::SetItemGravityCoinsAmount, n); break;
    case LootboxItemType::FEATHER: addTo(p, &P::GetItemFeatherAmount, &P::SetItemFeatherAmount, n); break;
    case LootboxItemType::FREEZE: addTo(p, &P::GetItemFreezeAmount, &P::SetItemFreezeAmount, n); break;
    case LootboxItemType::MAGNET: addTo(p, &P::GetItemMagnetAmount, &P::SetItemMagnetAmount, n); break;
    case LootboxItemType::SHIELD: addTo(p, &P::GetItemShieldAmount, &P::SetItemShieldAmount, n); break;
    case LootboxItemType::SPEED: addTo(p, &P::GetItemSpeedAmount, &P::SetItemSpeedAmount, n); break;
    case LootboxItemType::TIME: addTo(p, &P::GetItemPlusTimeAmount, &P::SetItemPlusTimeAmount, n); break;
    case LootboxItemType::SUPER: addTo(p, &P::GetItemSuperAmount, &P::SetItemSuperAmount, n); break;
  }
}

void LootboxManager::showDoubleLook(bool activated) {
  const Color c = activated ? doubleLootboxRewardActivatedColor : doubleLootboxRewardDeactivatedColor;
  if (Image* img = doubleLootboxRewardButtonImage.get()) {
    const SpriteRef& s = activated ? doubleLootboxRewardActivatedButtonSprite : doubleLootboxRewardDeactivatedButtonSprite;
    if (s) img->sprite = s;
  }
  if (Text* t = doubleLootboxRewardButtonText.get()) t->color = c;
  if (Text* t = doubleLootboxRewardAdText.get()) t->color = c;
  show(doubleLootboxRewardActivatedBeforeButtonText, activated);
  show(doubleLootboxRewardDeactivatedBeforeButtonText, !activated);
}

void LootboxManager::ToggleDoubleLootboxRewardActivation() {
  SoundManager::Instance().PlayButtonSound();
  PlayerPrefsHandler& prefs = PlayerPrefsHandler::Instance();
  const bool on = prefs.GetDoubleLootboxActivated();
  if (Advertising::platform().isRewardedVideoAvailable()) {
    prefs.SetDoubleLootboxActivated(!on);
    showDoubleLook(!on);
    return;
  }
  if (!on) {
    show(noVideosForDoubleLootboxRewardAviablePanel, true);
    return;
  }
  prefs.SetDoubleLootboxActivated(false);
  showDoubleLook(false);
}

void LootboxManager::CloseNoVideosForDoubleLootboxRewardAviablePanel() {
  SoundManager::Instance().PlayButtonSound();
  show(noVideosForDoubleLootboxRewardAviablePanel, false);
}

// --- the reveal ---

void LootboxHandler::OpenItems() {
  if (revealing_) return;
  revealing_ = true;
  StartCoroutine("Open", Open());
}

Routine LootboxHandler::Open() {
  std::vector<Ref<GameObject>> slots;
  if (GameObject* parent = lootboxItemsParent.get())
    for (Transform* c : parent->transform().children()) slots.emplace_back(&c->gameObject());
  for (Ref<GameObject>& slot : slots) {
    GameObject* s = slot.get();
    if (!s || s->transform().childCount() == 0) continue;
    s->transform().child(0)->gameObject().SetActive(true);
    if (!audioClips.empty()) {
      const AudioClipRef& clip = audioClips[static_cast<size_t>(Random::range(0, static_cast<int>(audioClips.size())))];
      SoundManager& sm = SoundManager::Instance();
      if (clip) sm.PlaySound(clip, sm.transform(), AudioChannel::Effect, 0, false, 20);
    }
    co_await WaitForSecondsRealtime(1.0);
  }
  revealing_ = false;
  if (LootboxManager* m = manager.get()) m->Unlock();
}

// --- registration ---

LEAP_REGISTER(LootboxManager) {
  using L = LootboxManager;
  r.field("lootboxSound", &L::lootboxSound);
  r.field("lootboxItemsParent", &L::lootboxItemsParent);
  r.field("lootboxHandlers", &L::lootboxHandlers);
  r.field("lootboxItemPrefab", &L::lootboxItemPrefab);
  r.field("itemsBronze", &L::itemsBronze);
  r.field("itemsSilver", &L::itemsSilver);
  r.field("itemsGold", &L::itemsGold);
  r.field("itemsPlatinum", &L::itemsPlatinum);
  r.field("itemsDiamond", &L::itemsDiamond);
  r.field("lootboxAmountTexts", &L::lootboxAmountTexts);
  r.field("homeButton", &L::homeButton);
  r.field("doubleLootboxRewardActivatedBeforeButtonText", &L::doubleLootboxRewardActivatedBeforeButtonText);
  r.field("doubleLootboxRewardActivatedColor", &L::doubleLootboxRewardActivatedColor);
  r.field("doubleLootboxRewardActivatedButtonSprite", &L::doubleLootboxRewardActivatedButtonSprite);
  r.field("doubleLootboxRewardDeactivatedBeforeButtonText", &L::doubleLootboxRewardDeactivatedBeforeButtonText);
  r.field("doubleLootboxRewardDeactivatedColor", &L::doubleLootboxRewardDeactivatedColor);
  r.field("doubleLootboxRewardDeactivatedButtonSprite", &L::doubleLootboxRewardDeactivatedButtonSprite);
  r.field("doubleLootboxRewardButtonText", &L::doubleLootboxRewardButtonText);
  r.field("doubleLootboxRewardButtonImage", &L::doubleLootboxRewardButtonImage);
  r.field("noVideosForDoubleLootboxRewardAviablePanel", &L::noVideosForDoubleLootboxRewardAviablePanel);
  r.field("doubleLootboxRewardAdText", &L::doubleLootboxRewardAdText);
  r.method("OnLootboxButtonClicked", &L::OnLootboxButtonClicked);
  r.method("ToggleDoubleLootboxRewardActivation", &L::ToggleDoubleLootboxRewardActivation);
  r.method("CloseNoVideosForDoubleLootboxRewardAviablePanel", &L::CloseNoVideosForDoubleLootboxRewardAviablePanel);
}

LEAP_REGISTER(LootboxHandler) {
  r.field("lootboxItemsParent", &LootboxHandler::lootboxItemsParent);
  r.field("audioClips", &LootboxHandler::audioClips);
  r.field("manager", &LootboxHandler::manager);
  r.method("OpenItems", &LootboxHandler::OpenItems);
}

}  // namespace leap
