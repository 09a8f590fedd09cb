// What the job status window shows of the shared job record, worked out over
// a copy of the record's fields: the printer and port, document, page, copy
// and status lines, the button and the window title. Portable: no Windows
// header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shared/dvdatarec.h"
#include "shared/page_info.h"

namespace jobwatch {

// UTF-16 text in the character type of the Windows calls.
using Text = std::basic_string<dvrec::WideChar>;

// An ASCII text widened.
Text Widen(const char* ascii);

// The translation of an English source text (the text itself when there is
// no translator).
using Translator = std::function<Text(const Text& english)>;

// The fields of the shared job record that the window uses, read once each
// tick. Names are copied at most 128 units and terminated: another process
// may have written anything there.
struct JobFields {
  Text printerName;
  Text portName;
  std::uint32_t jobId = 0;
  std::uint32_t copies = 0;
  std::uint32_t totalPages = 0;
  std::uint32_t curPage = 0;
  std::uint32_t curCopy = 0;
  std::uint32_t paperLength = 0;
  std::uint32_t rowsDone = 0;
  std::uint32_t flags = 0;
  std::uint32_t cancel = 0;
  std::uint32_t status = 0;
};
JobFields ReadJobFields(const volatile PageInfo& record);

// The window's text controls after one tick.
struct JobTexts {
  Text printerAndPort;  // hidden line: name (36 characters at most, then "...") - port
  Text document;
  Text pages;
  Text copies;
  // False on the ticks that leave the status line as it was.
  bool statusChanged = false;
  Text status;
  Text button;
  Text title;
  // An error or warning title is shown (or a status code above "no error"):
  // the progress bar then stays still.
  bool errorTitle = false;
};

// What the texts keep from one tick to the next.
struct TextState {
  std::uint32_t lastRowsDone = 0;
};

// The texts of one tick. `tick` is the window's 16-bit tick counter: while
// the rows done stand still, the status line changes only every eighth tick.
JobTexts UpdateJobTexts(const JobFields& job, const Text& documentName, std::uint16_t tick, TextState& state,
                        const Translator& translate);

// The title of a status code in the status line, or null for a code that has
// none.
const char* StatusTitle(std::uint32_t status);

// The printer line's cut: names longer than this show their start and "...".
constexpr std::size_t kPrinterNameShown = 36;

}  // namespace jobwatch
