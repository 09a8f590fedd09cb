// Rows of the message dialogs' per-id texts (msg_content_tables.cpp).
// Line feeds in a text split it into pieces translated one by one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace langmon::msgdlg::tables {

struct ErrorRow {
  std::uint32_t msgId;
  const char* caption;
  int picture;        // 0: none
  int photoPicture;   // with a photo cartridge in the right slot; 0: the same
  const char* text;   // null: built by the dialog (0x60000, 0x180000, 0x190000)
  const char* check;  // the check box's text, or null
  const char* right;
  std::int32_t rightAnswer;
  const char* middle;  // null: no middle button
  std::int32_t middleAnswer;
  bool rightStays = false;
  bool middleStays = false;
};
extern const ErrorRow kErrorRows[];
extern const std::size_t kErrorRowCount;

struct MaintainRow {
  std::uint32_t msgId;
  const char* caption;
  int picture;  // 0: none
  const char* text;
  const char* right;
  const char* middle;
};
extern const MaintainRow kMaintainRows[];
extern const std::size_t kMaintainRowCount;

struct ProgressRow {
  std::uint32_t msgId;
  const char* caption;
  const char* text;
  // Tick in ms: without a colour cartridge; else without a right one; else.
  unsigned noLeft, noRight, both;
};
extern const ProgressRow kProgressRows[];
extern const std::size_t kProgressRowCount;

}  // namespace langmon::msgdlg::tables
