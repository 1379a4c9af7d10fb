#pragma once
// A page scroller over a horizontal ScrollRect: each active child of the scroll view's content is one page; a
// drag that ends settles on the nearest page (or the next one in the flick's direction), the next and previous
// buttons and each turn of the mouse wheel over the view step a page, and the view glides there in real time. The buttons hide at either end and while the
// scroller is told to hide them.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/UiEvent.hpp"

namespace leap {

class GameObject;

class ScrollSnapRect : public Component {
  LEAP_COMPONENT(ScrollSnapRect)
 public:
  Ref<ScrollRect> scrollRect;  // the scroll view on this object when unset
  int startingPage = 0;
  Ref<GameObject> nextButton;
  Ref<GameObject> prevButton;
  float decelerationRate = 12;   // the glide closes this share of the gap per second, exponentially
  float fastSwipeSpeed = 600;    // screen pixels per second at release that turn the page whatever the distance
  UiEvent<int> onPageChanged;

  void Start() override;
  void LateUpdate() override;

  void NextScreen();
  void PreviousScreen();
  // Goes to a page (clamped to the pages there are); at once or gliding.
  void SetPage(int page, bool glide);
  int currentPage() const { return page_; }
  int pageCount() const;
  bool moving() const { return gliding_; }
  // The next and previous buttons are shown only while this is on (and the page has a neighbour that way).
  void ShowButtons(bool shown);

 private:
  ScrollRect* view() const;
  float pageAt(int page) const;
  void refreshButtons();
  int page_ = 0;
  int dragFrom_ = 0;
  bool wasDragging_ = false;
  bool gliding_ = false;
  bool buttonsShown_ = true;
  bool started_ = false;
};

}  // namespace leap
