// Menus drawn by the panel itself: loaded from a menu resource, every text
// translated, accelerator texts lined up per popup, the popups' items drawn
// in the panel's colours with its own check marks and embossed grey texts.
// A menu object lives while its command handler shows one popup.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace panel::shell {

struct OwnerDrawItem {
  std::wstring wide;    // the resource's text
  char text[260] = {};  // in the ANSI code page, translated
  UINT flags = 0;
  UINT_PTR id = 0;      // a popup's handle for a popup item
};

class OwnerDrawMenu {
 public:
  OwnerDrawMenu();
  ~OwnerDrawMenu() { Destroy(); }
  OwnerDrawMenu(const OwnerDrawMenu&) = delete;
  OwnerDrawMenu& operator=(const OwnerDrawMenu&) = delete;

  // Builds the menu of resource `id`: its top items plain strings, the
  // popups' items owner-drawn. False when it is missing or malformed.
  bool LoadOwnerDrawMenu(int id);
  HMENU Handle() const { return menu_; }

  // Command id 0 appends a separator.
  bool AppendOwnerDrawItem(const std::wstring& text, UINT flags, UINT_PTR id);
  // By position (MF_BYPOSITION) in this menu, or by command in any popup.
  bool RemoveOwnerDrawItem(UINT item, UINT flags);
  // The popup and position that hold `command`, depth first; false when none.
  bool FindCommandMenu(UINT command, HMENU* menu, int* position) const;
  OwnerDrawMenu* SubMenu(HMENU handle);

  void Destroy();

  // The window procedure's side: false for an item of no live menu.
  static bool DrawMenuItem(const DRAWITEMSTRUCT& item);
  static bool MeasureMenuItem(MEASUREITEMSTRUCT* item);

 private:
  void AlignAccelerators();
  // The handles went with the outer menu.
  void ForgetHandles();
  bool RemoveAt(int position);

  HMENU menu_ = nullptr;
  std::vector<std::unique_ptr<OwnerDrawItem>> items_;
  std::vector<std::unique_ptr<OwnerDrawMenu>> submenus_;
  HFONT font_ = nullptr;  // the application's, borrowed
};

}  // namespace panel::shell
