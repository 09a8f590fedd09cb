// ExportPrintFile's work over the platform.
#include "printer/pageexport/core/export_job.h"

#include <cstring>

#include "printer/pageexport/core/sheet_plan.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace pageexport {
namespace {

// A zero-filled block of the big allocator, freed at the end of the scope.
class BigBlock {
 public:
  // A size of zero, or one that size_t cannot hold, asks the allocator for nothing and leaves a
  // null block. The caller's single null test then covers a refused size as well as a failed
  // allocation.
  explicit BigBlock(std::uint64_t size)
      : data_(size <= SIZE_MAX && size > 0 ? mem::BigAlloc(static_cast<std::size_t>(size)) : nullptr) {}
  ~BigBlock() { mem::BigFree(data_); }
  BigBlock(const BigBlock&) = delete;
  BigBlock& operator=(const BigBlock&) = delete;
  void* get() const { return data_; }

 private:
  void* data_;
};

// The path must leave room for its terminator: 259 characters fit, 260 are refused. An empty path,
// NewSheet's sign of failure, is refused too. Slots lie back to back, so sheet 2 starts at
// character 520. The index is not checked here; ExportSheets compares the array with the sheet
// count first.
bool PutName(const NameArray& out, std::uint32_t sheet, const std::u16string& path) {
  if (path.empty() || path.size() >= kNameChars) return false;
  char16_t* slot = out.names + std::size_t{sheet} * kNameChars;
  std::memcpy(slot, path.data(), path.size() * sizeof(char16_t));
  slot[path.size()] = 0;
  return true;
}

// Ending a name at its first character makes it an empty string; the rest of the slot keeps its
// old text.
void ClearNames(const NameArray& out, std::uint32_t count) {
  for (std::uint32_t s = 0; s < count; ++s) out.names[std::size_t{s} * kNameChars] = 0;
}

}  // namespace

bool ExtractSpoolPages(emfspool::ByteSource& spool_file, std::uint32_t pages, bool background, JobFiles& files,
                       std::vector<std::u16string>* page_files) {
  page_files->clear();
  emfspool::Walker walker(spool_file);
  // This has to agree with FirstSpoolPage: skipping 1 record makes spool page 2 document page 1,
  // skipping 2 makes it spool page 3.
  const std::uint32_t skip = background ? 2 : 1;
  std::uint64_t seen = 0;
  while (page_files->size() < pages) {
    emfspool::Record record;
    if (walker.NextPage(&record) != emfspool::Step::kRecord) {
      dbg::DebugPrint("ExtractSpoolPages: the spool file ends before page, %u\n",
                      static_cast<unsigned>(page_files->size() + 1));
      return false;
    }
    // With a background the records seen as 0 and 1 are passed over, and the one seen as 2 becomes
    // document page 1.
    if (seen++ < skip) continue;
    // The block lives for one turn of the loop, so one page is held in memory at a time. A record
    // of size zero gives a null block and fails the job.
    BigBlock data(record.size);
    if (data.get() == nullptr || !spool_file.ReadAt(record.offset, data.get(), record.size)) {
      dbg::DebugPrint("ExtractSpoolPages: page not read, %u\n", static_cast<unsigned>(page_files->size() + 1));
      return false;
    }
    const std::uint32_t number = static_cast<std::uint32_t>(page_files->size() + 1);
    std::u16string path = files.WritePage(number, static_cast<const std::uint8_t*>(data.get()), record.size);
    if (path.empty()) {
      dbg::DebugPrint("ExtractSpoolPages: page not written, %u\n", number);
      return false;
    }
    page_files->push_back(std::move(path));
  }
  return true;
}

int ExportSheets(const NameArray& out, emfspool::ByteSource* spool_file, ExportPlatform& platform) {
  if (out.names == nullptr || spool_file == nullptr) return 0;
  Layout* layout = platform.BindLayout();
  if (layout == nullptr) return 0;
  const std::uint32_t capacity = layout->MaxPageNum();
  if (capacity == 0) return 0;
  BigBlock records(std::uint64_t{capacity} * sizeof(PageLayoutRecord));
  if (records.get() == nullptr) {
    dbg::DebugPrint("ExportSheets: no room for the layout records, %u\n", capacity);
    return 0;
  }
  ComposeJob job;
  job.records = static_cast<const PageLayoutRecord*>(records.get());
  std::uint32_t pages = 0;
  if (!layout->PrintFuncPara(static_cast<PageLayoutRecord*>(records.get()), capacity, &pages, &job.sheets)) {
    return 0;
  }
  // The count is the capacity and not `pages`, because a poster takes a record per tile: one page
  // on 4 tiles uses 4 records.
  job.recordCount = capacity;
  // Both limits must hold; 3 sheets need 3 names and 1560 bytes. The product is taken in 64 bits
  // because 520 bytes a name would wrap 32 bits from 8,259,553 sheets on.
  if (out.capacity < job.sheets || std::uint64_t{out.capacityBytes} < std::uint64_t{job.sheets} * kNameBytes) {
    dbg::DebugPrint("ExportSheets: the names array is too small, %u\n", job.sheets);
    return 0;
  }
  layout->WMAndBGJudge(&job.watermark, &job.background, &job.watermarkIndex, &job.backgroundIndex);
  job.firstSpoolPage = FirstSpoolPage(job.background);
  if (!platform.BindOverlay() || !platform.Files().Create()) return 0;
  if (!ExtractSpoolPages(*spool_file, pages, job.background != 0, platform.Files(), &job.pageFiles)) return 0;
  if (!platform.StartGraphics()) return 0;
  // Files are made in sheet order, since composition later finds a sheet's file by its index. When
  // sheet s fails, PutName has not touched its slot, so clearing the s names before it is enough.
  for (std::uint32_t s = 0; s < job.sheets; ++s) {
    if (!PutName(out, s, platform.Files().NewSheet())) {
      dbg::DebugPrint("ExportSheets: no sheet file, %u\n", s + 1);
      ClearNames(out, s);
      return 0;
    }
  }
  if (!ComposeSheets(job, platform)) {
    ClearNames(out, job.sheets);
    return 0;
  }
  // This comes last because the sheet files are removed with the platform unless they were kept;
  // any earlier return leaves that removal in force.
  platform.Files().KeepSheets();
  return 1;
}

}  // namespace pageexport
