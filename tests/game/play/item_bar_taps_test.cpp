// Scripted taps on the level's item bar: each tap on its own frame is taken, back-to-back ones included.
#include <memory>
#include <string>

#include "engine/app/InputScript.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/play/PowerUps.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

class ItemBarTaps : public flowtest::FlowWorld {};

// The plants' and trunks' level with three chosen items, five each, the hero running right as in its scripted run; the bar's
// three buttons (x 565/640/715, y 663 at 1280×720) tapped through an input script, one after another at the gap
// given in frames (0: all in one frame).
TEST_F(ItemBarTaps, EveryScriptedTapOnItsOwnFrameIsTaken) {
  struct Case {
    const char* name;
    int gap;  // frames between taps
  };
  const Case cases[] = {{"in one frame", 0}, {"back-to-back", 1}, {"two apart", 2}, {"ten apart", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
    store.SetItemShieldAmount(5);
    store.SetItemSuperAmount(5);
    store.SetItemMagnetAmount(5);
    store.SetSelectedLevelItems1(std::string("item_shield"));
    store.SetSelectedLevelItems2(std::string("item_super"));
    store.SetSelectedLevelItems3(std::string("item_magnet"));
    std::unique_ptr<Graphics> g(Graphics::createOffscreen(1280, 720));
    ASSERT_TRUE(g);
    Graphics::setCurrent(g.get());
    world->system<RenderSystem>();
    ASSERT_TRUE(installContent(*world));
    ASSERT_TRUE(world->loadSceneNow(world->buildIndexOf("Level_1_13")));
    const int first = 200;  // the opening banner gone, the hero on its way
    std::string text = "120 right down\n";
    for (int i = 0; i < 3; ++i)
      text += std::to_string(first + i * c.gap) + " click " + std::to_string(565 + 75 * i) + " 663\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse(text, error)) << error;
    for (uint64_t f = 0; f < static_cast<uint64_t>(first + 3 * c.gap + 5); ++f) {
      script.apply(f);
      world->frame(1.0f / 60);
    }
    EXPECT_TRUE(world->findObjectOfType<ItemShieldHandler>()->shieldActivated);
    EXPECT_TRUE(world->findObjectOfType<ItemSuperHandler>()->superActivated);
    EXPECT_TRUE(world->findObjectOfType<ItemGrabberMagnet>()->magnetActivated);
    EXPECT_EQ(store.GetItemShieldAmount(), 4);
    EXPECT_EQ(store.GetItemSuperAmount(), 4);
    EXPECT_EQ(store.GetItemMagnetAmount(), 4);
    Graphics::setCurrent(nullptr);
  }
}

}  // namespace
}  // namespace leap
