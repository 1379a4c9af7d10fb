// Look-ups by type kept between frames: after every kind of change the kept list is what a fresh scan finds, and
// with no change it is the same list, not a new one.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace leap {
namespace {

TEST(TypeLists, FollowEveryChangeAndStayPutWithout) {
  World w;
  GameObject* a = w.createObject("A");
  GameObject* b = w.createObject("B");
  GameObject* parent = w.createObject("Parent");
  SpriteRenderer* sa = a->AddComponent<SpriteRenderer>();
  b->AddComponent<SpriteRenderer>();
  const auto& kept = w.objectsOfType<Renderer2D>();  // a base type: every kind of renderer
  ASSERT_EQ(kept.size(), 2u);
  const Renderer2D* const* storage = kept.data();
  EXPECT_EQ(w.objectsOfType<Renderer2D>().data(), storage) << "nothing changed: the same list";

  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"a component added", [&] { parent->AddComponent<SpriteRenderer>(); }},
      {"a component disabled", [&] { sa->setEnabled(false); }},
      {"a component enabled", [&] { sa->setEnabled(true); }},
      {"an object deactivated", [&] { b->SetActive(false); }},
      {"an object activated", [&] { b->SetActive(true); }},
      {"moved under an inactive parent", [&] {
         parent->SetActive(false);
         a->transform().setParent(&parent->transform());
       }},
      {"the parent activated", [&] { parent->SetActive(true); }},
      {"an object made", [&] { w.createObject("C")->AddComponent<SpriteRenderer>(); }},
      {"an object to be destroyed", [&] { w.destroy(b); }},
      {"a component to be destroyed", [&] { w.destroy(sa); }},
      {"the frame's destroys done", [&] { w.frame(1.0f / 60); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(w.objectsOfType<Renderer2D>(), w.findObjectsOfType<Renderer2D>());
    EXPECT_EQ(w.objectsOfType<SpriteRenderer>(), w.findObjectsOfType<SpriteRenderer>());
  }

  // A second world at work between two calls does not hand this one its list.
  {
    World other;
    other.createObject("Elsewhere")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(other.objectsOfType<Renderer2D>().size(), 1u);
  }
  EXPECT_EQ(w.objectsOfType<Renderer2D>(), w.findObjectsOfType<Renderer2D>());
}

TEST(TypeLists, TheMainCameraFollowsTagsAndEnabling) {
  World w;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = w.createObject("First")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), first);
  GameObject* tagged = w.createObject("Tagged");
  tagged->setTag("MainCamera");
  Camera* main = tagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), main);
  main->setEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  main->setEnabled(true);
  tagged->SetActive(false);
  EXPECT_EQ(Camera::main(), first);
}

}  // namespace
}  // namespace leap
