// The scan request (jobs, printer fit, tone tables) and the checks before a
// scan: the disk's free space and the width of every output row.
#include <cmath>
#include <cstring>

#include "scanner/panel/core/angles.h"
#include "scanner/panel/core/facts.h"
#include "scanner/panel/core/host_link.h"
#include "shared/app_base_info.h"
#include "shared/debug_print.h"

namespace panel {
namespace {

// Lays out one shared memory block: a header, an array with one entry per job, then the tone
// tables the entries point to by offset. BuildScanRequest sizes the block with ScanRequestBytes,
// maps it, lets FillScanEntries write entries and tables, and puts the header in last. The sizing
// and the filling count table bytes separately, so a change to one must be matched in the other.
// Inside the host the job catalog is written as well, while the row width and disk checks pass
// without looking.
constexpr std::uint16_t kTargetPrinter = 4002;
constexpr std::uint16_t kTargetOcr = 4107;
constexpr std::uint32_t kCatalogMode = targetapp::api::kOpenReadWrite;
constexpr std::uint32_t kIdentityTableId = 0x2000000;

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
std::uint32_t PadTo4(std::uint64_t v) { return static_cast<std::uint32_t>((v + 3) / 4 * 4); }

}  // namespace

// A table has four channels of 2^tableDepth values, one byte each or two for a 16-bit job on a
// device with more than 8 channel bits. With depth 10, 12 channel bits and three jobs of which one
// is 16-bit, the tables take 8192 + 2 * 4096 = 16384 bytes after the entries. Out-of-range input
// gives 0, which BuildScanRequest treats as failure.
std::uint64_t ScanRequestBytes(int jobCount, int sixteenBitJobs, int tableDepth, int channelBits) {
  if (jobCount < 0 || tableDepth < 0 || tableDepth > 16) return 0;
  const std::uint64_t e = 1ull << tableDepth;
  const std::uint64_t head = sizeof(ScanRequestHeader) + sizeof(ScanJobEntry) * static_cast<std::uint64_t>(jobCount);
  if (channelBits <= 8) return head + e * 4 * jobCount;
  return head + e * 8 * sixteenBitJobs + e * 4 * (jobCount - sixteenBitJobs);
}

// Identity tables override both source and image type. Everything but colour shares the second id
// of its source, and an unknown source gives 0, for which FillScanEntries asks the library for no
// table.
std::uint32_t ScanTableId(int sourceType, int imageType, bool identityTables) {
  if (identityTables) return kIdentityTableId;
  const bool color = imageType == kTypeColor;
  switch (sourceType) {
    case kSourceReflective: return color ? 0x1000 : 0x2000;
    case kSourceTransparency: return color ? 0x8000 : 0x100000;
    case kSourceNegative: return color ? 0x400000 : 0x800000;
    default: return 0;
  }
}

// Bytes in one output row, padding included. At 300 dpi, 8.5 inches and scale 1 there are 2550
// pixels: colour takes 7650 bytes padded to 7652, or 15304 when wide, and one bit per pixel takes
// 320.
std::uint64_t JobRowBytes(const JobRecord& job, int opticalDpi, int channelBits) {
  const double width = job.outRight - job.outLeft;
  const double resolution = job.resolutionX;
  std::uint64_t pixels;
  if (opticalDpi < job.resolutionX) {
    // Above the optical resolution the optical pixel count is first rounded up to a multiple of
    // four and then enlarged: 1201 optical pixels become 1204, which at twice the resolution gives
    // 2408.
    const double optical = std::floor((std::floor(width * opticalDpi + 0.5) + 3) / 4) * 4;
    pixels = static_cast<std::uint64_t>(Higher(optical * resolution * job.scaleX / opticalDpi, 0.0));
  } else {
    pixels = static_cast<std::uint64_t>(Higher(std::floor(resolution * width * job.scaleX + 0.5), 0.0));
  }
  const bool wide = job.depth == kDepth16 && channelBits > 8;
  switch (job.imageType) {
    case kTypeColor: return static_cast<std::uint64_t>(PadTo4(3 * pixels)) * (wide ? 2 : 1);
    case kTypeGray: return static_cast<std::uint64_t>(PadTo4(pixels)) * (wide ? 2 : 1);
    default: return (pixels + 31) / 32 * 4;
  }
}

// A row must stay below 65536 bytes after padding. An 8-bit gray row of 65532 pixels passes, while
// 65533 pixels pad to 65536 and fail. One missing job record fails the whole check.
int HostLink::CheckRowWidth() {
  if (ctx_.InsideHost()) return 1;
  for (int j = 0; j < ctx_.GetJobCount(); ++j) {
    const JobRecord* job = ctx_.Job(j);
    if (job == nullptr) return 0;
    if (JobRowBytes(*job, ctx_.Device().opticalDpi, ctx_.Device().channelBits) >= 65536) return 0;
  }
  return 1;
}

// Compares the summed output of all jobs with the free space on the drive that holds the personal
// folder. An exact fit passes; a folder or free space that cannot be read counts as not enough.
int HostLink::CheckDiskSpace() {
  if (ctx_.InsideHost()) return 1;
  std::int64_t needed = 0;
  for (int j = 0; j < ctx_.GetJobCount(); ++j) needed += ctx_.GetJobOutputBytes(j);
  std::string personal;
  if (!ctx_.Environment().facts->PersonalFolder(&personal)) return 0;
  // Keeps the text up to and including the first backslash, so "C:\Users\x" becomes "C:\".
  const std::size_t cut = personal.find('\\');
  const std::string root = cut == std::string::npos ? personal : personal.substr(0, cut + 1);
  const bool clusters = (ctx_.GetOsCode() & 0x101) != 0;
  std::uint64_t free = 0;
  if (!host_env_.disk->FreeBytes(root, clusters, &free)) return 0;
  return needed >= 0 && static_cast<std::uint64_t>(needed) <= free ? 1 : 0;
}

// The job's output size is turned from inches into millimetres, cut to whole numbers and compared
// with the printer page. The factor stays 1 when it fits. When it does not, the user is asked, and
// any answer but yes returns 0, which stops the request.
int HostLink::CheckPrinterFit(const JobRecord& job, double* factor) {
  *factor = 1.0;
  const double width = std::fabs(job.outRight - job.outLeft) * job.scaleX * 25.4;
  const double height = std::fabs(job.outBottom - job.outTop) * job.scaleY * 25.4;
  const std::uint32_t w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
  const std::uint32_t pw = ctx_.printerPageWidth, ph = ctx_.printerPageHeight;
  // Without a page size from the printer page there is nothing to fit to
  // (a factor of 0 would scan nothing).
  if (pw == 0 || ph == 0 || (w <= pw && h <= ph)) return 1;
  PanelScreen& screen = *ctx_.Environment().screen;
  const std::uint32_t rtl = RightToLeftClass(ctx_.GetLanguageClass()) ? kStyleRightToLeft : 0;
  constexpr std::uint32_t kYesNoExclamation = 0x4 | 0x30;
  if (screen.ShowMessage(screen.Translate(kPrinterFitText), kYesNoExclamation | kStyleTopmost | rtl) != kAnswerYes)
    return 0;
  // The tighter side decides, and a zero side gets a huge ratio so that it never does. A 320 by
  // 200 output on a 210 by 297 page gives 0.65625, cut to 0.65. Cutting instead of rounding
  // matters: 0.66 would make the width 211.2, wider than the page.
  const double fit = Lower(w ? static_cast<double>(pw) / w : 1e9, h ? static_cast<double>(ph) / h : 1e9);
  *factor = std::trunc(fit * 100) * 0.01;
  return 1;
}

int HostLink::WriteJobCatalog() {
  CatalogLibrary& catalog = ctx_.Libraries().catalog;
  LibraryLoader& loader = *ctx_.Environment().loader;
  const std::string library = ctx_.GetInstallFolder() + "\\TargetApp.dll";
  // The library is bound for this one call and unbound below; a relative path or a failed Bind
  // leaves before anything is opened.
  if (!IsAbsolutePath(library) || !catalog.Bind(loader, library.c_str())) return 0;
  const std::string file = ctx_.GetDataFolder() + "\\InTargetApp.dat";
  int ok = catalog.OpenApFile(file.c_str(), kCatalogMode) >= 0;
  if (ok) {
    JobCatalogRecord record = {static_cast<std::uint16_t>(ctx_.GetJobCount()),
                               static_cast<std::uint32_t>(ctx_.catalogValue)};
    ok = catalog.WriteJobApCat(&record) >= 0;
    // CloseFile stands first in the condition so that it runs even when the write failed; the
    // other way round, the file would stay open.
    ok = catalog.CloseFile() >= 0 && ok;
  }
  catalog.Unbind(loader);
  if (!ok) dbg::DebugPrint("BuildScanRequest: job catalog not written, %d\n", ctx_.GetJobCount());
  return ok;
}

// The view must have the size ScanRequestBytes gave for the same jobs. A missing record or a
// declined printer fit returns 0 with some entries already written, and the caller then drops the
// whole block.
int HostLink::FillScanEntries(std::uint8_t* view, int* written) {
  const DeviceBlock& device = ctx_.Device();
  const int depth = device.tableDepth;
  const std::uint32_t e = 1u << depth;
  const int count = ctx_.GetJobCount();
  std::uint32_t offset = static_cast<std::uint32_t>(sizeof(ScanRequestHeader) + sizeof(ScanJobEntry) * count);
  ToneLibrary& tone = ctx_.Libraries().tone;
  for (int j = 0; j < count; ++j) {
    const JobRecord* job = ctx_.Job(j);
    if (job == nullptr) return 0;
    ScanJobEntry entry = {};
    // Changes below go to this copy, so printer scaling, resolution limits and the switch to gray
    // do not reach the panel's own job list.
    entry.job = *job;
    if (ctx_.GetJobTarget(j) == kTargetPrinter) {
      double factor;
      if (!CheckPrinterFit(entry.job, &factor)) return 0;
      entry.job.scaleX = static_cast<float>(entry.job.scaleX * factor);
      entry.job.scaleY = static_cast<float>(entry.job.scaleY * factor);
      if (ctx_.printerMaxX && entry.job.resolutionX > ctx_.printerMaxX) entry.job.resolutionX = ctx_.printerMaxX;
      if (ctx_.printerMaxY && entry.job.resolutionY > ctx_.printerMaxY) entry.job.resolutionY = ctx_.printerMaxY;
    }
    if (ctx_.ocrTarget == kTargetOcr && entry.job.imageType == kTypeColor) entry.job.imageType = kTypeGray;
    // Radians become degrees: pi / 2 is sent as 90.
    entry.job.angle = entry.job.angle * 180 / kPanelPi;
    // A job without tables keeps an offset of 0 and uses no table space, so the next job's table
    // moves up.
    if (store_.MakeJobTables(j)) {
      entry.tableOffset = offset;
      // Uses the entry's image type, not the job's: a colour job turned to gray for OCR must get
      // the gray table.
      const std::uint32_t id = ScanTableId(ctx_.SourceType(), entry.job.imageType, ctx_.IdentityTables());
      if (ctx_.IdentityTables()) {
        tone.GetTable(view + offset, depth, id);
        offset += e * 4;
      } else if (entry.job.depth == kDepth16 && device.channelBits > 8) {
        if (id) tone.GetTableW(reinterpret_cast<std::uint16_t*>(view + offset), depth, id);
        // The offset advances even when the id is 0 and nothing was read, which keeps the steps in
        // line with the reserved size.
        offset += e * 8;
      } else {
        if (id) tone.GetTable(view + offset, depth, id);
        offset += e * 4;
      }
    }
    entry.job.carried0 = static_cast<std::uint16_t>(j);
    std::memcpy(view + sizeof(ScanRequestHeader) + sizeof(ScanJobEntry) * j, &entry, sizeof(entry));
    ++*written;
  }
  return 1;
}

// The previous request is released first, so a failure at any later step leaves no old block
// behind.
int HostLink::BuildScanRequest() {
  ctx_.requestBlock.Release();
  if (ctx_.InsideHost() && !WriteJobCatalog()) return 0;
  const int count = ctx_.GetJobCount();
  int sixteen = 0;
  for (int j = 0; j < count; ++j) sixteen += ctx_.GetJobDepth(j) == kDepth16 ? 1 : 0;
  const DeviceBlock& device = ctx_.Device();
  const std::uint64_t bytes = ScanRequestBytes(count, sixteen, device.tableDepth, device.channelBits);
  // The mapping's size is passed as 32 bits, so a larger total has to be refused before the cast.
  if (count <= 0 || bytes == 0 || bytes > 0xFFFFFFFFull) return 0;
  if (!CreateSharedMapping(ctx_.requestBlock, ctx_.GetDataFolder() + "\\VegaData.dat",
                           static_cast<std::uint32_t>(bytes)))
    return 0;
  std::uint8_t* view = ctx_.requestBlock.View();

  const CommonInfoRecord& common = ctx_.Common();
  ScanRequestHeader header = {};
  std::strncpy(header.hostFileName, ctx_.HostFileName().c_str(), sizeof(header.hostFileName) - 1);
  header.sourceType = static_cast<std::uint16_t>(ctx_.SourceType());
  header.rotation = common.quarterTurns * 90.0;
  header.mirror = common.mirror;
  // Both flips and a half turn cancel out.
  if (header.mirror == 3 && header.rotation == 180.0) {
    header.rotation = 0.0;
    header.mirror = 0;
  }

  // The tables are made from the full preview, not from a zoom; the jobs'
  // areas are measured on it from the bed's corner, where it starts.
  const bool zoomed = ctx_.zoom != 0;
  double zoomArea[5];
  // Saved because the bed's area takes its place during a zoom; it is put back once the entries
  // are filled.
  std::memcpy(zoomArea, ctx_.previewArea, sizeof(zoomArea));
  if (zoomed) {
    ctx_.zoom = 0;
    store_.LoadCache(false);
    const double bed[5] = {0, 0, ctx_.GetBedWidth(), ctx_.GetBedHeight(), 0};
    std::memcpy(ctx_.previewArea, bed, sizeof(bed));
  }
  int written = 0;
  const int ok = FillScanEntries(view, &written);
  // Runs before the result is checked, so the zoomed preview returns even when filling failed.
  if (zoomed) {
    ctx_.zoom = 1;
    store_.LoadCache(false);
    std::memcpy(ctx_.previewArea, zoomArea, sizeof(zoomArea));
  }
  if (!ok) {
    ctx_.requestBlock.Release();
    return 0;
  }
  // The count is known only after filling, which is why the header is copied into the view last.
  header.entryCount = static_cast<std::uint16_t>(written);
  std::memcpy(view, &header, sizeof(header));
  return 1;
}

}  // namespace panel
