#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/ScrollSnapRect.hpp"
#include "engine/ui/UiSystem.hpp"

namespace leap {
namespace {

// Five 400-unit pages side by side in a 400 x 300 view in the middle of the screen, with next and previous
// buttons; pointer events go through the input layer, one a frame, as a finger would.
struct PagesFixture : ::testing::Test {
  static constexpr float kFrame = 1.0f / 60;
  World w;
  ScrollRect* sr = nullptr;
  ScrollSnapRect* snap = nullptr;
  GameObject* next = nullptr;
  GameObject* prev = nullptr;
  std::vector<int> changes;

  GameObject* node(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Vec2 anchor, Vec2 pivot) {
    GameObject* o = w.createObject(name, parent ? &parent->transform() : nullptr);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  }
  void SetUp() override {
    Input::reset();
    UiSystem::get().setScreenSize(1920, 1080);
    GameObject* canvas = w.createObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* view = node(canvas, "View", {0, 0}, {400, 300}, {0.5f, 0.5f}, {0.5f, 0.5f});
    view->AddComponent<Image>();
    GameObject* content = node(view, "Content", {0, 0}, {2000, 300}, {0, 0.5f}, {0, 0.5f});
    for (int i = 0; i < 5; ++i) node(content, "Page", {200.0f + 400 * i, 0}, {400, 300}, {0, 0.5f}, {0.5f, 0.5f});
    sr = view->AddComponent<ScrollRect>();
    sr->content = content->GetComponent<RectTransform>();
    sr->horizontal = true;
    sr->vertical = false;
    next = w.createObject("Next", &canvas->transform());
    prev = w.createObject("Prev", &canvas->transform());
    snap = view->AddComponent<ScrollSnapRect>();
    snap->nextButton = Ref<GameObject>(next);
    snap->prevButton = Ref<GameObject>(prev);
    snap->onPageChanged.AddListener([this](int p) { changes.push_back(p); });
    w.frame(kFrame);
  }
  void TearDown() override { Input::reset(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.frame(kFrame);
  }
  void pointer(PointerEvent::Type t, Vec2 at) {
    Input::feedPointer({t, at});
    w.frame(kFrame);
  }
  float x() const { return sr->normalizedPosition().x; }
};

TEST_F(PagesFixture, ButtonsStepAPageAndHideAtTheEndsAndWhileHidden) {
  EXPECT_EQ(snap->pageCount(), 5);
  EXPECT_EQ(snap->currentPage(), 0);
  EXPECT_FALSE(prev->activeSelf());
  EXPECT_TRUE(next->activeSelf());

  snap->NextScreen();
  frames(1);
  EXPECT_EQ(snap->currentPage(), 1);
  EXPECT_GT(x(), 0.0f);
  EXPECT_LT(x(), 0.25f) << "it glides rather than jumps";
  frames(90);
  EXPECT_FLOAT_EQ(x(), 0.25f);
  EXPECT_FALSE(snap->moving());
  EXPECT_TRUE(prev->activeSelf());
  EXPECT_TRUE(next->activeSelf());

  snap->SetPage(9, false);  // past the end: the last page
  EXPECT_EQ(snap->currentPage(), 4);
  EXPECT_FLOAT_EQ(x(), 1.0f);
  EXPECT_FALSE(next->activeSelf());
  snap->NextScreen();
  EXPECT_EQ(snap->currentPage(), 4);
  EXPECT_EQ(changes, (std::vector<int>{1, 4}));

  snap->ShowButtons(false);
  EXPECT_FALSE(prev->activeSelf());
  EXPECT_FALSE(next->activeSelf());
  snap->ShowButtons(true);
  EXPECT_TRUE(prev->activeSelf());
  EXPECT_FALSE(next->activeSelf());

  // A disabled scroll view (a box opening) does not page.
  sr->setEnabled(false);
  snap->PreviousScreen();
  frames(30);
  EXPECT_EQ(snap->currentPage(), 4);
  EXPECT_FLOAT_EQ(x(), 1.0f);
}

TEST_F(PagesFixture, AReleasedDragSettlesOnTheNearestPageOrTheFlickedOne) {
  struct Case {
    const char* what;
    int moves;
    float perMove;  // screen pixels to the left each frame
    int hold;       // frames held still before the release
    int page;
  };
  // The view is 400 units at 1920 x 1080, so one page is 400 screen pixels.
  const Case cases[] = {{"a slow drag under half a page springs back", 10, 15, 12, 0},
                        {"a slow drag past half a page goes on", 10, 25, 12, 1},
                        {"a quick flick turns the page", 3, 20, 0, 1},
                        {"a drag the other way at the first page stays", 10, -15, 12, 0}};
  for (const Case& c : cases) {
    snap->SetPage(0, false);
    frames(1);
    Vec2 at{960, 540};
    pointer(PointerEvent::Type::Down, at);
    for (int i = 0; i < c.moves; ++i) pointer(PointerEvent::Type::Move, at -= Vec2{c.perMove, 0});
    frames(c.hold);
    pointer(PointerEvent::Type::Up, at);
    frames(120);
    EXPECT_EQ(snap->currentPage(), c.page) << c.what;
    EXPECT_NEAR(x(), c.page * 0.25f, 1e-4f) << c.what;
  }
}

// Each wheel step over the pages turns one page and glides there, a turn down (or a tilt right) forward; the ends
// hold, and a locked view does not turn.
TEST_F(PagesFixture, EachWheelStepTurnsOnePage) {
  struct Step {
    const char* what;
    Vec2 wheel;
    int page;
  };
  const Step steps[] = {{"up at the first page: stays", {0, 1}, 0},  {"down: the next page", {0, -1}, 1},
                        {"a big turn down: still one page", {0, -5}, 2}, {"tilted right: forward", {1, 0}, 3},
                        {"up: back one", {0, 1}, 2},                    {"down twice", {0, -1}, 3},
                        {"", {0, -1}, 4},                               {"down at the last: stays", {0, -1}, 4}};
  for (const Step& k : steps) {
    SCOPED_TRACE(k.what);
    Input::feedPointer({PointerEvent::Type::Scroll, {960, 540}, k.wheel});
    frames(1);
    EXPECT_EQ(snap->currentPage(), k.page);
    frames(90);
    EXPECT_NEAR(x(), k.page * 0.25f, 1e-4f) << "it settles on the page";
  }
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 3, 2, 3, 4}));
  EXPECT_FALSE(next->activeSelf());

  sr->setEnabled(false);
  Input::feedPointer({PointerEvent::Type::Scroll, {960, 540}, {0, 1}});
  frames(30);
  EXPECT_EQ(snap->currentPage(), 4);
  EXPECT_FLOAT_EQ(x(), 1.0f);
}

}  // namespace
}  // namespace leap
