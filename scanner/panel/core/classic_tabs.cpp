// The classic tab container's tables.
#include "scanner/panel/core/classic_tabs.h"

namespace panel {
namespace {

using P = ClassicPage;
constexpr int kTooltipBase = 9226;
constexpr int kOccasionTooltip = 9229;

}  // namespace

// Tab positions depend on both flags, so page indexes and tab indexes differ: without film, inside
// the host, job occasion is tab 2 instead of 3, though its tooltip stays 9229.
std::vector<ClassicTab> ClassicTabs(bool negativeFilm, bool insideHost) {
  std::vector<ClassicTab> tabs = {{P::kJobSettings, 496, kTooltipBase}, {P::kColorAdjust, 494, kTooltipBase + 1}};
  if (negativeFilm) tabs.push_back({P::kFilmAdjust, 497, kTooltipBase + 2});
  // The occasion's tooltip is its own string wherever its tab stands.
  if (insideHost) tabs.push_back({P::kJobOccasion, 495, kOccasionTooltip});
  return tabs;
}

// Needs the same vector the tabs were built from. An index of -1 or one past the end gives kCount,
// which is no page.
ClassicPage PageOfTab(const std::vector<ClassicTab>& tabs, int tab) {
  if (tab < 0 || tab >= static_cast<int>(tabs.size())) return P::kCount;
  return tabs[static_cast<std::size_t>(tab)].page;
}

// Fills only the route and sends nothing itself. A code without a case gives no rebuild and no
// forwards.
ClassicRoute RouteDown(int code) {
  ClassicRoute r;
  switch (code) {
    case 47:
      r.forwards = {{P::kJobSettings, 47, false}, {P::kColorAdjust, 47, false}, {P::kFilmAdjust, 47, false},
                    {P::kJobOccasion, 47, false}};
      break;
    case 48: r.forwards = {{P::kJobSettings, 48, false}, {P::kFilmAdjust, 48, false}}; break;
    case 49:
      r.forwards = {{P::kJobSettings, 49, false}, {P::kColorAdjust, 49, false}, {P::kFilmAdjust, 49, false}};
      break;
    case 50: r.rebuild = true; break;
    case 51:
      r.forwards = {{P::kJobSettings, 51, true}, {P::kColorAdjust, 51, true}, {P::kJobOccasion, 51, true},
                    {P::kFilmAdjust, 51, true}};
      break;
    case 54: case 55: r.forwards = {{P::kJobSettings, code, true}}; break;
    case 81: case 88: case 92: case 93: r.forwards = {{P::kJobSettings, code, false}}; break;
    case 57: r.forwards = {{P::kColorAdjust, 57, false}}; break;
    case 63: case 64: case 84: r.forwards = {{P::kJobOccasion, code, false}}; break;
    case 90:
      // Unlike 50, which only rebuilds, 90 goes on to the four pages once the rebuild is done, so
      // the new pages receive it.
      r.rebuild = true;
      r.forwards = {{P::kJobSettings, 90, false}, {P::kColorAdjust, 90, false}, {P::kJobOccasion, 90, false},
                    {P::kFilmAdjust, 90, false}};
      break;
    // These codes reach the film page translated to 49 with a zero value, the same step
    // RouteUpward makes for 41 to 45.
    case 10: case 11: case 15: r.forwards = {{P::kFilmAdjust, 49, true}}; break;
    default: break;
  }
  return r;
}

ClassicUp RouteUpward(int code, std::intptr_t value) {
  ClassicUp up;
  // post stays true here, so the parent hears of 41 to 45 as well.
  if (code >= 41 && code <= 45) up.forwards.push_back({P::kFilmAdjust, 49, true});
  if (code == 84) {
    up.forwards.push_back({P::kJobSettings, 84, false});
    // Job settings gets 84 either way; a zero value only keeps it from the parent.
    up.post = value != 0;
  }
  return up;
}

}  // namespace panel
