// What the main page needs of the layout page while both exist: borderless
// printing excludes pages per sheet and poster, and the orientation is the
// layout page's too. The layout page registers itself while its window
// exists; without it the main page reads the record's validity bits.
#pragma once

namespace driverui {

class LayoutPageLink {
 public:
  // Whether its pages-per-sheet or poster box is checked.
  virtual bool NupOrPosterChecked() = 0;
  // Borderless on: the two boxes clicked off when checked, then disabled;
  // off: both enabled again.
  virtual void BorderlessChanged(bool on) = 0;
  // The portrait flag and the icons that show it.
  virtual void OrientationChanged(bool portrait) = 0;

 protected:
  ~LayoutPageLink() = default;
};

// The layout page's link (null when its page does not exist).
void SetLayoutPageLink(LayoutPageLink* link);
LayoutPageLink* GetLayoutPageLink();

}  // namespace driverui
