// Menu resources read without the system: the standard menu template (items
// with flags, command ids and UTF-16 texts, popups nesting), the lining up
// of accelerator texts in a popup, and the owner-drawn items' measures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace panel {

constexpr std::uint16_t kMenuGrayed = 0x0001;
constexpr std::uint16_t kMenuChecked = 0x0008;
constexpr std::uint16_t kMenuPopup = 0x0010;
constexpr std::uint16_t kMenuEnd = 0x0080;
constexpr std::uint16_t kMenuSeparator = 0x0800;

struct MenuTemplateItem {
  std::uint16_t flags = 0;  // without kMenuEnd
  std::uint16_t id = 0;     // 0 for a popup or a separator
  std::u16string text;
  std::vector<MenuTemplateItem> items;  // a popup's items

  bool IsPopup() const { return (flags & kMenuPopup) != 0; }
  bool IsSeparator() const { return !IsPopup() && id == 0 && text.empty(); }
};

// Reads a menu template; false with `error` set when it is malformed (short,
// unterminated, unbalanced or nested deeper than 8 levels).
bool ParseMenuTemplate(const std::uint8_t* data, std::size_t size, std::vector<MenuTemplateItem>* items,
                       std::string* error);

// Lines up the accelerator texts of one popup: the part before the first tab
// of each text that has one is padded with blanks until it is at least as
// wide as the widest such part (of every text) plus one blank. `width` gives
// a text's width in pixels.
void AlignAcceleratorTexts(std::vector<std::string>& texts, const std::function<int(const std::string&)>& width);

// The check column of the owner-drawn items.
constexpr int kMenuImageWidth = 16;
constexpr int kMenuImageHeight = 15;

struct MenuItemSize {
  int width;
  int height;
};
// A separator: 0 wide, half the menu bar high; an item: its text's width and
// room for the check column on both sides.
MenuItemSize MeasureMenuItem(bool separator, int textWidth, int menuBarHeight);

struct MenuBox {
  int left, top, right, bottom;
};
// Where an item's check box goes inside its rectangle.
MenuBox MenuCheckBox(const MenuBox& item);

// 0 16-bit era (9x family to major 3), 1 9x family from 4, 2 NT family to
// major 3, 3 NT family from 4; codes 1 and 3 have the new shell.
int MenuPlatformCode(bool ntFamily, int majorVersion);

}  // namespace panel
