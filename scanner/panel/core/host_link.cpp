// The host link's channel (the host window, resolved once and checked), the
// named mappings, and the preview request with its reading back.
#include "scanner/panel/core/host_link.h"

#include <cmath>
#include <cstring>

#include "scanner/panel/core/angles.h"
#include "scanner/panel/core/facts.h"
#include "scanner/panel/core/settings_files.h"
#include "shared/debug_print.h"

namespace panel {

// Prepares a preview, hands it to the host program through shared memory and takes the result
// back. PreparePreviewRequest fills one mapping with the request and makes a second for the pixel
// rows; the host is then told by a window message. As rows arrive SizeFirstRows reads the sizes
// from the request block, and at the end FinishPreview checks that block and moves area, sizes and
// zoom state into the scan context. Both lean on pendingZoom and firstRowsSeen, which the
// preparation sets. The host window is looked up at the first command and kept until the next
// Attach.
const char* const kRowWidthText = "Please either reduce the width or lower the resolution!";
const char* const kDiskSpaceText =
    "There is not enough free disk space for the scanned images.\nPlease free some disk space and try again.";
const char* const kPrinterFitText =
    "Output size you select is larger than the paper size in printer setting.\nIf you want to continue, driver will "
    "shrink image size to fit the paper size.\nDo you want to continue?";
const char* const kMappingText = "The scan data area is in use by another program.\nPlease close it and try again.";

namespace {

constexpr const char* kRequestFile = "\\VegaData.dat";
constexpr const char* kPreviewFile = "\\PrevData.DAT";
constexpr std::uint32_t kTaskModal = 0x2000;

// Halves go up: 637.5 gives 638, and -2.5 gives -2.
double Round(double v) { return std::floor(v + 0.5); }

}  // namespace

// Windows reads a backslash in the name of a kernel object as a namespace separator, so a path
// cannot serve as a mapping name unchanged. "C:\Data\PrevData.DAT" becomes "C:-Data-PrevData.DAT".
std::string MappingNameFor(const std::string& path) {
  std::string name = path;
  for (char& ch : name)
    if (ch == '\\') ch = '-';
  return name;
}

// Turns the four corners about the centre and keeps the extremes. The rectangle 1, 2, 5, 4 (4
// wide, 2 high, centre 3, 3) turned by a quarter gives the box 2, 1, 4, 5.
void RotatedBoundingBox(const double rect[4], double angle, double box[4]) {
  const double cx = (rect[0] + rect[2]) / 2, cy = (rect[1] + rect[3]) / 2;
  const double c = std::cos(angle), s = std::sin(angle);
  const double xs[4] = {rect[0], rect[2], rect[2], rect[0]};
  const double ys[4] = {rect[1], rect[1], rect[3], rect[3]};
  for (int i = 0; i < 4; ++i) {
    double x = cx + (xs[i] - cx) * c - (ys[i] - cy) * s;
    double y = cy + (xs[i] - cx) * s + (ys[i] - cy) * c;
    x = Lower(Higher(x, -10000.0), 10000.0);
    y = Lower(Higher(y, -10000.0), 10000.0);
    // The first corner seeds the four sides, because callers pass `box` uninitialised.
    if (i == 0 || x < box[0]) box[0] = x;
    if (i == 0 || y < box[1]) box[1] = y;
    if (i == 0 || x > box[2]) box[2] = x;
    if (i == 0 || y > box[3]) box[3] = y;
  }
}

// Picks the resolution at which the box just fits the window, then centres the window's extent on
// the box. A box 1, 1, 3, 3 in a window of 256 x 352 with limits 600 and 50 allows 128 across and
// 176 down; 128 less 2 gives 126, so the area is 256 / 126 = 2.03 inches wide and starts at 0.98.
bool ComputeZoomArea(const double box[4], int windowWidth, int windowHeight, int highest, int lowest,
                     double bedWidth, double bedHeight, ZoomArea* out) {
  const double boxWidth = box[2] - box[0], boxHeight = box[3] - box[1];
  // An empty box or a lowest resolution of 0 would divide by zero below.
  if (!(boxWidth > 0) || !(boxHeight > 0) || lowest <= 0 || windowWidth <= 0 || windowHeight <= 0) return false;
  double r = Lower(Round(windowHeight / boxHeight), Round(windowWidth / boxWidth));
  // Taking 2 off the resolution leaves a narrow margin around the box.
  r = Lower(r, highest) - 2;
  // The lower limit is applied last and wins. A box 8 inches wide would want 30 in a window of 256
  // pixels; raised to 50, the window covers 5.12 inches, less than the box.
  r = Higher(r, lowest);
  const double width = windowWidth / r, height = windowHeight / r;
  double left = (box[0] + box[2]) / 2 - width / 2, top = (box[1] + box[3]) / 2 - height / 2;
  // An area over the edge is shifted, not cut, so that it keeps the window's proportions.
  if (left < 0) left = 0;
  if (left + width > bedWidth) left = bedWidth - width;
  if (top < 0) top = 0;
  if (top + height > bedHeight) top = bedHeight - height;
  // When the area is larger than the bed, the shift above gives a negative start; it is put back
  // to 0 and the far side then lies beyond the bed.
  left = Higher(left, 0.0);
  top = Higher(top, 0.0);
  *out = {static_cast<int>(r), left, top, left + width, top + height};
  return true;
}

HostLink::HostLink(ScanContext& context, const HostEnvironment& host, PreviewStore& store)
    : ctx_(context), host_env_(host), store_(store) {}

// Forgetting the host window forces a new lookup, since the host may have reopened its window in
// the meantime. With a null window no command is sent.
void HostLink::Attach(PanelWindow* window) {
  window_ = window;
  host_ = 0;
}

bool HostLink::ResolveHost() {
  if (host_ != 0) return true;
  HostWindows& windows = *host_env_.windows;
  SourceInfoRecord info;
  if (Failed(ReadSourceInfo(*ctx_.Environment().files, ctx_.SourceInfoPath(), &info)) || info.hostTitle[0] == 0)
    return false;
  // Inside the host program its window is one of this process's own; a
  // window of another process with that title is not the host.
  const std::uint32_t process = ctx_.InsideHost() ? windows.CurrentProcess() : 0;
  // Process 0 lifts the restriction to one process, for a panel that runs outside the host.
  const WindowId found = windows.FindTopLevel(info.hostTitle, process);
  if (found == 0 || (process != 0 && windows.ProcessOf(found) != process)) {
    dbg::DebugPrint("ResolveHost: no host window, %u\n", process);
    return false;
  }
  host_ = found;
  return true;
}

// Resolves the host if need be, so a notification may come before the first command. The owner is
// asked again for each message because Windows can reuse a window handle after its window is gone.
bool HostLink::AcceptSender(WindowId sender) {
  if (sender == 0 || !ResolveHost() || sender != host_) return false;
  HostWindows& windows = *host_env_.windows;
  return !ctx_.InsideHost() || windows.ProcessOf(sender) == windows.CurrentProcess();
}

// A result of 0 means either that no host was reached or that the host answered 0; the callers
// that look at it treat both as a command not taken.
std::intptr_t HostLink::SendEngineCommand(std::uint32_t code, std::uint32_t size, const void* data) {
  if (window_ == nullptr || !ResolveHost() || !host_env_.windows->Exists(host_)) return 0;
  return host_env_.windows->SendCopyData(host_, window_->Id(), code, size, data);
}

void HostLink::ShowMessage(const std::string& text, std::uint32_t style) {
  PanelScreen& screen = *ctx_.Environment().screen;
  const std::uint32_t rtl = RightToLeftClass(ctx_.GetLanguageClass()) ? kStyleRightToLeft | kStyleTopmost : 0;
  screen.ShowMessage(screen.Translate(text), style | rtl);
}

int HostLink::CreateSharedMapping(SharedFileMapping& record, const std::string& path, std::uint32_t size) {
  // The old mapping has to go first: if it held the same name, the new one would be refused as
  // taken.
  record.Release();
  if (size == 0) return 0;
  record.size = size;
  record.path = path;
  record.name = MappingNameFor(path);
  MappingError error = MappingError::kNone;
  record.mapping = host_env_.mappings->Create(record.path, record.name, size, &error);
  if (!record.mapping || record.View() == nullptr) {
    // Only a taken name is shown to the user; other failures go to the debug output and the return
    // value.
    if (error == MappingError::kNameTaken) ShowMessage(kMappingText, kTaskModal);
    dbg::DebugPrint("CreateSharedMapping: %s not made, %d\n", record.name.c_str(), static_cast<int>(error));
    record.Release();
    return 0;
  }
  // `mapped` keeps the true extent of the view, while `size` may later shrink to the image. Bounds
  // checks on the host's sizes use `mapped`.
  record.mapped = size;
  return 1;
}

int HostLink::AllocPreviewBuffer(std::uint32_t size) {
  ctx_.previewBuffer.Release();
  return CreateSharedMapping(ctx_.previewBuffer, ctx_.GetDataFolder() + kPreviewFile, size);
}

int HostLink::FillZoomRequest(int width, int height, PreviewRequestBlock* block) {
  const JobRecord* job = ctx_.Job(-1);
  if (job == nullptr) return 0;
  const double* origin = ctx_.previewArea;
  double rect[4] = {job->outLeft - origin[0], job->outTop - origin[1], job->outRight - origin[0],
                    job->outBottom - origin[1]};
  // A frame stored just below a full turn counts as upright.
  const int dpi = ctx_.GetPreviewResolution();
  if (IsSmallAngle(job->angle, 0.001) && dpi > 0 && ctx_.previewImage.width > 0) {
    // An unturned job counts only where the preview shows it.
    rect[0] = Higher(rect[0], 0.0);
    rect[1] = Higher(rect[1], 0.0);
    rect[2] = Lower(rect[2], static_cast<double>(ctx_.previewImage.width) / dpi);
    rect[3] = Lower(rect[3], static_cast<double>(ctx_.previewImage.height) / dpi);
  }
  double box[4];
  RotatedBoundingBox(rect, job->angle, box);
  const CommonInfoRecord& common = ctx_.Common();
  ZoomArea area;
  if (!ComputeZoomArea(box, width, height, common.previewHighest, common.previewLowest, ctx_.GetBedWidth(),
                       ctx_.GetBedHeight(), &area)) {
    dbg::DebugPrint("PreparePreviewRequest: zoom refused, %d\n", common.previewLowest);
    return 0;
  }
  // Only the zoom's resolution changes here; the area and the zoom flag of the shown preview stay
  // until FinishPreview accepts the host's result.
  ctx_.zoomPreviewResolution = static_cast<std::int16_t>(area.resolution);
  block->resolution = static_cast<std::uint16_t>(area.resolution);
  block->left = area.left;
  block->top = area.top;
  block->right = area.right;
  block->bottom = area.bottom;
  return 1;
}

// The rectangle gives just the window size for a zoom, and a full preview ignores it. On 0 the
// caller must not send the preview command.
int HostLink::PreparePreviewRequest(int left, int top, int right, int bottom, int zoom) {
  ctx_.requestBlock.Release();
  if (!CreateSharedMapping(ctx_.requestBlock, ctx_.GetDataFolder() + kRequestFile, sizeof(PreviewRequestBlock)))
    return 0;
  // Zeroing also sets the left and top of a full preview, which starts at the bed's corner.
  PreviewRequestBlock block = {};
  if (zoom) {
    if (!FillZoomRequest(right - left, bottom - top, &block)) return 0;
  } else {
    block.resolution = static_cast<std::uint16_t>(ctx_.fullPreviewResolution);
    block.right = ctx_.GetBedWidth();
    block.bottom = ctx_.GetBedHeight();
  }
  block.sourceType = static_cast<std::uint16_t>(ctx_.SourceType());
  // At 75 dpi a width of 8.5 inches is 637.5, rounded to 638 pixels, and a row takes 1914 bytes
  // padded to 1916.
  block.width = static_cast<std::uint32_t>(Round(block.resolution * (block.right - block.left))) & 0xFFFF;
  block.height = static_cast<std::uint32_t>(Round(block.resolution * (block.bottom - block.top))) & 0xFFFF;
  block.rowBytes = ColorRowBytes(block.width) & 0xFFFF;
  std::memcpy(ctx_.requestBlock.View(), &block, sizeof(block));
  // The spare 3 bytes per row and 20 rows leave room for sizes the host rewrites slightly upwards.
  // With 1916 bytes and 825 rows this reserves 1919 * 845 = 1621555 bytes, where the rows need
  // 1580700.
  if (!AllocPreviewBuffer((block.rowBytes + 3) * (block.height + 20))) return 0;
  // Set only once both mappings exist, so a failed preparation does not disturb these flags.
  ctx_.pendingZoom = zoom ? 1 : 0;
  ctx_.firstRowsSeen = 0;
  return 1;
}

// The pointer leads into memory the host writes too; callers copy the block before they check it.
const PreviewRequestBlock* HostLink::PreviewBlock() const {
  const SharedFileMapping& request = ctx_.requestBlock;
  if (request.View() == nullptr || request.mapped < sizeof(PreviewRequestBlock)) return nullptr;
  return reinterpret_cast<const PreviewRequestBlock*>(request.View());
}

bool HostLink::HostBlockFits(const PreviewRequestBlock& block) const {
  // The host may rewrite the sizes; the rows must still lie in the mapping
  // the panel made.
  const std::uint64_t bytes = (3ull * block.width + 3) / 4 * 4 * block.height;
  return ctx_.previewBuffer.View() != nullptr && bytes <= ctx_.previewBuffer.mapped;
}

// Does its work once per preview; later calls return at the first line until a new request clears
// firstRowsSeen.
int HostLink::SizeFirstRows() {
  if (ctx_.firstRowsSeen) return 1;
  const PreviewRequestBlock* view = PreviewBlock();
  if (view == nullptr) return 0;
  // Checks and use must see the same values, hence one copy.
  const PreviewRequestBlock block = *view;
  if (block.width <= 9 || block.height <= 9) return 0;
  if (!HostBlockFits(block)) {
    dbg::DebugPrint("SizeFirstRows: rows beyond the buffer, %u\n", block.height);
    return 0;
  }
  ctx_.previewImage.width = static_cast<std::int32_t>(block.width);
  ctx_.previewImage.height = static_cast<std::int32_t>(block.height);
  ctx_.previewImage.imageSize = ColorRowBytes(block.width) * block.height;
  // From here `size` covers the image alone, and WholePreview takes the smaller of it and
  // `mapped`.
  ctx_.previewBuffer.size = ctx_.previewImage.imageSize;
  ctx_.firstRowsSeen = 1;
  return 1;
}

// Returns 1 when the host's result becomes the shown preview. On 0 the cached preview is loaded
// again; if the preview had been invalidated, the area first goes back to the whole bed and the
// cache file is deleted.
int HostLink::FinishPreview() {
  const PreviewRequestBlock* view = PreviewBlock();
  PreviewRequestBlock block = {};
  if (view) block = *view;
  const bool areaSound = std::isfinite(block.left) && std::isfinite(block.top) && std::isfinite(block.right) &&
                         std::isfinite(block.bottom) && block.left < block.right && block.top < block.bottom;
  if (view == nullptr || block.width <= 9 || block.height <= 9 || !areaSound || !HostBlockFits(block)) {
    const bool invalidated = ctx_.previewInvalidated;
    if (invalidated) {
      ctx_.previewInvalidated = false;
      const double bed[5] = {0, 0, ctx_.GetBedWidth(), ctx_.GetBedHeight(), 0};
      std::memcpy(ctx_.previewArea, bed, sizeof(bed));
    }
    store_.LoadCache(invalidated);
    return 0;
  }
  ctx_.previewInvalidated = false;
  // Must precede the test of `zoom` below, which decides whether the full preview's resolution
  // changes.
  ctx_.zoom = ctx_.pendingZoom;
  ctx_.previewArea[0] = block.left;
  ctx_.previewArea[1] = block.top;
  ctx_.previewArea[2] = block.right;
  ctx_.previewArea[3] = block.bottom;
  // The full preview's resolution changes with its pixels only: a zoom
  // leaves both, and a resolution chosen for a refused full preview waits
  // for the next one.
  if (!ctx_.zoom) ctx_.SetPreviewResolution(ctx_.fullPreviewResolution);
  ctx_.previewImage.width = static_cast<std::int32_t>(block.width);
  ctx_.previewImage.height = static_cast<std::int32_t>(block.height);
  ctx_.previewImage.imageSize = ColorRowBytes(block.width) * block.height;
  // Comes last, when the zoom flag, area and sizes already describe the new pixels.
  store_.SaveCache();
  return 1;
}

}  // namespace panel
