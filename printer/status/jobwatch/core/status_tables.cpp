// The status line's titles of the message ids that langmon publishes in the
// shared job record while a dialog or warning is shown.
#include "printer/status/jobwatch/core/job_texts.h"

namespace jobwatch {
namespace {

struct StatusTitleRow {
  std::uint32_t status;  // dwStatus (a message id)
  const char* title;     // English source text
};

// status, title
constexpr StatusTitleRow kStatusTitles[] = {
    {0x1, "Color Cartridge Missing"},
    {0x2, "Black Cartridge Missing"},
    {0x4, "Ink Low"},
    {0x8, "Ink Low"},
    {0x10, "Ink Low"},
    {0x20000, "System Off-line"},
    {0x40000, "Paper Jam"},
    {0x50000, "Out of Paper"},
    {0x60000, "Fatal Error"},
    {0x70000, "Print-Carriage Access Door Open"},
    {0x80000, "System Busy"},
    {0x90000, "Incorrect Paper Size"},
    {0xb0000, "No Cartridge Installed"},
    {0xf0000, "Cartridge Check Wizard"},
    {0x100000, "Cartridge Check Wizard"},
    {0x110000, "Cartridge Check Wizard"},
    {0x120000, "Ink Out"},
    {0x130000, "Ink Out"},
    {0x140000, "Ink Out"},
    {0x270000, "Cancel Printing"},
};

}  // namespace

const char* StatusTitle(std::uint32_t status) {
  for (const StatusTitleRow& row : kStatusTitles) {
    if (row.status == status) return row.title;
  }
  return nullptr;
}

}  // namespace jobwatch
