// Menu templates, accelerator alignment and item measures.
#include "scanner/panel/core/menu_template.h"

#include <algorithm>

namespace panel {
namespace {

// The top list counts as level 1, so popups nest at most seven deep below it. The limit also
// bounds ReadList's recursion on malformed data.
constexpr int kDeepestMenu = 8;
constexpr std::size_t kLongestMenuText = 259;

// Bounds-checked cursor over the template bytes. at_ never passes size_, so the unsigned size_ -
// at_ in the checks cannot wrap.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Word(std::uint16_t* value) {
    if (size_ - at_ < 2) return false;
    *value = static_cast<std::uint16_t>(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool Text(std::u16string* text) {
    for (std::uint16_t c; Word(&c);) {
      if (c == 0) return true;
      text->push_back(static_cast<char16_t>(c));
    }
    return false;
  }
  bool Skip(std::size_t bytes) {
    if (size_ - at_ < bytes) return false;
    at_ += bytes;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Reads one list up to and including the item that carries kMenuEnd, recursing for each popup.
// Running out of data before that item is an error.
bool ReadList(Reader& in, int depth, std::vector<MenuTemplateItem>* items, std::string* error) {
  if (depth > kDeepestMenu) {
    *error = "menu nested too deeply";
    return false;
  }
  for (;;) {
    MenuTemplateItem item;
    std::uint16_t flags = 0;
    if (!in.Word(&flags)) {
      *error = "menu item cut short";
      return false;
    }
    item.flags = static_cast<std::uint16_t>(flags & ~kMenuEnd);
    // A popup has no id word in the data. Reading one would take the first character of its text.
    if (!item.IsPopup() && !in.Word(&item.id)) {
      *error = "menu item without command id";
      return false;
    }
    if (!in.Text(&item.text)) {
      *error = "menu text not terminated";
      return false;
    }
    // A popup's items follow its text directly, so they must be read before the next item of this
    // list.
    if (item.IsPopup() && !ReadList(in, depth + 1, &item.items, error)) return false;
    items->push_back(std::move(item));
    // Tests the raw flags, because item.flags has already lost the end bit.
    if (flags & kMenuEnd) return true;
  }
}

// Without a tab, find gives npos, the largest size_t, so min yields the whole length.
std::size_t BeforeTab(const std::string& text) { return std::min(text.find('\t'), text.size()); }

}  // namespace

bool ParseMenuTemplate(const std::uint8_t* data, std::size_t size, std::vector<MenuTemplateItem>* items,
                       std::string* error) {
  items->clear();
  if (data == nullptr) {
    *error = "no menu template";
    return false;
  }
  Reader in(data, size);
  std::uint16_t version = 0, headerBytes = 0;
  if (!in.Word(&version) || !in.Word(&headerBytes) || version != 0 || !in.Skip(headerBytes)) {
    *error = "menu template header";
    return false;
  }
  if (!ReadList(in, 1, items, error)) {
    // Drops the items read before the error, so a failed parse leaves the list empty.
    items->clear();
    return false;
  }
  return true;
}

void AlignAcceleratorTexts(std::vector<std::string>& texts, const std::function<int(const std::string&)>& width) {
  int widest = 0;
  for (const std::string& text : texts) widest = std::max(widest, width(text.substr(0, BeforeTab(text)) + " "));
  for (std::string& text : texts) {
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos) continue;
    std::string head = text.substr(0, tab);
    // A blank that measures nothing must not pad for ever.
    while (width(head) < widest && head.size() < kLongestMenuText) head += ' ';
    text = head + text.substr(tab);
  }
}

MenuItemSize MeasureMenuItem(bool separator, int textWidth, int menuBarHeight) {
  if (separator) return {0, menuBarHeight / 2};
  return {textWidth + 2 * kMenuImageWidth + 1, std::max(menuBarHeight, kMenuImageHeight + 4)};
}

MenuBox MenuCheckBox(const MenuBox& item) {
  // Spare height above the box, never negative. For an item 25 high, e is (25 - 15 - 4) / 2 = 3,
  // so the box runs from 5 to 20 below the item's top.
  const int e = std::max(0, (item.bottom - item.top - kMenuImageHeight - 4) / 2);
  return {item.left + 1, item.top + e + 2, item.left + kMenuImageWidth + 1, item.top + e + kMenuImageHeight + 2};
}

int MenuPlatformCode(bool ntFamily, int majorVersion) {
  return (ntFamily ? 2 : 0) + (majorVersion >= 4 ? 1 : 0);
}

}  // namespace panel
