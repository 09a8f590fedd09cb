// The owner-drawn menu: loading, item records, measuring and drawing.
#include "scanner/panel/shell/owner_draw_menu.h"

#include <algorithm>
#include <cstring>

#include "scanner/panel/core/menu_template.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/panel_controls.h"
#include "shared/ui/gdi.h"
#include "shared/ui/module.h"

namespace panel::shell {
namespace {

// Builds a menu from a resource, keeps a heap record per item and paints the popups from those
// records. LoadOwnerDrawMenu parses the template, fills each popup recursively through
// AppendOwnerDrawItem, aligns its accelerator texts and finally turns the top items into plain
// strings. Windows hands each record's address back as item data, which is how the static
// MeasureMenuItem and DrawMenuItem find the text. The records must therefore outlive the menu
// items that point to them. A list shared by all menu objects tells DrawMenuItem which popups are
// its own.
constexpr COLORREF kMenuBackground = RGB(248, 243, 213);

// Every popup an owner-drawn menu made, while it lives: draw and measure
// requests for other menus are not ours to answer.
std::vector<HMENU>& LivePopups() {
  // One list serves all menu objects, because the static drawing function has no object to ask.
  static std::vector<HMENU> popups;
  return popups;
}
bool Live(HMENU menu) {
  const std::vector<HMENU>& live = LivePopups();
  return std::find(live.begin(), live.end(), menu) != live.end();
}
void Forget(HMENU menu) {
  std::vector<HMENU>& live = LivePopups();
  live.erase(std::remove(live.begin(), live.end(), menu), live.end());
}

bool NewShell() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  // If the version cannot be read, the newer look is assumed.
  if (!GetVersionExA(&version)) return true;
  const int code = MenuPlatformCode(version.dwPlatformId == VER_PLATFORM_WIN32_NT,
                                    static_cast<int>(version.dwMajorVersion));
  return code == 1 || code == 3;
}

void SetItemText(OwnerDrawItem& item, const std::wstring& text) {
  item.wide = text;
  char ansi[sizeof(item.text)] = {};
  // The buffer starts zeroed and its last byte is withheld from the conversion, so the text stays
  // terminated even when it does not fit.
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi, sizeof(ansi) - 1, nullptr, nullptr);
  lstrcpynA(item.text, TranslatePanelText(ansi, sizeof(item.text)).c_str(), sizeof(item.text));
}

HFONT AppFont() { return TheApp() ? TheApp()->PanelFont() : nullptr; }

void DrawCheck(HDC dc, const RECT& itemRect, bool selected, bool ownBitmap) {
  const MenuBox b = MenuCheckBox({itemRect.left, itemRect.top, itemRect.right, itemRect.bottom});
  RECT box = {b.left, b.top, b.right, b.bottom};
  const bool newShell = NewShell();
  // The lighter fill is used only for an unselected item on a newer shell; the other cases take
  // the menu colour.
  qui::Brush fill(CreateSolidBrush(GetSysColor(selected || !newShell ? COLOR_MENU : COLOR_3DLIGHT)));
  FillRect(dc, &box, fill.Get());
  if (newShell) DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
  qui::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_MENUTEXT)));
  qui::SelectGuard selectPen(dc, pen.Get());
  // A check bitmap set on the item is only a signal: a dot 6 pixels across is drawn in its place.
  if (ownBitmap) {
    qui::Brush dot(CreateSolidBrush(GetSysColor(COLOR_MENUTEXT)));
    qui::SelectGuard selectBrush(dc, dot.Get());
    Ellipse(dc, box.left + 5, box.top + 4, box.left + 11, box.top + 10);
    return;
  }
  // The tick is seven adjacent vertical strokes, each 3 pixels high because LineTo leaves out its
  // end point. The tops go down to 4 at the third stroke and up to 0 at the seventh: the third
  // covers rows y+4 to y+6, the last y to y+2.
  static const int kTops[7] = {2, 3, 4, 3, 2, 1, 0};
  const int y = box.top + 4;
  for (int i = 0; i < 7; ++i) {
    MoveToEx(dc, box.left + 4 + i, y + kTops[i], nullptr);
    LineTo(dc, box.left + 4 + i, y + kTops[i] + 3);
  }
}

void DrawText(HDC dc, const char* text, RECT r, COLORREF colour) {
  SetTextColor(dc, colour);
  const char* tab = std::strchr(text, '\t');
  if (tab == nullptr) {
    DrawTextA(dc, text, -1, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    return;
  }
  // The part before the first tab is drawn at the left: for "Open\tCtrl+O" that is the first 4
  // characters. The part after the last tab goes to the right, ending kMenuImageWidth short of the
  // edge.
  DrawTextA(dc, text, static_cast<int>(tab - text), &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  RECT right = r;
  right.right -= kMenuImageWidth;
  DrawTextA(dc, std::strrchr(text, '\t') + 1, -1, &right, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
}

}  // namespace

OwnerDrawMenu::OwnerDrawMenu() : font_(AppFont()) {}

bool OwnerDrawMenu::LoadOwnerDrawMenu(int id) {
  // Loading again replaces the earlier menu, and a failed load leaves the object empty.
  Destroy();
  HINSTANCE module = qui::ResourceInstance();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(4));  // RT_MENU
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  std::vector<MenuTemplateItem> top;
  std::string error;
  if (bytes == nullptr ||
      !ParseMenuTemplate(static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found), &top, &error))
    return false;
  menu_ = CreateMenu();
  if (menu_ == nullptr) return false;
  // Each popup is filled, then its accelerator texts lined up.
  struct Builder {
    static bool Fill(OwnerDrawMenu& menu, const std::vector<MenuTemplateItem>& items) {
      for (const MenuTemplateItem& item : items) {
        const std::wstring text(item.text.begin(), item.text.end());
        if (!item.IsPopup()) {
          // The template's end mark has no place in the live menu, so it is masked out.
          if (!menu.AppendOwnerDrawItem(text, item.flags & ~kMenuEnd, item.id)) return false;
          continue;
        }
        // The popup is complete and aligned before it is attached. If filling it fails, the
        // unique_ptr destroys the half-built popup and its handle.
        auto popup = std::make_unique<OwnerDrawMenu>();
        popup->menu_ = CreatePopupMenu();
        if (popup->menu_ == nullptr || !Fill(*popup, item.items)) return false;
        popup->AlignAccelerators();
        HMENU handle = popup->menu_;
        menu.submenus_.push_back(std::move(popup));
        LivePopups().push_back(handle);
        // A popup item's id is the popup's handle; RemoveAt and FindCommandMenu use it to match an
        // item to its object in submenus_.
        if (!menu.AppendOwnerDrawItem(text, (item.flags & ~kMenuEnd) | MF_POPUP, reinterpret_cast<UINT_PTR>(handle)))
          return false;
      }
      return true;
    }
  };
  if (!Builder::Fill(*this, top)) {
    Destroy();
    return false;
  }
  // The outermost items are plain strings; only the popups draw themselves.
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    // The record stays in items_ after the change to a string, so positions in items_ still agree
    // with positions in the menu.
    const OwnerDrawItem& item = *items_[i];
    ModifyMenuA(menu_, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING | (item.flags & (MF_POPUP | MF_GRAYED)),
                item.id, item.text);
  }
  return true;
}

bool OwnerDrawMenu::AppendOwnerDrawItem(const std::wstring& text, UINT flags, UINT_PTR id) {
  if (menu_ == nullptr) return false;
  // A separator drops the caller's other flags, such as grey or checked, and keeps only
  // MF_BYPOSITION.
  if (id == 0) flags = MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_BYPOSITION);
  else flags |= MF_OWNERDRAW;
  // Windows stores this record's address, so it is allocated singly: growth of items_ moves the
  // pointers, not the records. If the append fails the record is simply freed.
  auto item = std::make_unique<OwnerDrawItem>();
  SetItemText(*item, text);
  item->flags = flags;
  item->id = id;
  if (!AppendMenuA(menu_, flags, id, reinterpret_cast<const char*>(item.get()))) return false;
  items_.push_back(std::move(item));
  return true;
}

// Searches the direct popups only, not those nested deeper.
OwnerDrawMenu* OwnerDrawMenu::SubMenu(HMENU handle) {
  for (auto& sub : submenus_)
    if (sub->menu_ == handle) return sub.get();
  return nullptr;
}

bool OwnerDrawMenu::RemoveAt(int position) {
  if (position < 0 || position >= static_cast<int>(items_.size())) return false;
  const OwnerDrawItem& item = *items_[position];
  if (item.flags & MF_POPUP) {
    HMENU handle = reinterpret_cast<HMENU>(item.id);
    auto sub = std::find_if(submenus_.begin(), submenus_.end(), [&](auto& s) { return s->menu_ == handle; });
    // Taking the item out first keeps the popup's destruction to the object.
    RemoveMenu(menu_, static_cast<UINT>(position), MF_BYPOSITION);
    // Erasing the object destroys the popup through its destructor, now that the item no longer
    // refers to it.
    if (sub != submenus_.end()) submenus_.erase(sub);
  } else {
    RemoveMenu(menu_, static_cast<UINT>(position), MF_BYPOSITION);
  }
  // The record goes last, after the menu item that held its address.
  items_.erase(items_.begin() + position);
  return true;
}

bool OwnerDrawMenu::RemoveOwnerDrawItem(UINT item, UINT flags) {
  // A position counts within this menu only, whereas a command is looked up in nested popups too.
  if (flags & MF_BYPOSITION) return RemoveAt(static_cast<int>(item));
  HMENU holder = nullptr;
  int position = -1;
  if (!FindCommandMenu(item, &holder, &position)) return false;
  OwnerDrawMenu* owner = this;
  // FindCommandMenu yields a handle, but RemoveAt needs the object that owns the matching items_.
  // The walk visits the whole tree; its order does not matter, as handles are distinct.
  std::vector<OwnerDrawMenu*> stack = {this};
  while (!stack.empty()) {
    OwnerDrawMenu* m = stack.back();
    stack.pop_back();
    if (m->menu_ == holder) owner = m;
    for (auto& sub : m->submenus_) stack.push_back(sub.get());
  }
  return owner->RemoveAt(position);
}

bool OwnerDrawMenu::FindCommandMenu(UINT command, HMENU* menu, int* position) const {
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const OwnerDrawItem& item = *items_[i];
    if (item.flags & MF_POPUP) {
      // Popups are entered at the place of their item, so the first match in menu order wins. A
      // failed inner search resets the outputs, which a later match then sets again.
      for (const auto& sub : submenus_)
        if (reinterpret_cast<UINT_PTR>(sub->menu_) == item.id && sub->FindCommandMenu(command, menu, position))
          return true;
    } else if (item.id == command && command != 0) {
      *menu = menu_;
      *position = i;
      return true;
    }
  }
  *menu = nullptr;
  *position = -1;
  return false;
}

// Measures with font_ and writes the aligned texts back into the records in place, so the
// addresses held by Windows stay valid. It must run after the popup's last item is added, since
// widths are compared across the whole popup. Texts over 259 bytes are cut.
void OwnerDrawMenu::AlignAccelerators() {
  std::vector<std::string> texts;
  for (const auto& item : items_) texts.push_back(item->text);
  qui::DisplayDC dc;
  qui::SelectGuard select(dc.Get(), font_);
  AlignAcceleratorTexts(texts, [&](const std::string& text) {
    SIZE size = {};
    GetTextExtentPoint32A(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  });
  for (std::size_t i = 0; i < texts.size(); ++i) lstrcpynA(items_[i]->text, texts[i].c_str(), sizeof(items_[i]->text));
}

void OwnerDrawMenu::Destroy() {
  // Handles leave the live list before they are destroyed, so a handle value that Windows reuses
  // is not taken for one of these popups.
  for (auto& sub : submenus_) Forget(sub->menu_);
  // The top menu destroys its popups with it; each popup object then has
  // nothing left to destroy.
  if (menu_) DestroyMenu(menu_);
  for (auto& sub : submenus_) sub->ForgetHandles();
  submenus_.clear();
  // Records are freed only after the menus that point to them are gone. A second call finds a null
  // handle and empty lists and does nothing.
  items_.clear();
  menu_ = nullptr;
}

// Works down through nested popups, because destroying the outer menu took all their handles. With
// menu_ null, each destructor skips DestroyMenu.
void OwnerDrawMenu::ForgetHandles() {
  for (auto& sub : submenus_) {
    Forget(sub->menu_);
    sub->ForgetHandles();
  }
  menu_ = nullptr;
}

bool OwnerDrawMenu::MeasureMenuItem(MEASUREITEMSTRUCT* measure) {
  const auto* item = reinterpret_cast<const OwnerDrawItem*>(measure->itemData);
  if (item == nullptr) return false;
  const bool separator = (item->flags & MF_SEPARATOR) != 0;
  int textWidth = 0;
  if (!separator) {
    qui::DisplayDC dc;
    // The text is measured in the font DrawMenuItem uses, but only on a newer shell.
    qui::SelectGuard select(dc.Get(), NewShell() ? AppFont() : nullptr);
    SIZE size = {};
    GetTextExtentPoint32A(dc.Get(), item->text, lstrlenA(item->text), &size);
    textWidth = size.cx;
  }
  const MenuItemSize size = panel::MeasureMenuItem(separator, textWidth, GetSystemMetrics(SM_CYMENU));
  measure->itemWidth = static_cast<UINT>(size.width);
  measure->itemHeight = static_cast<UINT>(size.height);
  return true;
}

bool OwnerDrawMenu::DrawMenuItem(const DRAWITEMSTRUCT& draw) {
  const auto* item = reinterpret_cast<const OwnerDrawItem*>(draw.itemData);
  // For menus hwndItem carries the menu handle. The check comes before the record is read, since
  // another menu's item data need not point to an OwnerDrawItem.
  if (item == nullptr || !Live(reinterpret_cast<HMENU>(draw.hwndItem))) return false;
  HDC dc = draw.hDC;
  RECT r = draw.rcItem;
  qui::SelectGuard font(dc, AppFont());
  qui::Brush background(CreateSolidBrush(kMenuBackground));
  if (item->flags & MF_SEPARATOR) {
    FillRect(dc, &r, background.Get());
    RECT lower = r;
    // The etched line is the top edge of the lower half: in an item 10 pixels high it starts at
    // row 5.
    lower.top += (r.bottom - r.top) / 2;
    DrawEdge(dc, &lower, EDGE_ETCHED, BF_TOP);
    return true;
  }
  const bool selected = (draw.itemState & ODS_SELECTED) != 0, grayed = (draw.itemState & ODS_GRAYED) != 0;
  const bool checked = (draw.itemState & ODS_CHECKED) != 0;
  COLORREF textColour = GetSysColor(COLOR_MENUTEXT);
  if (selected) {
    RECT fill = r;
    // A checked item keeps its check column in the menu's background, so the highlight starts to
    // the right of it.
    if (checked) fill.left = r.left + kMenuImageWidth + 5;
    FillRect(dc, &fill, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (checked) {
      RECT column = {r.left, r.top, fill.left, r.bottom};
      FillRect(dc, &column, background.Get());
    }
    textColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    FillRect(dc, &r, background.Get());
  }
  if (checked) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_CHECKMARKS;
    GetMenuItemInfoA(reinterpret_cast<HMENU>(draw.hwndItem), draw.itemID, FALSE, &info);
    DrawCheck(dc, r, selected, info.hbmpChecked != nullptr);
  }
  // Text starts 4 pixels inside the highlight of a checked item: offset 9 against 5 after the
  // image column.
  RECT text = {r.left + kMenuImageWidth + 9, r.top, r.right, r.bottom + 1};
  SetBkMode(dc, TRANSPARENT);
  if (grayed && selected) {
    DrawText(dc, item->text, text, kMenuBackground);
  } else if (grayed) {
    // The light copy, one pixel down and right, must be drawn first so that the grey text lies
    // over it and looks embossed.
    RECT shadow = {text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
    DrawText(dc, item->text, shadow, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawText(dc, item->text, text, GetSysColor(COLOR_GRAYTEXT));
  } else {
    DrawText(dc, item->text, text, textColour);
  }
  return true;
}

}  // namespace panel::shell
