// The UI demo panel: a button that counts its clicks into a label, a slider, a toggle and a radial fill.
#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/NumberFormat.hpp"
#include "engine/ui/Widgets.hpp"

namespace leap {

class UiDemo : public Component {
  LEAP_COMPONENT(UiDemo)
 public:
  Ref<Text> label;
  Ref<Image> radial;
  Ref<Slider> slider;
  Ref<Text> sliderLabel;
  int clicks = 0;

  void Start() override {
    if (Image* r = radial.get())
      DOFillAmount(*r, 0.25f, 2.0f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
    if (Slider* s = slider.get()) {
      s->onValueChanged.AddListener([this](float v) { showSlider(v); });
      showSlider(s->value());
    }
  }

  // Bound to the button in the scene file, with the number of clicks to count.
  void OnButton(int amount) {
    clicks += amount;
    if (Text* l = label.get()) {
      l->text = "Clicked " + formatThousands(clicks) + (clicks == 1 ? " time" : " times");
      DOPunchScale(l->transform(), Vec3{0.2f, 0.2f, 0}, 0.3f).SetUpdate(true);
    }
  }

 private:
  void showSlider(float v) {
    if (Text* t = sliderLabel.get()) t->text = "Volume " + formatThousands(static_cast<long long>(v * 1000));
  }
};

LEAP_REGISTER(UiDemo) {
  r.field("label", &UiDemo::label);
  r.field("radial", &UiDemo::radial);
  r.field("slider", &UiDemo::slider);
  r.field("sliderLabel", &UiDemo::sliderLabel);
  r.method("OnButton", &UiDemo::OnButton);
}

namespace {
// The run report's "ui_demo" section, so a scripted run can see what its clicks did (null outside the demo).
nlohmann::json uiDemoSection() {
  if (!World::hasCurrent()) return nullptr;
  const UiDemo* demo = World::current().findObjectOfType<UiDemo>(true);
  if (!demo) return nullptr;
  const Text* label = demo->label.get();
  return {{"clicks", demo->clicks}, {"label", label ? nlohmann::json(label->text) : nlohmann::json(nullptr)}};
}

[[maybe_unused]] const bool kUiDemoReport =
    (App::addStartupHook([](World&, const AppOptions&) { Report::addSection("ui_demo", uiDemoSection); }), true);
}  // namespace

}  // namespace leap
