// What a picture of the scan dialog must show of the panel's own controls.
#include "scanner/panel/tests/panel_shot_rules.h"

#include <algorithm>

#include "scanner/panel/core/menu_template.h"
#include "scanner/panel/resource_ids.h"

namespace panel_test {
namespace {

// The window `id` inside `root`, however deep, whose parent shows (it
// shows itself unless something hid it); null when none.
HWND OnShownPage(HWND root, int id) {
  struct Search {
    int id;
    HWND found;
  } search = {id, nullptr};
  EnumChildWindows(
      root,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (GetDlgCtrlID(child) != s->id || !IsWindowVisible(GetParent(child))) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Whether a list dropped from a combo box lies over the whole of `control`:
// what shows there is the list's.
bool UnderDroppedList(HWND control) {
  struct Search {
    RECT control;
    bool covered;
  } search = {{}, false};
  GetWindowRect(control, &search.control);
  EnumThreadWindows(
      GetWindowThreadProcessId(control, nullptr),
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        char name[16] = {};
        GetClassNameA(window, name, sizeof(name));
        RECT list, both;
        if (IsWindowVisible(window) && lstrcmpiA(name, "ComboLBox") == 0 && GetWindowRect(window, &list) &&
            IntersectRect(&both, &list, &s->control) && EqualRect(&both, &s->control))
          s->covered = true;
        return !s->covered;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.covered;
}

// The status panes with an icon beside their text, the icon's width.
constexpr int kIconPanes[] = {3, 4, 5};
constexpr int kIconWidth = 18;

void StatePaneIcons(testsupport::ShotRules* rules) {
  for (int pane : kIconPanes) rules->paneIcons.push_back({IDC_MAIN_STATUS_BAR, pane, kIconWidth});
}

// `id` added to `list` once: rules stated twice fault twice.
void Once(std::vector<int>* list, int id) {
  if (std::find(list->begin(), list->end(), id) == list->end()) list->push_back(id);
}

}  // namespace

void StatePanelControls(HWND window, testsupport::ShotRules* rules) {
  if (rules->paneIcons.empty()) StatePaneIcons(rules);
  if (HWND width = OnShownPage(window, IDC_JOB_WIDTH)) {
    for (int id : {IDC_JOB_WIDTH, IDC_JOB_HEIGHT, IDC_JOB_SCALE})
      if (!UnderDroppedList(GetDlgItem(GetParent(width), id))) Once(&rules->shown, id);
  }
  if (HWND plot = OnShownPage(window, IDC_CURVE_PLOT)) {
    for (int id : {IDC_CURVE_PLOT, IDC_CURVE_STRIP}) Once(&rules->drawn, id);
    // The page draws the plot over the control's place: the grid in grey,
    // the curve and its points in black.
    HWND page = GetParent(plot);
    RECT r;
    GetWindowRect(plot, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    if (r.left > r.right) std::swap(r.left, r.right);  // a mirrored page
    const bool stated = std::any_of(rules->drawnAreas.begin(), rules->drawnAreas.end(),
                                    [&](const testsupport::ShotRules::Area& a) { return a.window == page && EqualRect(&a.rect, &r); });
    if (!stated) rules->drawnAreas.push_back({page, r, "the curve and its points", true, RGB(0, 0, 0)});
  }
}

testsupport::ShotRules MainWindowRules(HWND window) {
  testsupport::ShotRules rules;
  rules.drawn = {IDC_RULER_HORIZONTAL, IDC_RULER_VERTICAL};
  rules.shown = {IDC_PREVIEW, IDC_MAIN_STATUS_BAR};
  StatePanelControls(window, &rules);
  return rules;
}

testsupport::ShotRules MenuRules(HWND menuWindow, const std::vector<UINT>& marked) {
  testsupport::ShotRules rules;
  RECT client;
  GetClientRect(menuWindow, &client);
  rules.drawnAreas.push_back({menuWindow, client, "the menu's items"});
  const auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, 0x01E1 /* MN_GETHMENU */, 0, 0));
  for (int at = 0; menu != nullptr && at < GetMenuItemCount(menu); ++at) {
    RECT item;
    if (std::find(marked.begin(), marked.end(), GetMenuItemID(menu, at)) == marked.end() ||
        !GetMenuItemRect(menuWindow, menu, static_cast<UINT>(at), &item))
      continue;
    POINT corner = {item.left, item.top};
    ScreenToClient(menuWindow, &corner);
    const panel::MenuBox box = panel::MenuCheckBox(
        {corner.x, corner.y, corner.x + item.right - item.left, corner.y + item.bottom - item.top});
    rules.drawnAreas.push_back(
        {menuWindow, {box.left, box.top, box.right, box.bottom}, "an item's check mark", true, GetSysColor(COLOR_MENUTEXT)});
  }
  return rules;
}

testsupport::ShotRules StatusBarRules() {
  testsupport::ShotRules rules;
  rules.drawn = {IDC_MAIN_STATUS_BAR};
  StatePaneIcons(&rules);
  return rules;
}

}  // namespace panel_test
