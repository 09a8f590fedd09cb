// Fuzz target: the job status window's reading of the shared job record,
// which any process may have written: a whole record from the input, then a
// few ticks of texts and progress with the counters varied between ticks as
// langmon would, checking that the bar never leaves 0..99 and the printer
// line stays bounded.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "printer/status/jobwatch/core/job_progress.h"
#include "printer/status/jobwatch/core/job_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(PageInfo)) return 0;
  PageInfo record;
  std::memcpy(&record, data, sizeof record);
  const std::uint8_t* steps = data + sizeof record;
  const std::size_t stepCount = size - sizeof record;

  jobwatch::TextState texts;
  jobwatch::ProgressState progress;
  const jobwatch::Text document = jobwatch::Widen("report.doc");
  for (std::size_t tick = 0; tick <= stepCount && tick < 64; ++tick) {
    const jobwatch::JobFields job = jobwatch::ReadJobFields(record);
    const jobwatch::JobTexts shown =
        jobwatch::UpdateJobTexts(job, document, static_cast<std::uint16_t>(tick), texts, jobwatch::Translator());
    // The cut name, "...", " - " and a port of at most 128.
    if (shown.printerAndPort.size() > jobwatch::kPrinterNameShown + 3 + 3 + 128) __builtin_trap();
    if (!shown.errorTitle) {
      const jobwatch::ProgressStep step = jobwatch::UpdateJobProgress(job, progress);
      if (step.setBar && step.percent > 99) __builtin_trap();
      if (step.clampRows) record.dwRowsDone = record.dwPaperLength;
    }
    if (progress.lastShown > 99) __builtin_trap();
    if (tick == stepCount) break;
    // The next tick: rows move, or the page or copy turns over.
    const std::uint8_t s = steps[tick];
    switch (s & 3) {
      case 0: record.dwRowsDone += s; break;
      case 1: ++record.dwCurPage; record.dwRowsDone = 0; break;
      case 2: ++record.dwCurCopy; break;
      default: record.dwStatus = s & 0x80 ? pageinfo::kStatusNoError : s; break;
    }
  }
  return 0;
}

// Two copies of a three-page job on its third page, half printed, with a
// 40-character printer name; the ticks move rows, pages, copies and status.
void qfuzz::WriteSeeds(qfuzz::Seeds& seeds) {
  for (const std::uint32_t flags : {0x51u, 0x15u, 0x95u}) {
    PageInfo record;
    std::memset(&record, 0, sizeof record);
    const char name[] = "TX6200 Series Multifunction on 2nd Floor";
    for (std::size_t i = 0; i + 1 < sizeof name; ++i) record.szPrinterName[i] = static_cast<unsigned char>(name[i]);
    for (std::size_t i = 0; i < 6; ++i) record.szPortName[i] = static_cast<unsigned char>("USB001"[i]);
    record.dwJobId = 7;
    record.dwCopies = 2;
    record.dwTotalPages = 3;
    record.dwCurPage = 3;
    record.dwCurCopy = 1;
    record.dwPaperLength = 12756;
    record.dwRowsDone = 6378;
    record.dwFlags = flags;
    record.dwStatus = pageinfo::kStatusNoError;
    qfuzz::Bytes bytes;
    qfuzz::PutBytes(&bytes, &record, sizeof record);
    for (const std::uint8_t step : {0x40, 0x80, 0x01, 0x02, 0x0B, 0x83, 0xFC}) qfuzz::PutU8(&bytes, step);
    seeds.Add(bytes);
  }
}
