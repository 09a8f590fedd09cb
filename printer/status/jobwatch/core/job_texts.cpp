// The job status window's texts from a copy of the shared job record.
#include "printer/status/jobwatch/core/job_texts.h"

#include "printer/devlib/core/page_info_core.h"

namespace jobwatch {
namespace {

// Texts of the window (English sources, translated one by one).
constexpr char kDocumentLabel[] = "Document Name:";
constexpr char kPagesLabel[] = "Pages:";
constexpr char kCopiesLabel[] = "Copies:";
constexpr char kStatusLabel[] = "Printing Status:";
constexpr char kCancelPrinting[] = "Cancel Printing";
constexpr char kPrinting[] = "Printing";
constexpr char kDataProcessing[] = "Data Processing";
constexpr char kWindowTitle[] = "Vantor TX6200 Series Multifunction - USB port";

// While the rows stand still the status line is renewed on one tick of this
// many.
constexpr std::uint16_t kStillTicks = 8;

// Copies the name out of the shared record into a local buffer first; the text is then built from
// the length that ReadPageInfoName returned, not by looking for a terminator in the record.
Text Name(const volatile dvrec::WideChar* field) {
  dvrec::WideChar copy[langmon::kPageInfoNameBuffer];
  const std::size_t n = langmon::ReadPageInfoName(field, copy);
  return Text(copy, n);
}

// A counter as the page and copy lines show it: 0 reads 1.
Text Counter(std::uint32_t value) {
  if (value == 0) value = 1;
  Text digits;
  // Digits come out lowest first, so each goes in at the front: 120 grows as "0", "20", "120".
  do {
    digits.insert(digits.begin(), static_cast<dvrec::WideChar>('0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

Text Tr(const Translator& translate, const char* english) {
  // An empty std::function throws when called, hence the test before the call.
  const Text source = Widen(english);
  return translate ? translate(source) : source;
}

// "label cur - total ".
Text Range(const Text& label, std::uint32_t current, std::uint32_t total) {
  // Both numbers go through Counter, so page 0 of 5 reads "1 - 5".
  return label + Widen(" ") + Counter(current) + Widen(" - ") + Counter(total) + Widen(" ");
}

Text PrinterAndPort(const JobFields& job) {
  // A name of exactly 36 units stays whole; one of 37 shows its first 36 and "...".
  Text line = job.printerName.substr(0, kPrinterNameShown);
  if (job.printerName.size() > kPrinterNameShown) line += Widen("...");
  return line + Widen(" - ") + job.portName;
}

// The state part of the status line, or null on a tick that leaves the line
// alone.
const char* State(const JobFields& job, std::uint16_t tick, const TextState& state) {
  // The order of the tests matters: a cancel shows on every tick, even while the rows stand still.
  if (job.cancel != 0) return kCancelPrinting;
  // Tested before the standstill, so a page whose rows are all done keeps "Printing" instead of
  // turning to "Data Processing".
  if (job.rowsDone == job.paperLength) return kPrinting;
  // With the rows unchanged, tick 16 gives "Data Processing" and ticks 17 to 23 give null.
  if (job.rowsDone == state.lastRowsDone) return tick % kStillTicks != 0 ? nullptr : kDataProcessing;
  return job.curPage != 0 && job.curCopy != 0 ? kPrinting : kDataProcessing;
}

}  // namespace

Text Widen(const char* ascii) {
  Text text;
  // Through unsigned char, so that a byte above 0x7F is not sign-extended: 0xE9 becomes 0x00E9,
  // not 0xFFE9.
  for (const char* p = ascii; *p != 0; ++p) text.push_back(static_cast<dvrec::WideChar>(static_cast<unsigned char>(*p)));
  return text;
}

// Each field is read from the volatile record once, so that all texts of a tick work from the same
// values even if the record changes meanwhile.
JobFields ReadJobFields(const volatile PageInfo& record) {
  JobFields job;
  job.printerName = Name(record.szPrinterName);
  job.portName = Name(record.szPortName);
  job.jobId = record.dwJobId;
  job.copies = record.dwCopies;
  job.totalPages = record.dwTotalPages;
  job.curPage = record.dwCurPage;
  job.curCopy = record.dwCurCopy;
  job.paperLength = record.dwPaperLength;
  job.rowsDone = record.dwRowsDone;
  job.flags = record.dwFlags;
  job.cancel = record.dwCancel;
  job.status = record.dwStatus;
  return job;
}

JobTexts UpdateJobTexts(const JobFields& job, const Text& documentName, std::uint16_t tick, TextState& state,
                        const Translator& translate) {
  JobTexts texts;
  texts.printerAndPort = PrinterAndPort(job);
  texts.document = Tr(translate, kDocumentLabel) + Widen(" ") + documentName;
  if ((job.flags & pageinfo::PI_TOTAL_KNOWN) != 0) {
    texts.pages = Range(Tr(translate, kPagesLabel), job.curPage, job.totalPages);
  } else {
    texts.pages = Tr(translate, kPagesLabel) + Widen(" ") + Counter(job.curPage);
  }
  texts.copies = Range(Tr(translate, kCopiesLabel), job.curCopy, job.copies);

  // State compares with the rows of the previous tick, so it has to run before lastRowsDone is
  // updated below.
  if (const char* stateText = State(job, tick, state)) {
    Text shown = Tr(translate, stateText);
    // A code above "no error" that has no title still raises the flag, but the line keeps the
    // state text.
    if (job.status > pageinfo::kStatusNoError) texts.errorTitle = true;
    // A title replaces the state text, "Cancel Printing" included.
    if (const char* title = StatusTitle(job.status)) {
      texts.errorTitle = true;
      shown = Tr(translate, title);
    }
    texts.statusChanged = true;
    texts.status = Tr(translate, kStatusLabel) + Widen(" ") + shown;
  }

  texts.button = Tr(translate, kCancelPrinting);
  texts.title = Tr(translate, kWindowTitle);
  state.lastRowsDone = job.rowsDone;
  return texts;
}

}  // namespace jobwatch
