// Dialogs, strings, message boxes and icons of the resource library.
#include "printer/ui/shell/ui_resources.h"

#include <cstring>
#include <vector>

#include "printer/ui/core/dialog_template.h"
#include "printer/ui/core/grey_icon.h"
#include "printer/ui/core/string_table.h"
#include "printer/ui/core/ui_tables.h"
#include "shared/win/message_box.h"

namespace driverui {
namespace {

// The bytes of a resource, or none.
struct ResourceBytes {
  // Points into the module's own mapped resource: it is not freed, must not be written to, and
  // ends with the module.
  const BYTE* data = nullptr;
  DWORD size = 0;
};

// With anyLanguage the system's own lookup picks the language and `language` is ignored. The two
// calls take type and name in opposite order.
ResourceBytes FindBytes(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language, bool anyLanguage) {
  if (module == nullptr) return {};
  HRSRC found = anyLanguage ? FindResourceW(module, name, type) : FindResourceExW(module, type, name, language);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const DWORD size = SizeofResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  // An empty resource counts as missing, so callers need only test data.
  if (data == nullptr || size == 0) return {};
  return {static_cast<const BYTE*>(data), size};
}

// A zero-filled private copy of a dialog template (the dialog manager may
// not be handed the shared resource section).
std::vector<BYTE> TemplateCopy(HMODULE module, UINT id, LANGID language) {
  const ResourceBytes t = FindBytes(module, RT_DIALOG, MAKEINTRESOURCEW(id), language, false);
  if (t.data == nullptr) return {};
  // One more WORD than the resource holds, so two zero bytes follow the template.
  std::vector<BYTE> copy(t.size + sizeof(WORD), 0);
  std::memcpy(copy.data(), t.data, t.size);
  return copy;
}

constexpr LONG_PTR kLayoutRtl = WS_EX_LAYOUTRTL;
constexpr UINT kRightToLeftFlags = MB_RTLREADING | MB_RIGHT;

bool IsMirrored(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & kLayoutRtl) != 0; }

}  // namespace

HWND CreatePageDialog(HMODULE module, UINT id, HWND parent, qui::Dialog& dialog, LANGID language) {
  std::vector<BYTE> copy = TemplateCopy(module, id, language);
  if (copy.empty()) return nullptr;
  // Must be in place before CreateIndirect: WM_INITDIALOG arrives inside that call, and AttachHelp
  // then reads the template through t_creating. It is declared after the copy, so it is undone
  // before the bytes go.
  const CreatingTemplate creating(copy);
  if (!dialog.CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(copy.data()), module, parent)) return nullptr;
  return dialog.Handle();
}

INT_PTR RunDialog(HMODULE module, UINT id, HWND owner, qui::Dialog& dialog, LANGID language) {
  std::vector<BYTE> copy = TemplateCopy(module, id, language);
  if (copy.empty()) return -1;
  // Stays in force for the whole modal run. A dialog opened from this one sets its own template
  // and puts this one back afterwards.
  const CreatingTemplate creating(copy);
  // As the dialog manager's own modal dialogs do, the owner's top-level
  // window (the host's sheet for a page) is the one disabled meanwhile.
  HWND root = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
  return dialog.DoModalIndirect(reinterpret_cast<const DLGTEMPLATE*>(copy.data()), module,
                                root != nullptr ? root : owner);
}

namespace {

// Borrowed, not owned. One per thread, so dialogs made at the same time on two threads do not see
// each other's template.
thread_local const std::vector<BYTE>* t_creating = nullptr;

}  // namespace

// Keeping the previous pointer makes nested creations work like a stack; objects must therefore
// end in reverse order, as locals do.
CreatingTemplate::CreatingTemplate(const std::vector<BYTE>& bytes) : previous_(t_creating) { t_creating = &bytes; }

CreatingTemplate::~CreatingTemplate() { t_creating = previous_; }

void ApplyControlHelpIds(HWND dialog) {
  // Null when the dialog was not made through CreatePageDialog or RunDialog; its controls are then
  // left alone.
  if (t_creating == nullptr) return;
  for (const core::ItemHelpId& item : core::ReadItemHelpIds(t_creating->data(), t_creating->size())) {
    HWND control = GetDlgItem(dialog, static_cast<int>(item.id));
    // GetDlgItem gives the first control with an id, so where several share one, only that control
    // can get a help id, and the first nonzero one stays.
    if (control != nullptr && item.helpId != 0 && GetWindowContextHelpId(control) == 0) {
      SetWindowContextHelpId(control, item.helpId);
    }
  }
}

int LoadUiString(HMODULE module, UINT id, wchar_t* buffer, int capacity, LANGID language) {
  // String resources are stored in blocks of 16 numbered from 1: string 81 is entry 1 of block 6.
  const ResourceBytes block =
      FindBytes(module, RT_STRING, MAKEINTRESOURCEW(core::StringBlockId(id)), language, false);
  // 0 is kept for a missing block or unusable buffer; an empty string in a block that exists gives
  // 1, for its terminator.
  if (block.data == nullptr || buffer == nullptr || capacity <= 0) return 0;
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  return static_cast<int>(core::CopyBlockString(block.data, block.size, core::StringBlockIndex(id),
                                                reinterpret_cast<char16_t*>(buffer), static_cast<size_t>(capacity)));
}

int UiMessageBox(HMODULE module, HWND owner, UINT textId, UINT captionId, UINT flags, LANGID language) {
  // Zeroed because LoadUiString leaves the buffer untouched when a block is missing; the box then
  // shows an empty text.
  wchar_t text[core::kMessageTextCapacity] = {};
  wchar_t caption[core::kMessageCaptionCapacity] = {};
  LoadUiString(module, textId, text, core::kMessageTextCapacity, language);
  LoadUiString(module, captionId, caption, core::kMessageCaptionCapacity, language);
  // Used only to choose the reading direction; the box itself still gets the owner that was passed
  // in.
  HWND reference = owner != nullptr && IsWindow(owner) ? owner : FindWindowW(L"progman", nullptr);
  if (reference != nullptr && IsMirrored(reference)) flags |= kRightToLeftFlags;
  return qwin::MessageBoxSeamW(owner, text, caption, flags);
}

std::vector<BYTE> IconImageBits(HMODULE module, UINT groupId) {
  const ResourceBytes group = FindBytes(module, RT_GROUP_ICON, MAKEINTRESOURCEW(groupId), 0, true);
  // GRPICONDIR: reserved, type, count; then 14-byte entries whose last two
  // fields are the image's byte size (at 8) and resource id (at 12).
  constexpr DWORD kHeader = 6, kEntry = 14;
  // There must be room for the header and one entry, 20 bytes, before the entry is read.
  if (group.data == nullptr || group.size < kHeader + kEntry) return {};
  const BYTE* entry = group.data + kHeader;
  // Low byte first: the bytes 2C 01 give image id 300.
  const WORD imageId = static_cast<WORD>(entry[12] | entry[13] << 8);
  const ResourceBytes image = FindBytes(module, RT_ICON, MAKEINTRESOURCEW(imageId), 0, true);
  if (image.data == nullptr) return {};
  // A copy, because GreyIconImage changes the bits in place and the resource itself must stay as
  // it is.
  return std::vector<BYTE>(image.data, image.data + image.size);
}

HICON IconFromImageBits(std::vector<BYTE>& bits) {
  if (bits.empty()) return nullptr;
  // TRUE asks for an icon rather than a cursor, and the zero sizes keep the image's own size. The
  // handle is not shared, so the caller has to destroy it.
  return CreateIconFromResourceEx(bits.data(), static_cast<DWORD>(bits.size()), TRUE, 0x30000, 0, 0, LR_DEFAULTCOLOR);
}

HICON LoadUiIcon(HMODULE module, UINT id, bool grey) {
  std::vector<BYTE> bits = IconImageBits(module, id);
  // Greying comes before the icon is made from the bits. Its result is ignored: an image it
  // refuses is simply shown in colour.
  if (grey && !bits.empty()) core::GreyIconImage(bits.data(), bits.size());
  return IconFromImageBits(bits);
}

}  // namespace driverui
