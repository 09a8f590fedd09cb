// The TEXT path: the job's ANSI text drawn line by line on the job's printer
// DC in a fixed-pitch font, all copies in one document.
#include <algorithm>
#include <cstring>

#include "printer/jobproc/core/processor.h"
#include "printer/jobproc/core/text_format.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace jobproc {
namespace {

constexpr std::uint32_t kReadSize = 65536;

struct Page {
  std::int32_t line_height;
  std::int32_t char_width;
  std::uint32_t chars_per_line;
  std::uint32_t lines_per_page;
};

// Zero metrics, or a page narrower than one double-byte character (two
// cells: a narrower line would wrap such a character for ever), cannot
// carry text.
bool PageOf(const TextMetrics& m, Page* page) {
  page->line_height = m.height + m.external_leading;
  page->char_width = m.average_width;
  if (page->line_height <= 0 || page->char_width <= 0 || m.page_width <= 0 || m.page_height <= 0) return false;
  page->chars_per_line = static_cast<std::uint32_t>(m.page_width / page->char_width);
  page->lines_per_page = static_cast<std::uint32_t>(m.page_height / page->line_height);
  return page->chars_per_line >= 2 && page->lines_per_page > 0;
}

// What one text job holds while it prints.
class TextRun {
 public:
  TextRun(ProcessorJob& job, Platform& platform, void* dc) : job_(job), p_(platform), dc_(dc) {}
  ~TextRun() {
    if (data_ != nullptr) p_.spooler.Close(data_);
    if (transparent_) p_.gdi.RestoreBackground(dc_);
    mem::BigFree(read_);
    mem::SmallFree(line_);
  }
  TextRun(const TextRun&) = delete;
  TextRun& operator=(const TextRun&) = delete;

  // The whole document: every copy of the data read from `document`.
  bool Run(const Page& page, std::uint32_t code_page, const char16_t* document);

 private:
  // One copy; false when it failed or was cancelled (*cancelled says which).
  bool PrintCopy(const char16_t* document, bool* cancelled);

  enum class Step { kGoOn, kCancelled, kFailed };
  void ReadPrinterValues();
  Step DrawLine(std::uint32_t* line_no, std::uint32_t* column);

  ProcessorJob& job_;
  Platform& p_;
  void* dc_;
  Page page_ = {};
  std::uint32_t tab_ = 8;
  LeadBytes lead_;
  std::uint8_t* line_ = nullptr;
  std::uint8_t* read_ = nullptr;
  void* data_ = nullptr;
  bool transparent_ = false;
  std::uint32_t flags_ = 0;
  std::uint32_t count_ = 0;
  std::uint32_t phase_ = 0;
};

bool TextRun::Run(const Page& page, std::uint32_t code_page, const char16_t* document) {
  page_ = page;
  // A tab wider than the line would never fit: its spaces would start every
  // following line again.
  tab_ = std::clamp<std::uint32_t>(job_.tab_size, 1, page.chars_per_line);
  for (unsigned b = 0; b < 256; ++b) lead_.lead[b] = p_.system.IsLeadByte(code_page, static_cast<std::uint8_t>(b));
  line_ = static_cast<std::uint8_t*>(mem::SmallAlloc(page.chars_per_line + 5));
  if (line_ == nullptr || !p_.gdi.BeginDoc(dc_, job_.document)) return false;
  read_ = static_cast<std::uint8_t*>(mem::BigAlloc(kReadSize));
  if (read_ == nullptr) {
    p_.gdi.AbortDoc(dc_);
    return false;
  }
  for (std::uint32_t copy = 0; copy < job_.copies; ++copy) {
    bool cancelled = false;
    if (!PrintCopy(document, &cancelled)) {
      if (!cancelled) dbg::DebugPrint("RenderTextJob: copy %u failed, job %u\n", copy + 1, job_.job_id);
      p_.gdi.AbortDoc(dc_);
      return cancelled;
    }
  }
  return p_.gdi.FinishDoc(dc_);
}

void TextRun::ReadPrinterValues() {
  std::uint32_t v = 0;
  if (p_.spooler.DataValue(data_, u"Winprint_TextNoTranslation", &v) && v != 0) {
    flags_ &= ~(line::kLfReturns | line::kCrFeeds);
  }
  if (p_.spooler.DataValue(data_, u"Winprint_TextNoCRTranslation", &v) && v != 0) {
    flags_ &= ~line::kCrFeeds;
    if (!transparent_ && p_.spooler.DataValue(data_, u"Transparency", &v) && v != 0) {
      p_.gdi.SetTransparent(dc_);
      transparent_ = true;
    }
  }
}

// Draws what the line buffer holds and moves the position as the flags say.
TextRun::Step TextRun::DrawLine(std::uint32_t* line_no, std::uint32_t* column) {
  if (WaitUnlessAborted(job_, p_.system)) return Step::kCancelled;
  if (count_ > 0) {
    while (*line_no >= page_.lines_per_page) {
      if (!p_.gdi.EndPage(dc_) || !p_.gdi.StartPage(dc_)) return Step::kFailed;
      *line_no -= page_.lines_per_page;
    }
    const auto x = static_cast<std::int32_t>(*column) * page_.char_width;
    const auto y = static_cast<std::int32_t>(*line_no) * page_.line_height;
    if (!p_.gdi.Draw(dc_, x, y, line_, count_)) return Step::kFailed;
    *column += count_;
  }
  if (flags_ & line::kReturn) {
    flags_ &= ~line::kReturn;
    *column = 0;
  }
  if (flags_ & line::kLineFeed) {
    flags_ &= ~line::kLineFeed;
    ++*line_no;
  }
  if (flags_ & line::kFormFeed) {
    // The next text starts a new page; a form feed at the very end adds none.
    flags_ &= ~line::kFormFeed;
    *line_no = page_.lines_per_page;
    *column = 0;
  }
  count_ = 0;
  return Step::kGoOn;
}

bool TextRun::PrintCopy(const char16_t* document, bool* cancelled) {
  flags_ = line::kStart;
  count_ = 0;
  phase_ = 0;
  std::uint32_t line_no = 0;
  std::uint32_t column = 0;
  data_ = p_.spooler.Open(document);
  if (data_ == nullptr) return false;
  ReadPrinterValues();
  if (!p_.gdi.StartPage(dc_)) return false;
  std::uint32_t kept = 0;  // a cut double-byte character carried to the next read
  for (;;) {
    std::uint32_t got = 0;
    const bool ended = !p_.spooler.Read(data_, read_ + kept, kReadSize - kept, &got) || got == 0;
    const std::uint8_t* pos = read_;
    const std::uint8_t* end = read_ + kept + (ended ? 0 : got);
    kept = 0;
    while (ended || pos < end) {
      if (!ended) {
        const std::uint8_t* next = FormatTextLine(pos, end, line_, page_.chars_per_line - column, tab_, lead_,
                                                  &count_, &phase_, &flags_);
        if (next == nullptr) break;
        pos = next;
        if (flags_ & line::kCutDbcs) {
          flags_ &= ~line::kCutDbcs;
          kept = static_cast<std::uint32_t>(end - pos);
          std::memmove(read_, pos, kept);
          break;
        }
      }
      const Step step = DrawLine(&line_no, &column);
      if (step != Step::kGoOn) {
        *cancelled = step == Step::kCancelled;
        return false;
      }
      if (ended) {
        p_.spooler.Close(data_);
        data_ = nullptr;
        return p_.gdi.EndPage(dc_);
      }
    }
  }
}

}  // namespace

bool RenderTextJob(ProcessorJob& job, const char16_t* document, Platform& platform) {
  void* dc = job.dc.load();
  const std::uint32_t code_page = platform.system.AnsiCodePage();
  platform.gdi.SelectTextFont(dc, code_page);
  bool result = false;
  TextMetrics metrics;
  Page page = {};
  if (!platform.gdi.Metrics(dc, &metrics) || !PageOf(metrics, &page)) {
    dbg::DebugPrint("RenderTextJob: no usable text metrics, job %u\n", job.job_id);
  } else {
    TextRun run(job, platform, dc);
    result = run.Run(page, code_page, document);
  }
  platform.gdi.RestoreFont(dc);
  return result;
}

}  // namespace jobproc
