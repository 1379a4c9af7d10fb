#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/NumberFormat.hpp"
#include "engine/ui/UiSystem.hpp"

namespace leap {

// Counts bound calls; a scene-file target for button bindings.
class ClickCounter : public Component {
  LEAP_COMPONENT(ClickCounter)
 public:
  int total = 0;
  GameObject* lastObject = nullptr;
  void Add(int n) { total += n; }
  void Pick(GameObject* o) { lastObject = o; }
};
LEAP_REGISTER(ClickCounter) {
  r.method("Add", &ClickCounter::Add);
  r.method("Pick", &ClickCounter::Pick);
}

namespace {

struct UiFixture : ::testing::Test {
  World w;
  void SetUp() override {
    Input::reset();
    UiSystem::get().setScreenSize(1920, 1080);
  }
  void TearDown() override { Input::reset(); }

  GameObject* canvas(int order = 0) {
    GameObject* o = w.createObject("Canvas");
    o->AddComponent<Canvas>()->sortingOrder = order;
    o->AddComponent<CanvasScaler>();
    return o;
  }
  static GameObject* node(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Vec2 anchor = {0.5f, 0.5f},
                          Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = World::current().createObject(name, &parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  }
  static void click(Vec2 p) {
    UiSystem& ui = UiSystem::get();
    ui.handlePointer({PointerEvent::Type::Down, p});
    ui.handlePointer({PointerEvent::Type::Up, p});
  }
  GameObject* hitObject(Vec2 p) {
    auto h = UiSystem::get().raycast(p);
    return h ? &h.graphic->gameObject() : nullptr;
  }
};

TEST_F(UiFixture, NestedAnchorsPivotAndScaleGiveScreenRects) {
  GameObject* c = canvas();
  GameObject* panel = node(c, "Panel", {0, 0}, {-200, -200});
  auto* prt = panel->GetComponent<RectTransform>();
  prt->anchorMin = {0, 0};
  prt->anchorMax = {1, 1};
  panel->AddComponent<Image>();
  // Pinned 10 units in from the panel's top-right corner.
  GameObject* badge = node(panel, "Badge", {-10, -10}, {100, 50}, {1, 1}, {1, 1});
  badge->AddComponent<Image>();

  const UiRect r = badge->GetComponent<RectTransform>()->screenRect();
  EXPECT_FLOAT_EQ(r.x, 1710);
  EXPECT_FLOAT_EQ(r.y, 110);
  EXPECT_FLOAT_EQ(r.w, 100);
  EXPECT_FLOAT_EQ(r.h, 50);
  EXPECT_EQ(hitObject({1760, 135}), badge);
  EXPECT_EQ(hitObject({1700, 135}), panel);
  EXPECT_EQ(hitObject({50, 50}), nullptr);

  // Halving the panel's scale shrinks it and its children about the panel's pivot (the screen centre).
  panel->transform().setLocalScale({0.5f, 0.5f, 1});
  const UiRect s = badge->GetComponent<RectTransform>()->screenRect();
  EXPECT_FLOAT_EQ(s.x, 960 + (1710 - 960) * 0.5f);
  EXPECT_FLOAT_EQ(s.w, 50);
  EXPECT_EQ(hitObject({1760, 135}), nullptr);
  EXPECT_EQ(hitObject({s.x + 1, s.y + 1}), badge);
}

TEST_F(UiFixture, ScalerFitsTheReferenceResolution) {
  CanvasScaler s;
  EXPECT_FLOAT_EQ(s.scaleFor(1920, 1080), 1);
  EXPECT_FLOAT_EQ(s.scaleFor(960, 540), 0.5f);
  // Wider than the reference: the geometric mean of the width and height ratios.
  EXPECT_NEAR(s.scaleFor(3840, 1080), std::sqrt(2.0f), 1e-5f);
  s.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(s.scaleFor(3840, 1080), 1);
}

TEST_F(UiFixture, CanvasGroupsPassAlphaAndBlockingDownTheTree) {
  GameObject* c = canvas();
  GameObject* back = node(c, "Back", {0, 0}, {400, 400});
  back->AddComponent<Image>();
  GameObject* group = node(c, "Group", {0, 0}, {200, 200});
  auto* g = group->AddComponent<CanvasGroup>();
  GameObject* btnObj = node(group, "Button", {0, 0}, {100, 100});
  btnObj->AddComponent<Image>();
  auto* btn = btnObj->AddComponent<Button>();
  int clicks = 0;
  btn->onClick.AddListener([&] { ++clicks; });

  click({960, 540});
  EXPECT_EQ(clicks, 1);

  g->interactable = false;  // still hit, so the press is swallowed rather than passed beneath
  EXPECT_EQ(hitObject({960, 540}), btnObj);
  click({960, 540});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(btn->isInteractable());

  g->interactable = true;
  g->blocksRaycasts = false;  // the whole subtree lets the pointer through
  EXPECT_EQ(hitObject({960, 540}), back);
  click({960, 540});
  EXPECT_EQ(clicks, 1);

  g->blocksRaycasts = true;
  g->alpha = 0.5f;
  auto* inner = btnObj->AddComponent<CanvasGroup>();
  inner->alpha = 0.5f;
  EXPECT_FLOAT_EQ(groupStateOf(*btnObj).alpha, 0.25f);
  inner->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(groupStateOf(*btnObj).alpha, 0.5f);
}

TEST_F(UiFixture, ModalCanvasBlocksEverythingBeneath) {
  GameObject* base = canvas(0);
  GameObject* btnObj = node(base, "Play", {0, 0}, {300, 100});
  btnObj->AddComponent<Image>();
  int clicks = 0;
  btnObj->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

  GameObject* modal = canvas(100);
  GameObject* shade = node(modal, "Shade", {0, 0}, {0, 0});
  auto* srt = shade->GetComponent<RectTransform>();
  srt->anchorMin = {0, 0};
  srt->anchorMax = {1, 1};
  shade->AddComponent<Image>()->color = {0, 0, 0, 0.5f};

  click({960, 540});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(UiSystem::get().raycast({960, 540}).canvas, modal->GetComponent<Canvas>());

  modal->GetComponent<Canvas>()->sortingOrder = -1;  // now beneath: the button is on top again
  click({960, 540});
  EXPECT_EQ(clicks, 1);

  modal->GetComponent<Canvas>()->sortingOrder = 100;
  modal->SetActive(false);
  click({960, 540});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, ClickNeedsReleaseOverThePressedButton) {
  GameObject* c = canvas();
  GameObject* a = node(c, "A", {-200, 0}, {100, 100});
  a->AddComponent<Image>();
  int clicks = 0;
  a->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  UiSystem& ui = UiSystem::get();
  ui.handlePointer({PointerEvent::Type::Down, {760, 540}});
  ui.handlePointer({PointerEvent::Type::Up, {1500, 540}});
  EXPECT_EQ(clicks, 0);
  // A scripted click through the input layer (down, up and click in one frame) clicks once.
  Input::feedPointer({PointerEvent::Type::Down, {760, 540}});
  Input::feedPointer({PointerEvent::Type::Up, {760, 540}});
  Input::feedPointer({PointerEvent::Type::Click, {760, 540}});
  w.frame(1.0f / 60);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, ListenerReplaceKeepsSceneBindings) {
  GameObject* c = canvas();
  auto* counter = c->AddComponent<ClickCounter>();
  GameObject* b = node(c, "B", {0, 0}, {100, 100});
  auto* btn = b->AddComponent<Button>();
  btn->onClick.bindings.push_back({Ref<Component>(counter), "Add", MethodArg(5)});
  std::string calls;
  btn->onClick.AddListener([&] { calls += "a"; });
  btn->onClick.AddListener([&] { calls += "b"; });
  btn->click();
  EXPECT_EQ(calls, "ab");
  EXPECT_EQ(counter->total, 5);

  btn->onClick.SetListener([&] { calls += "c"; });
  btn->onClick.SetListener([&] { calls += "d"; });  // a popup opened twice still runs one action
  btn->click();
  EXPECT_EQ(calls, "abd");
  EXPECT_EQ(counter->total, 10);

  btn->onClick.RemoveAllListeners();
  btn->click();
  EXPECT_EQ(calls, "abd");
  EXPECT_EQ(counter->total, 15);  // the scene's binding is content, not a code listener

  // A listener that re-arms the button during the call takes effect from the next click.
  btn->onClick.SetListener([&] {
    calls += "x";
    btn->onClick.SetListener([&] { calls += "y"; });
  });
  btn->click();
  btn->click();
  EXPECT_EQ(calls, "abdxy");

  btn->interactable = false;
  btn->click();
  EXPECT_EQ(calls, "abdxy");
}

TEST_F(UiFixture, SceneFileBindsClicksByMethodName) {
  const json doc = json::parse(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "ClickCounter"}],
     "children": [
       {"name": "Buy", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"},
         {"type": "Button", "onClick": [{"target": "Canvas", "method": "Add", "arg": 3},
                                         {"target": "Canvas", "method": "Pick", "arg": {"ref": "Canvas/Buy"}}]}]}]}]})");
  Scene& s = w.createScene("UiBind");
  ASSERT_TRUE(buildSceneJson(w, s, doc, "bind.json"));
  for (GameObject* root : s.rootObjects()) w.goLive(*root);
  GameObject* canvasObj = w.find("Canvas");
  ASSERT_NE(canvasObj, nullptr);
  click({960, 540});
  auto* counter = canvasObj->GetComponent<ClickCounter>();
  EXPECT_EQ(counter->total, 3);
  EXPECT_EQ(counter->lastObject, w.find("Buy"));
}

TEST_F(UiFixture, SliderClampsRoundsAndReportsChanges) {
  GameObject* c = canvas();
  GameObject* so = node(c, "Slider", {0, 0}, {1000, 40});
  so->AddComponent<Image>();
  GameObject* fill = node(so, "Fill", {0, 0}, {0, 0});
  auto* s = so->AddComponent<Slider>();
  s->fillRect = fill->GetComponent<RectTransform>();
  s->minValue = 0;
  s->maxValue = 10;
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  s->setValue(4.5f);
  s->setValue(4.5f);  // unchanged: not reported
  s->setValue(99);
  s->setValueWithoutNotify(2);
  EXPECT_EQ(heard, (std::vector<float>{4.5f, 10}));
  EXPECT_FLOAT_EQ(s->value(), 2);
  EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 0.2f);

  s->wholeNumbers = true;
  s->setValue(6.6f);
  EXPECT_FLOAT_EQ(s->value(), 7);

  // Pressing at a quarter of the track and dragging to the far end.
  heard.clear();
  UiSystem& ui = UiSystem::get();
  ui.handlePointer({PointerEvent::Type::Down, {460 + 250, 540}});
  EXPECT_FLOAT_EQ(s->value(), 3);  // 2.5 rounds up
  ui.handlePointer({PointerEvent::Type::Move, {460 + 600, 540}});
  ui.handlePointer({PointerEvent::Type::Move, {2000, 540}});
  ui.handlePointer({PointerEvent::Type::Up, {2000, 540}});
  EXPECT_EQ(heard, (std::vector<float>{3, 6, 10}));
}

TEST_F(UiFixture, ToggleFlipsOnClickAndShowsItsGraphic) {
  GameObject* c = canvas();
  GameObject* to = node(c, "Toggle", {0, 0}, {80, 80});
  to->AddComponent<Image>();
  GameObject* check = node(to, "Check", {0, 0}, {40, 40});
  auto* mark = check->AddComponent<Image>();
  mark->raycastTarget = false;
  auto* t = to->AddComponent<Toggle>();
  t->graphic = Ref<Graphic>(mark);
  std::vector<bool> heard;
  t->onValueChanged.AddListener([&](bool v) { heard.push_back(v); });
  w.frame(1.0f / 60);
  EXPECT_TRUE(mark->enabled());

  click({960, 540});
  EXPECT_FALSE(t->isOn);
  EXPECT_FALSE(mark->enabled());
  t->setIsOn(false);  // no change, no event
  t->setIsOnWithoutNotify(true);
  EXPECT_TRUE(mark->enabled());
  click({960, 540});
  EXPECT_EQ(heard, (std::vector<bool>{false, false}));
}

TEST_F(UiFixture, PasswordFieldNeverShowsOrLogsItsText) {
  const std::string logPath = (std::filesystem::temp_directory_path() / "leap_ui_password.log").string();
  std::filesystem::remove(logPath);
  ASSERT_TRUE(Log::setFile(logPath));
  const LogLevel before = Log::level();
  Log::setLevel(LogLevel::Debug);

  GameObject* c = canvas();
  GameObject* fo = node(c, "Password", {0, 0}, {400, 60});
  fo->AddComponent<Image>();
  GameObject* lo = node(fo, "Text", {0, 0}, {400, 60});
  auto* label = lo->AddComponent<Text>();
  auto* f = fo->AddComponent<InputField>();
  f->textComponent = label;
  f->contentType = InputField::ContentType::Password;
  f->characterLimit = 8;
  std::string ended;
  f->onEndEdit.AddListener([&](const std::string& s) { ended = s; });
  w.frame(1.0f / 60);

  click({960, 540});
  ASSERT_TRUE(f->isFocused());
  Input::feedText({TextEvent::Kind::Text, "sécret"});
  Input::feedText({TextEvent::Kind::Text, "-pass-word"});
  Input::feedText({TextEvent::Kind::Copy, {}});
  w.frame(1.0f / 60);
  EXPECT_EQ(f->text(), "sécret-p");  // cut at eight code points
  EXPECT_EQ(label->text, "********");
  EXPECT_EQ(Clipboard::text().find("cret"), std::string::npos);

  // Editing ends when the pointer goes down elsewhere.
  click({10, 10});
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, "sécret-p");
  Graphics* g = Graphics::createOffscreen(320, 180);
  ASSERT_NE(g, nullptr);
  Graphics::setCurrent(g);
  w.frame(1.0f / 60);
  Graphics::setCurrent(nullptr);
  Fonts::releaseTextures();
  delete g;

  Log::setLevel(before);
  Log::setFile("");
  std::ifstream in(logPath);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str().find("cret"), std::string::npos);
}

TEST_F(UiFixture, InputFieldFiltersByContentType) {
  GameObject* c = canvas();
  auto* f = node(c, "Amount", {0, 0}, {200, 50})->AddComponent<InputField>();
  f->contentType = InputField::ContentType::IntegerNumber;
  f->setText("-12a3-4\n");
  EXPECT_EQ(f->text(), "-1234");
  f->contentType = InputField::ContentType::DecimalNumber;
  f->setText("3.1.4");
  EXPECT_EQ(f->text(), "3.14");
}

TEST_F(UiFixture, LayoutGroupsPlaceChildren) {
  GameObject* c = canvas();
  GameObject* list = node(c, "List", {0, 0}, {400, 0}, {0.5f, 1}, {0.5f, 1});
  auto* v = list->AddComponent<VerticalLayoutGroup>();
  v->spacing = 10;
  v->padding = {5, 5, 20, 20};
  v->fitToContent = true;
  std::vector<GameObject*> rows;
  for (int i = 0; i < 3; ++i) rows.push_back(node(list, "Row", {0, 0}, {100, 50}));
  UiSystem::get().layoutAll();
  EXPECT_FLOAT_EQ(list->GetComponent<RectTransform>()->sizeDelta.y, 3 * 50 + 2 * 10 + 40);
  const UiRect r2 = rows[2]->GetComponent<RectTransform>()->screenRect();
  EXPECT_FLOAT_EQ(r2.y, 20 + 2 * 60);
  EXPECT_FLOAT_EQ(r2.x, 760 + 5);  // upper left
  v->childAlignment = TextAnchor::UpperCenter;
  UiSystem::get().layoutAll();
  EXPECT_FLOAT_EQ(rows[0]->GetComponent<RectTransform>()->screenRect().x, 960 - 50);

  GameObject* grid = node(c, "Grid", {0, 0}, {330, 400}, {0, 1}, {0, 1});
  auto* gl = grid->AddComponent<GridLayoutGroup>();
  gl->cellSize = {100, 100};
  gl->spacing = {10, 10};
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(node(grid, "Cell", {0, 0}, {1, 1}));
  UiSystem::get().layoutAll();
  const UiRect c4 = cells[4]->GetComponent<RectTransform>()->screenRect();  // 3 columns fit: second row, second cell
  EXPECT_FLOAT_EQ(c4.x, 110);
  EXPECT_FLOAT_EQ(c4.y, 110);
  EXPECT_FLOAT_EQ(c4.w, 100);
}

TEST_F(UiFixture, ScrollRectDragsWithinItsViewport) {
  GameObject* c = canvas();
  GameObject* view = node(c, "View", {0, 0}, {400, 300});
  view->AddComponent<Image>();
  view->AddComponent<RectMask2D>();
  GameObject* content = node(view, "Content", {0, 0}, {400, 900}, {0.5f, 1}, {0.5f, 1});
  auto* sr = view->AddComponent<ScrollRect>();
  sr->content = content->GetComponent<RectTransform>();
  sr->inertia = false;
  GameObject* item = node(content, "Item", {0, -50}, {100, 50}, {0.5f, 1}, {0.5f, 1});
  item->AddComponent<Image>();
  int clicks = 0;
  item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  EXPECT_FLOAT_EQ(sr->normalizedPosition().y, 1);

  UiSystem& ui = UiSystem::get();
  const Vec2 at = item->GetComponent<RectTransform>()->screenRect().center();
  ui.handlePointer({PointerEvent::Type::Down, at});
  ui.handlePointer({PointerEvent::Type::Move, at - Vec2{0, 300}});
  ui.handlePointer({PointerEvent::Type::Up, at - Vec2{0, 300}});
  EXPECT_EQ(clicks, 0);  // the scroll view took the gesture
  EXPECT_NEAR(sr->normalizedPosition().y, 0.5f, 1e-4f);

  // Dragging far past the end stops at the bottom edge.
  ui.handlePointer({PointerEvent::Type::Down, {960, 540}});
  ui.handlePointer({PointerEvent::Type::Move, {960, -3000}});
  ui.handlePointer({PointerEvent::Type::Up, {960, -3000}});
  EXPECT_NEAR(sr->normalizedPosition().y, 0, 1e-4f);
  EXPECT_NEAR(content->GetComponent<RectTransform>()->screenRect().y + 900, 540 + 150, 1e-3f);
  // The item is now scrolled out of the viewport, so it cannot be hit there.
  EXPECT_NE(hitObject({960, 100}), item);
}

// A 400 x 300 list of 900 units in the middle of the screen, scrolled to its top; drags move it through the
// input layer, one pointer event a frame, as a finger would.
struct ScrollFixture : UiFixture {
  static constexpr float kFrame = 1.0f / 60;
  ScrollRect* sr = nullptr;
  std::vector<float> heard;  // the y of every value-changed event

  void SetUp() override {
    UiFixture::SetUp();
    GameObject* view = node(canvas(), "View", {0, 0}, {400, 300});
    view->AddComponent<Image>();
    GameObject* content = node(view, "Content", {0, 0}, {400, 900}, {0.5f, 1}, {0.5f, 1});
    sr = view->AddComponent<ScrollRect>();
    sr->content = content->GetComponent<RectTransform>();
    sr->onValueChanged.AddListener([this](Vec2 n) { heard.push_back(n.y); });
    w.frame(kFrame);
  }
  void pointer(PointerEvent::Type t, Vec2 at) {
    Input::feedPointer({t, at});
    w.frame(kFrame);
  }
  // Presses at the middle and drags up `frames` times by `perFrame` pixels, then holds still `hold` frames.
  Vec2 dragUp(int frames, float perFrame, int hold = 0) {
    Vec2 at{960, 600};
    pointer(PointerEvent::Type::Down, at);
    for (int i = 0; i < frames; ++i) pointer(PointerEvent::Type::Move, at -= Vec2{0, perFrame});
    for (int i = 0; i < hold; ++i) w.frame(kFrame);
    return at;
  }
  // Scrolled distance from the top in screen pixels (the list moves 600 of them).
  float scrolled() const { return (1 - sr->normalizedPosition().y) * 600; }
};

TEST_F(ScrollFixture, ReleasedDragGlidesSlowsAndRests) {
  const Vec2 at = dragUp(5, 10);  // 600 pixels a second
  EXPECT_NEAR(scrolled(), 50, 0.5f);
  pointer(PointerEvent::Type::Up, at);
  const float released = scrolled();
  const float v0 = sr->velocity().y;
  EXPECT_LT(v0, -400) << "it leaves with the drag's speed";
  heard.clear();

  // Each frame moves it on by less than the one before; after a second it keeps decelerationRate of its speed.
  float last = released, lastStep = 1e9f;
  for (int i = 0; i < 60; ++i) {
    w.frame(kFrame);
    const float step = scrolled() - last;
    EXPECT_GT(step, 0) << "frame " << i;
    EXPECT_LT(step, lastStep) << "frame " << i;
    last = scrolled();
    lastStep = step;
  }
  EXPECT_NEAR(sr->velocity().y / v0, sr->decelerationRate, 0.01f);
  EXPECT_EQ(heard.size(), 60u) << "a value-changed event in every frame it moved";
  EXPECT_TRUE(std::is_sorted(heard.rbegin(), heard.rend())) << "downwards all the way";

  for (int i = 0; i < 300; ++i) w.frame(kFrame);
  EXPECT_EQ(sr->velocity(), (Vec2{0, 0}));
  const float rest = scrolled();
  // Gliding for ever at v·rate^t covers v / ln(1/rate).
  EXPECT_NEAR(rest - released, -v0 / std::log(1 / sr->decelerationRate), 5);
  EXPECT_LT(rest, 600) << "stopped short of the end by itself";
  const size_t events = heard.size();
  EXPECT_FLOAT_EQ(heard.back(), sr->normalizedPosition().y);
  w.frame(kFrame);
  EXPECT_EQ(heard.size(), events) << "silent at rest";
}

TEST_F(ScrollFixture, NoGlideWithoutSpeedOrInertia) {
  struct Case {
    const char* what;
    bool inertia;
    int hold;  // frames the finger rests before lifting
  };
  const Case cases[] = {{"inertia off", false, 0}, {"held still before the release", true, 20}};
  for (const Case& k : cases) {
    sr->setNormalizedPosition({0, 1});
    sr->inertia = k.inertia;
    w.frame(kFrame);
    pointer(PointerEvent::Type::Up, dragUp(5, 10, k.hold));
    const float released = scrolled();
    heard.clear();
    for (int i = 0; i < 30; ++i) w.frame(kFrame);
    EXPECT_NEAR(scrolled(), released, 0.5f) << k.what;
    EXPECT_TRUE(heard.empty()) << k.what;
  }
}

TEST_F(ScrollFixture, GlideStopsAtTheEnd) {
  pointer(PointerEvent::Type::Up, dragUp(5, 60));  // 3600 pixels a second: far more than the list holds
  for (int i = 0; i < 120 && sr->velocity().y != 0; ++i) w.frame(kFrame);
  EXPECT_EQ(sr->velocity(), (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(sr->normalizedPosition().y, 0);
  EXPECT_FLOAT_EQ(heard.back(), 0);
}

// Each wheel step moves the list wheelStep units at once (no glide), a turn down showing what is below; it stops
// at both ends, and a value-changed event comes from each step that moved it, as from a drag.
TEST_F(ScrollFixture, WheelStepsMoveTheListAndStopAtBothEnds) {
  struct Step {
    const char* what;
    float steps;     // up positive
    float scrolled;  // pixels from the top after it
  };
  const Step steps[] = {
      {"up at the top: nothing", 1, 0},       {"one down", -1, 100},
      {"half a step down (a touchpad)", -0.5f, 150}, {"far down: held at the foot", -20, 600},
      {"down at the foot: nothing", -1, 600}, {"two up", 2, 400},
      {"far up: held at the top", 50, 0},
  };
  float was = 0;
  for (const Step& k : steps) {
    SCOPED_TRACE(k.what);
    heard.clear();
    pointer(PointerEvent::Type::Scroll, {960, 540});  // no wheel steps: nothing at all
    Input::feedPointer({PointerEvent::Type::Scroll, {960, 540}, {0, k.steps}});
    w.frame(kFrame);
    EXPECT_NEAR(scrolled(), k.scrolled, 0.01f);
    EXPECT_EQ(sr->velocity(), (Vec2{0, 0})) << "a step leaves nothing to glide";
    if (k.scrolled != was) {
      ASSERT_EQ(heard.size(), 1u);
      EXPECT_FLOAT_EQ(heard[0], sr->normalizedPosition().y);
    } else {
      EXPECT_TRUE(heard.empty());
    }
    w.frame(kFrame);
    EXPECT_NEAR(scrolled(), k.scrolled, 0.01f) << "it rests where the step left it";
    was = k.scrolled;
  }
  // A wheel step during a glide stops the glide where the step takes it.
  pointer(PointerEvent::Type::Up, dragUp(5, 10));
  ASSERT_NE(sr->velocity().y, 0);
  const float gliding = scrolled();
  Input::feedPointer({PointerEvent::Type::Scroll, {960, 540}, {0, -1}});
  w.frame(kFrame);
  EXPECT_EQ(sr->velocity(), (Vec2{0, 0}));
  const float after = scrolled();
  EXPECT_NEAR(after, gliding + 100, 0.5f);
  w.frame(kFrame);
  EXPECT_FLOAT_EQ(scrolled(), after);
}

// The wheel reaches the view under the pointer only: over one of its rows it still scrolls, beside it, over
// another list, through a popup above it or while the view is switched off it does not.
TEST_F(ScrollFixture, WheelMovesOnlyTheViewUnderThePointer) {
  GameObject* rowObj = node(&sr->content.get()->gameObject(), "Row", {0, -20}, {300, 80}, {0.5f, 1}, {0.5f, 1});
  rowObj->AddComponent<Image>();
  int clicks = 0;
  rowObj->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // Another list to the left, and a popup canvas above with a box over the right half of the first view.
  GameObject* other = node(canvas(), "Other", {-500, 0}, {400, 300});
  other->AddComponent<Image>();
  GameObject* otherContent = node(other, "Content", {0, 0}, {400, 900}, {0.5f, 1}, {0.5f, 1});
  auto* otherView = other->AddComponent<ScrollRect>();
  otherView->content = otherContent->GetComponent<RectTransform>();
  GameObject* popup = node(canvas(10), "Popup", {150, 0}, {100, 300});
  popup->AddComponent<Image>();
  w.frame(kFrame);
  const Vec2 rowAt = rowObj->GetComponent<RectTransform>()->screenRect().center();
  auto wheel = [&](Vec2 at) {
    Input::feedPointer({PointerEvent::Type::Scroll, at, {0, -1}});
    w.frame(kFrame);
  };

  wheel(rowAt);
  EXPECT_NEAR(scrolled(), 100, 0.01f) << "over a row";
  EXPECT_EQ(clicks, 0) << "a wheel is no tap";
  EXPECT_FLOAT_EQ(otherView->normalizedPosition().y, 1);
  wheel({960, 100});
  EXPECT_NEAR(scrolled(), 100, 0.01f) << "above the view";
  wheel({460, 540});
  EXPECT_NEAR(scrolled(), 100, 0.01f) << "over the other list";
  EXPECT_LT(otherView->normalizedPosition().y, 1) << "which moves instead";
  wheel({1110, 540});
  EXPECT_NEAR(scrolled(), 100, 0.01f) << "under the popup";
  sr->setEnabled(false);
  wheel({960, 540});
  EXPECT_NEAR(scrolled(), 100, 0.01f) << "switched off";
  sr->setEnabled(true);
  wheel({960, 540});
  EXPECT_NEAR(scrolled(), 200, 0.01f);
}

// Which way a wheel turn moves the content: a vertical list ignores a sideways tilt; a sideways-only strip takes
// a turn down as a step forward (its content moves left), as a mouse has no other wheel; a view free both ways
// takes each axis as it comes.
TEST_F(UiFixture, WheelDirectionFollowsTheAxesTheViewScrolls) {
  struct Case {
    const char* what;
    bool horizontal, vertical;
    Vec2 wheel;
    Vec2 moved;  // the content's screen movement
  };
  const Case cases[] = {
      {"vertical, down", false, true, {0, -1}, {0, -100}},
      {"vertical, tilted right", false, true, {1, 0}, {0, 0}},
      {"sideways, down: forward", true, false, {0, -1}, {-100, 0}},
      {"sideways, up at the start: held", true, false, {0, 1}, {0, 0}},
      {"sideways, tilted right: forward", true, false, {1, 0}, {-100, 0}},
      {"both, down and tilted right", true, true, {1, -1}, {-100, -100}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GameObject* c = canvas();
    GameObject* view = node(c, "View", {0, 0}, {400, 300});
    view->AddComponent<Image>();
    GameObject* content = node(view, "Content", {0, 0}, {1200, 900}, {0, 1}, {0, 1});
    auto* sr = view->AddComponent<ScrollRect>();
    sr->content = content->GetComponent<RectTransform>();
    sr->horizontal = k.horizontal;
    sr->vertical = k.vertical;
    w.frame(1.0f / 60);
    const UiRect before = content->GetComponent<RectTransform>()->screenRect();
    Input::feedPointer({PointerEvent::Type::Scroll, {960, 540}, k.wheel});
    w.frame(1.0f / 60);
    const UiRect after = content->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(after.x - before.x, k.moved.x, 0.01f);
    EXPECT_NEAR(after.y - before.y, k.moved.y, 0.01f);
    Destroy(c);
    w.frame(1.0f / 60);
  }
}

// Pressed and disabled looks tint the button's graphic; a disabled button takes no press and no click.
TEST_F(UiFixture, ButtonTintsWhilePressedAndWhenDisabled) {
  GameObject* c = canvas();
  GameObject* group = node(c, "Group", {0, 0}, {400, 400});
  auto* cg = group->AddComponent<CanvasGroup>();
  GameObject* bo = node(group, "Buy", {0, 0}, {200, 100});
  auto* img = bo->AddComponent<Image>();
  img->color = {1, 0.5f, 0, 1};
  auto* btn = bo->AddComponent<Button>();
  btn->normalColor = {1, 1, 1, 1};
  btn->pressedColor = {0.5f, 0.5f, 0.5f, 1};
  btn->disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
  int clicks = 0;
  btn->onClick.AddListener([&] { ++clicks; });
  UiSystem& ui = UiSystem::get();
  const Vec2 at{960, 540};

  struct Case {
    const char* what;
    bool interactable, groupInteractable;
    Color held;  // the tint while the pointer is down on it
    int clicks;
  };
  const Case cases[] = {
      {"enabled", true, true, btn->pressedColor, 1},
      {"not interactable", false, true, btn->disabledColor, 0},
      {"in a group that is not interactable", true, false, btn->disabledColor, 0},
  };
  for (const Case& k : cases) {
    clicks = 0;
    btn->interactable = k.interactable;
    cg->interactable = k.groupInteractable;
    w.frame(1.0f / 60);
    const Color resting = k.interactable && k.groupInteractable ? btn->normalColor : btn->disabledColor;
    EXPECT_EQ(img->tint, resting) << k.what;
    ui.handlePointer({PointerEvent::Type::Down, at});
    w.frame(1.0f / 60);
    EXPECT_EQ(img->tint, k.held) << k.what;
    EXPECT_EQ(btn->pressed(), k.clicks > 0) << k.what;
    ui.handlePointer({PointerEvent::Type::Up, at});
    w.frame(1.0f / 60);
    EXPECT_EQ(img->tint, resting) << k.what;
    EXPECT_EQ(clicks, k.clicks) << k.what;
  }
  // The drawn colour is the graphic's own times the tint.
  const Color drawn = img->drawColor(1);
  EXPECT_FLOAT_EQ(drawn.g, 0.5f * 0.2f);
  EXPECT_FLOAT_EQ(drawn.a, 0.5f);

  // Switched off while held: the disabled look at once, and the release clicks nothing.
  btn->interactable = true;
  cg->interactable = true;
  ui.handlePointer({PointerEvent::Type::Down, at});
  w.frame(1.0f / 60);
  btn->interactable = false;
  w.frame(1.0f / 60);
  EXPECT_EQ(img->tint, btn->disabledColor);
  ui.handlePointer({PointerEvent::Type::Up, at});
  EXPECT_EQ(clicks, 0);
  btn->interactable = true;
  w.frame(1.0f / 60);
  EXPECT_EQ(img->tint, btn->normalColor) << "not left looking pressed";
}

TEST(RadialFill, GeometryAtKeyAmounts) {
  struct Case {
    float amount;
    int origin;
    bool clockwise;
    Vec2 p;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, true, {0.5f, 0.1f}, false},
      {0, 0, true, {0.2f, 0.2f}, false},
      // A quarter from the bottom, clockwise, sweeps the lower-left quarter.
      {0.25f, 0, true, {0.2f, 0.2f}, true},
      {0.25f, 0, true, {0.8f, 0.2f}, false},
      {0.25f, 0, true, {0.2f, 0.8f}, false},
      {0.25f, 0, true, {0.02f, 0.45f}, true},
      {0.25f, 0, false, {0.8f, 0.2f}, true},  // counter-clockwise goes to the right first
      {0.25f, 0, false, {0.2f, 0.2f}, false},
      {0.25f, 2, true, {0.8f, 0.8f}, true},  // from the top, clockwise: the upper right
      {0.25f, 2, true, {0.2f, 0.8f}, false},
      {0.25f, 1, true, {0.8f, 0.2f}, true},  // from the right, clockwise: the lower right
      {1, 0, true, {0.01f, 0.01f}, true},
      {1, 0, true, {0.99f, 0.99f}, true},
      {1, 3, false, {0.5f, 0.99f}, true},
      {1, 0, true, {1.2f, 0.5f}, false},
  };
  for (const Case& c : cases) {
    const auto tris = radialFillTriangles(c.amount, c.origin, c.clockwise);
    EXPECT_EQ(pointInTriangles(tris, c.p), c.inside)
        << "fill " << c.amount << " origin " << c.origin << " cw " << c.clockwise << " at " << c.p.x << "," << c.p.y;
  }
  // Every point of a full fill lies on the square.
  for (Vec2 p : radialFillTriangles(1, 0, true)) {
    EXPECT_GE(p.x, -1e-5f);
    EXPECT_LE(p.x, 1 + 1e-5f);
  }
  auto [mn, mx] = linearFillBox(0.3f, 1, false);  // horizontal from the right
  EXPECT_FLOAT_EQ(mn.x, 0.7f);
  EXPECT_FLOAT_EQ(mx.x, 1);
}

TEST(FormatThousands, Table) {
  const std::pair<long long, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {-1000, "-1,000"}, {12345, "12,345"},
      {-999, "-999"}, {100000, "100,000"}, {1234567, "1,234,567"},
      {9223372036854775807LL, "9,223,372,036,854,775,807"},
      {-9223372036854775807LL - 1, "-9,223,372,036,854,775,808"},
  };
  for (auto& [v, s] : cases) EXPECT_EQ(formatThousands(v), s) << v;
}

TEST_F(UiFixture, TextDrawsThroughTheCacheAndFitsItsBox) {
  Graphics* g = Graphics::createOffscreen(480, 270);
  ASSERT_NE(g, nullptr);
  Graphics::setCurrent(g);
  Fonts::clear();
  GameObject* c = canvas();
  auto* t = node(c, "Label", {0, 0}, {400, 120})->AddComponent<Text>();
  t->text = "Привет Grüße 12,345";
  t->fontSize = 40;
  t->color = {1, 1, 0, 1};
  w.frame(1.0f / 60);
  const size_t made = Fonts::cachedTextures();
  EXPECT_GE(made, 1u);
  w.frame(1.0f / 60);
  EXPECT_EQ(Fonts::cachedTextures(), made);  // the same string, size and colour reuse their texture
  // Some yellow reached the screen inside the label (the canvas is a quarter of the reference size).
  bool yellow = false;
  for (int x = 190; x < 290 && !yellow; ++x)
    for (int y = 120; y < 150 && !yellow; ++y) {
      const Color px = g->readPixel(x, y);
      yellow = px.r > 0.6f && px.g > 0.6f && px.b < 0.3f;
    }
  EXPECT_TRUE(yellow);

  t->bestFit = true;
  t->minSize = 10;
  t->maxSize = 200;
  const float fitted = t->fittedSize({400, 120});
  EXPECT_GT(fitted, 20);
  EXPECT_LT(fitted, 200);
  EXPECT_EQ(t->fittedSize({1, 1}), 10);  // nothing fits: the minimum
  Graphics::setCurrent(nullptr);
  Fonts::clear();
  delete g;
}

}  // namespace
}  // namespace leap
