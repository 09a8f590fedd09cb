// The classic layout's tab container, window-free: which pages and tabs
// exist by source type and host, which page a tab shows, where a command
// goes down and what a page's notification does on its way up.
#pragma once

#include <cstdint>
#include <vector>

namespace panel {

enum class ClassicPage : int { kJobSettings, kColorAdjust, kFilmAdjust, kJobOccasion, kCount };
static_assert(static_cast<int>(ClassicPage::kCount) == 4, "one entry per page");

struct ClassicTab {
  ClassicPage page;
  int icon;
  int tooltip;  // string id
};
// The tabs in order: job settings, colour, film (negative film only), job
// occasion (inside the host program only).
std::vector<ClassicTab> ClassicTabs(bool negativeFilm, bool insideHost);
// The page a tab shows (kCount: none).
ClassicPage PageOfTab(const std::vector<ClassicTab>& tabs, int tab);

// One step of a command's way down: the page and the value it gets.
struct ClassicForward {
  ClassicPage page;
  int code;
  bool zeroValue;  // lParam 0 in place of the command's
};
struct ClassicRoute {
  bool rebuild = false;  // the tabs are rebuilt first
  std::vector<ClassicForward> forwards;
};
// Where a command (WM_USER+100) goes; pages that do not exist are skipped
// by the caller.
ClassicRoute RouteDown(int code);

// A page's notification (WM_USER+101) on its way up: commands to pages,
// and whether it is posted on to the parent.
struct ClassicUp {
  std::vector<ClassicForward> forwards;
  bool post = true;
};
ClassicUp RouteUpward(int code, std::intptr_t value);

}  // namespace panel
