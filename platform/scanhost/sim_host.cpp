// The simulated host's command window: it answers the panel's commands,
// delivers preview rows and scans, plays the scripted failures and presses
// the panel's buttons in the script's order.
#include "platform/scanhost/sim_host.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/scanhost/core/synthetic.h"
#include "scanner/panel/core/shared_mapping.h"
#include "scanner/panel/scanpanel_api.h"
#include "shared/win/proc_lookup.h"
#include "tools/panelgen/panelgen.h"

namespace scanhost {
namespace {

constexpr UINT kDeliverPreview = WM_APP + 1;
constexpr UINT kDeliverScan = WM_APP + 2;
constexpr DWORD kPressTimeoutMs = 4000;
constexpr DWORD kRunTimeoutMs = 90000;
constexpr std::uint64_t kMaxScanPixels = 40u * 1000 * 1000;
Simulator* gSimulator = nullptr;

// A named mapping the panel made, opened for the length of one answer.
class OpenedMapping {
 public:
  OpenedMapping(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes)) size_ = attributes.nFileSizeLow;
    mapping_ = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, panel::MappingNameFor(path).c_str());
    if (mapping_) view_ = static_cast<std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  }
  ~OpenedMapping() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
  }
  std::uint8_t* View() const { return view_; }
  std::uint32_t Size() const { return view_ ? size_ : 0; }

 private:
  HANDLE mapping_ = nullptr;
  std::uint8_t* view_ = nullptr;
  std::uint32_t size_ = 0;
};

bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

}  // namespace

Simulator::Simulator(const Script& script, const std::string& installFolder, const std::string& dataFolder)
    : script_(script), install_(installFolder), data_(dataFolder) {
  gSimulator = this;
  if (!script_.log.empty()) log_ = std::fopen(script_.log.c_str(), "wb");
  started_ = GetTickCount();
}

Simulator::~Simulator() {
  if (log_) std::fclose(log_);
  gSimulator = nullptr;
}

void Simulator::Log(const char* format, ...) {
  if (log_ == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(log_, format, args);
  va_end(args);
  std::fputc('\n', log_);
  std::fflush(log_);
}

bool Simulator::CreateCommandWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "CorvinaCommand";
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClassA(&windowClass);
  host_ = CreateWindowA("CorvinaCommand", script_.title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 20, 300, 120,
                        nullptr, nullptr, windowClass.hInstance, nullptr);
  intruder_ = CreateWindowA("CorvinaCommand", "Intruder", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                            windowClass.hInstance, nullptr);
  SetTimer(nullptr, 0, 30, DriveTimer);
  Log("host-window %s", host_ ? "made" : "failed");
  return host_ != nullptr;
}

DWORD WINAPI Simulator::PanelThread(void* self) {
  Simulator& sim = *static_cast<Simulator*>(self);
  HMODULE module = LoadLibraryExA((sim.install_ + "\\ScanPanel.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  auto scanPanel = module ? qwin::ProcAddress<PFN_ScanPanel>(module, "ScanPanel") : nullptr;
  if (scanPanel == nullptr) sim.Log("panel not loaded %lu", GetLastError());
  for (int call = 0; scanPanel && call < sim.script_.calls; ++call) {
    if (call > 0) sim.WriteHostFiles(sim.script_.secondRecord);
    panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
    launch.device.calibration = 1;
    launch.device.filmUnit = static_cast<std::uint32_t>(sim.script_.filmUnit);
    launch.engine.grayBalanceTable = static_cast<std::uint8_t>(sim.script_.grayBalance);
    sim.Log("result %d", scanPanel(&launch));
  }
  if (module) FreeLibrary(module);
  sim.panelDone_ = true;
  return 0;
}

bool Simulator::StartPanelThread() {
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, PanelThread, this, 0, &id);
  if (thread) CloseHandle(thread);
  return thread != nullptr;
}

int Simulator::Run() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  Log("end");
  return 0;
}

LRESULT CALLBACK Simulator::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Simulator* sim = gSimulator;
  if (sim && window == sim->host_) {
    if (message == WM_COPYDATA)
      return sim->OnCommand(reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    if (message == kDeliverPreview) sim->DeliverPreview();
    if (message == kDeliverScan) sim->DeliverScan();
    if (message == WM_DESTROY) sim->host_ = nullptr;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT Simulator::OnCommand(HWND sender, const COPYDATASTRUCT& copy) {
  Log("command %lu size %lu from-panel %d", static_cast<unsigned long>(copy.dwData), copy.cbData,
      sender != nullptr && sender == panel_ ? 1 : 0);
  const bool refused = script_.failure == Failure::kNoPaper || script_.failure == Failure::kCoverOpen;
  // A refused press ends shortly, once the panel had its answer.
  if (refused) busySince_ = GetTickCount() - kPressTimeoutMs + 300;
  switch (copy.dwData) {
    case panel::EC_PREVIEW: {
      if (refused) return 0;
      OpenedMapping request(data_ + "\\VegaData.dat");
      if (request.Size() < sizeof(preview_)) return 0;
      std::memcpy(&preview_, request.View(), sizeof(preview_));
      SaveBlock(".preview.bin", request.View(), sizeof(preview_));
      const panel::PreviewRequestBlock b = preview_;
      Log("preview-request %u %u %.5f %.5f %.5f %.5f %u %u %u", b.resolution, b.sourceType, b.left, b.top, b.right,
          b.bottom, b.width, b.height, b.rowBytes);
      Log("prevdata-size %u", OpenedMapping(data_ + "\\PrevData.DAT").Size());
      PostMessageA(host_, kDeliverPreview, 0, 0);
      return 1;
    }
    case panel::EC_SCAN:
      if (refused) return 0;
      PostMessageA(host_, kDeliverScan, 0, 0);
      return 1;
    case panel::EC_AUTO_OBJECT:
      // The preview that follows ends the press.
      WriteOrgType();
      return 1;
    case panel::EC_SET_OPTIONS:
    case panel::EC_CALIBRATE: busy_ = false; return 1;
    default: return 0;
  }
}

LRESULT Simulator::Notify(std::uint32_t code, std::uint32_t size) {
  if (panel_ == nullptr || host_ == nullptr) return 0;
  COPYDATASTRUCT copy = {code, size, nullptr};
  return SendMessageA(panel_, WM_COPYDATA, reinterpret_cast<WPARAM>(host_), reinterpret_cast<LPARAM>(&copy));
}

void Simulator::DeliverPreview() {
  busy_ = false;
  {
    OpenedMapping request(data_ + "\\VegaData.dat");
    OpenedMapping rows(data_ + "\\PrevData.DAT");
    if (request.Size() < sizeof(preview_) || rows.View() == nullptr) {
      Log("preview-mappings missing");
      return;
    }
    panel::PreviewRequestBlock block = preview_;
    // Only rows that lie in the mapping are written, whatever the block says.
    const std::uint32_t rowBytes = panel::ColorRowBytes(block.width);
    const std::uint32_t fit = rowBytes ? rows.Size() / rowBytes : 0;
    panel::PreviewRequestBlock drawn = block;
    drawn.height = block.height < fit ? block.height : fit;
    if (script_.failure == Failure::kOversize) {
      block.height = block.height * 2 + 100;
      std::memcpy(request.View(), &block, sizeof(block));
      Log("block-rewritten %u", block.height);
    }
    for (std::uint32_t first = 0; first < drawn.height; first += script_.batchRows) {
      const std::uint32_t count = drawn.height - first < static_cast<std::uint32_t>(script_.batchRows)
                                      ? drawn.height - first
                                      : static_cast<std::uint32_t>(script_.batchRows);
      RenderPreviewRows(script_.page, drawn, first, count, rows.View());
      Log("lines %u answer %ld", count, static_cast<long>(Notify(panel::EN_PREVIEW_LINES, count)));
      if (script_.failure == Failure::kHostGone) {
        Log("host-gone");
        DestroyWindow(host_);
        return;
      }
      if (script_.failure == Failure::kCancel) {
        Log("cancelled answer %ld", static_cast<long>(Notify(panel::EN_CLOSE, 0)));
        return;
      }
    }
  }
  Log("preview-done answer %ld", static_cast<long>(Notify(panel::EN_PREVIEW_DONE, 0)));
}

bool Simulator::ScanOneJob(const std::uint8_t* block, std::uint32_t size, int index) {
  panel::ScanJobEntry entry;
  std::memcpy(&entry, block + sizeof(panel::ScanRequestHeader) + sizeof(panel::ScanJobEntry) * index, sizeof(entry));
  const panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  JobTable table;
  table.depth = launch.device.tableDepth;
  table.wide = entry.job.depth == panel::kDepth16 && launch.device.channelBits > 8;
  const std::uint64_t tableBytes = (1ull << table.depth) * (table.wide ? 8 : 4);
  if (entry.tableOffset != 0 && entry.tableOffset + tableBytes <= size) table.bytes = block + entry.tableOffset;
  Log("job %u type %u depth %u res %u %u scale %.4f %.4f angle %.4f table %u", entry.job.carried0,
      entry.job.imageType, entry.job.depth, entry.job.resolutionX, entry.job.resolutionY, entry.job.scaleX,
      entry.job.scaleY, entry.job.angle, entry.tableOffset);
  ScannedImage image;
  if (!ScanJob(script_.page, entry.job, table, kMaxScanPixels, &image)) {
    Log("job %d not scanned", index);
    return false;
  }
  panel::ScanRequestHeader header;
  std::memcpy(&header, block, sizeof(header));
  Orient(header.rotation, header.mirror, &image);
  const bool tiff = image.bits == 16;
  const std::string path = TargetPath(index, tiff ? ".tif" : ".bmp");
  const bool written = !path.empty() && WriteWholeFile(path, tiff ? TiffFile(image) : BmpFile(image));
  Log("delivered %s %u %u %d %d", written ? path.c_str() : "nothing", image.width, image.height, image.channels,
      image.bits);
  return written;
}

void Simulator::DeliverScan() {
  busy_ = false;
  {
    OpenedMapping request(data_ + "\\VegaData.dat");
    if (request.Size() < sizeof(panel::ScanRequestHeader)) {
      Log("scan-mapping missing");
      return;
    }
    panel::ScanRequestHeader header;
    std::memcpy(&header, request.View(), sizeof(header));
    char name[33] = {};
    std::memcpy(name, header.hostFileName, 32);
    SaveBlock(".scan.bin", request.View(), request.Size());
    Log("scan-request %u %u %.1f %u size %u host [%s]", header.entryCount, header.sourceType, header.rotation,
        header.mirror, request.Size(), name);
    const std::uint64_t need = sizeof(header) + static_cast<std::uint64_t>(sizeof(panel::ScanJobEntry)) * header.entryCount;
    for (int j = 0; need <= request.Size() && j < header.entryCount; ++j) {
      ScanOneJob(request.View(), request.Size(), j);
      if (script_.failure == Failure::kCancel) {
        Log("cancelled answer %ld", static_cast<long>(Notify(panel::EN_CLOSE, 0)));
        return;
      }
    }
  }
  Log("scan-done answer %ld", static_cast<long>(Notify(panel::EN_SCAN_DONE, 0)));
}

void CALLBACK Simulator::DriveTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (gSimulator) gSimulator->Drive();
}

void Simulator::Drive() {
  // The panel shows the title the host wrote at 64 of dsinfo.dat.
  HWND panel = FindWindowA("#32770", "Scanner");
  if (panel && panel != panel_) {
    ++opened_;
    Log("open %d", opened_);
  }
  if (!panel && panel_) Log("closed");
  panel_ = panel;
  const bool actionsDone = next_ >= script_.actions.size();
  const bool ended = script_.mode == Mode::kHost ? panelDone_ : (actionsDone && opened_ > 0 && panel_ == nullptr);
  if (ended || GetTickCount() - started_ > kRunTimeoutMs) {
    if (!ended) Log("timeout");
    PostQuitMessage(0);
    return;
  }
  if (busy_ && GetTickCount() - busySince_ > kPressTimeoutMs) busy_ = false;
  if (busy_ || panel_ == nullptr || actionsDone || !IsWindowVisible(panel_)) return;
  const std::string action = script_.actions[next_++];
  Press(action);
}

void Simulator::SaveBlock(const char* suffix, const std::uint8_t* bytes, std::uint32_t size) {
  if (!script_.log.empty()) WriteWholeFile(script_.log + suffix, std::vector<std::uint8_t>(bytes, bytes + size));
}

namespace {

struct ShotRequest {
  HWND window;
  std::string path;
  bool written = false;
};

// The capture runs on a thread of its own: the simulator goes on when the
// screen cannot be read in time.
DWORD WINAPI CaptureWindow(void* data) {
  ShotRequest& shot = *static_cast<ShotRequest*>(data);
  RECT r;
  GetWindowRect(shot.window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    ScannedImage image;
    image.width = static_cast<std::uint32_t>(w);
    image.height = static_cast<std::uint32_t>(h);
    image.samples.resize(static_cast<std::size_t>(w) * h * 3);
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          image.samples[(static_cast<std::size_t>(y) * w + x) * 3 + c] =
              static_cast<const std::uint8_t*>(bits)[y * stride + 3 * x + 2 - c];
    shot.written = WriteWholeFile(shot.path, BmpFile(image));
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return 0;
}

}  // namespace

void Simulator::Screenshot(const std::string& path) {
  // Left to the thread when it runs late (the process's end takes it).
  ShotRequest* shot = new ShotRequest{panel_, path};
  HANDLE thread = CreateThread(nullptr, 0, CaptureWindow, shot, 0, nullptr);
  if (thread == nullptr) {
    delete shot;
    return;
  }
  const bool done = WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
  CloseHandle(thread);
  Log("shot %s %d", path.c_str(), done && shot->written ? 1 : 0);
  if (done) delete shot;
}

void Simulator::Press(const std::string& action) {
  Log("press %s", action.c_str());
  busySince_ = GetTickCount();
  if (action == "preview" || action == "scan" || action == "zoom" || action == "calibrate") busy_ = true;
  if (action == "preview") {
    PostMessageA(panel_, WM_COMMAND, MAKEWPARAM(8001, BN_CLICKED), 0);
  } else if (action == "scan") {
    PostMessageA(panel_, WM_COMMAND, MAKEWPARAM(8002, BN_CLICKED), 0);
  } else if (action == "zoom") {
    PostMessageA(panel_, WM_USER + 100, 19, 0);
  } else if (action == "calibrate") {
    PostMessageA(panel_, WM_COMMAND, MAKEWPARAM(32792, BN_CLICKED), 0);
  } else if (action == "close") {
    PostMessageA(panel_, WM_COMMAND, MAKEWPARAM(8003, BN_CLICKED), 0);
  } else if (action == "force-close") {
    PostMessageA(panel_, WM_CLOSE, 0, 0);
  } else if (action == "status") {
    char text[160] = {};
    GetDlgItemTextA(panel_, 733, text, sizeof(text));  // the preview window
    Log("status %s", text);
  } else if (action == "enabled") {
    Log("enabled %d", IsWindowEnabled(panel_) ? 1 : 0);
  } else if (action.rfind("shot ", 0) == 0) {
    Screenshot(action.substr(5));
  } else if (action == "foreign-done" || action == "foreign-close") {
    COPYDATASTRUCT copy = {action == "foreign-done" ? panel::EN_SCAN_DONE : panel::EN_CLOSE, 0, nullptr};
    const LRESULT answer =
        SendMessageA(panel_, WM_COPYDATA, reinterpret_cast<WPARAM>(intruder_), reinterpret_cast<LPARAM>(&copy));
    Log("foreign %lu answer %ld", static_cast<unsigned long>(copy.dwData), static_cast<long>(answer));
  } else if (action.rfind("toolbar ", 0) == 0) {
    PressToolbarButton(std::atoi(action.c_str() + 8));
  } else if (action.rfind("wait ", 0) == 0) {
    Sleep(static_cast<DWORD>(std::atoi(action.c_str() + 5)));
  }
}

namespace {

struct ToolbarSearch {
  HWND owner;
  int id;
  HWND button = nullptr;
};

BOOL CALLBACK FindToolbarButton(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<ToolbarSearch*>(data);
  if (GetWindow(window, GW_OWNER) != search.owner) return TRUE;
  search.button = GetDlgItem(window, search.id);
  return search.button == nullptr;
}

}  // namespace

void Simulator::PressToolbarButton(int id) {
  ToolbarSearch search = {panel_, id};
  EnumThreadWindows(GetWindowThreadProcessId(panel_, nullptr), FindToolbarButton, reinterpret_cast<LPARAM>(&search));
  const bool enabled = search.button != nullptr && IsWindowEnabled(search.button);
  if (enabled)
    PostMessageA(GetParent(search.button), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(search.button));
  Log("toolbar %d %s", id, search.button == nullptr ? "missing" : enabled ? "clicked" : "disabled");
}

}  // namespace scanhost
