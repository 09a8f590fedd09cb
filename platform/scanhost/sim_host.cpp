// The simulated host's command window: it answers the panel's commands,
// delivers preview rows and scans, plays the scripted failures and makes
// the script's presses in order.
#include "platform/scanhost/sim_host.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/scanhost/core/engine_checks.h"
#include "platform/scanhost/core/synthetic.h"
#include "platform/testsupport/hand_press.h"
#include "platform/testsupport/message_boxes.h"
#include "scanner/panel/core/shared_mapping.h"
#include "scanner/panel/scanpanel_api.h"
#include "shared/win/proc_lookup.h"
#include "tools/panelgen/panelgen.h"

namespace scanhost {
namespace {

// Posted by OnCommand to its own window, so the panel has its answer before any rows or images
// come.
constexpr UINT kDeliverPreview = WM_APP + 1;
constexpr UINT kDeliverScan = WM_APP + 2;
constexpr DWORD kPressTimeoutMs = 4000;
constexpr DWORD kShowTimeoutMs = 3000;
constexpr DWORD kCloseTimeoutMs = 10000;
constexpr DWORD kEndTimeoutMs = 10000;
// Bounds the memory of one job: an A4 page at 600 dpi has about 34.8 million pixels and passes, at
// 1200 dpi it does not. At 16-bit colour the limit means 240 MB, which the TIFF's 32-bit sizes
// hold.
constexpr std::uint64_t kMaxScanPixels = 40u * 1000 * 1000;
// The window and timer callbacks get no pointer of ours and find the simulator here, so only one
// may exist at a time.
Simulator* gSimulator = nullptr;

// A named mapping the panel made, opened for the length of one answer.
class OpenedMapping {
 public:
  OpenedMapping(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    // The size comes from the file behind the mapping, because the view itself does not tell its
    // length in bytes.
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes)) size_ = attributes.nFileSizeLow;
    mapping_ = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, panel::MappingNameFor(path).c_str());
    if (mapping_) view_ = static_cast<std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  }
  ~OpenedMapping() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
  }
  std::uint8_t* View() const { return view_; }
  // Zero without a view, so one size test in the callers covers a missing mapping as well as one
  // too small.
  std::uint32_t Size() const { return view_ ? size_ : 0; }

 private:
  HANDLE mapping_ = nullptr;
  std::uint8_t* view_ = nullptr;
  std::uint32_t size_ = 0;
};

}  // namespace

// Replaces an existing file; a partial write counts as a failure.
bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

Simulator::Simulator(const Script& script, const std::string& installFolder, const std::string& dataFolder)
    : script_(script), install_(installFolder), data_(dataFolder) {
  gSimulator = this;
  if (!script_.log.empty()) log_.Open(script_.log);
  // The run's time limit counts from here, so it includes the panel's loading.
  started_ = GetTickCount();
  // Every action read once, before the panel opens: one not understood
  // ends the run before anything is pressed.
  for (const std::string& line : script_.actions) {
    ScriptPress press;
    std::string error;
    if (!ReadPress(line, &press, &error)) {
      scriptFault_ = "action \"" + line + "\" not understood: " + error;
      Log("script refused: %s", scriptFault_.c_str());
      // Stops at the first action it cannot read, so presses_ then holds only those before it.
      break;
    }
    presses_.push_back(press);
  }
}

Simulator::~Simulator() { gSimulator = nullptr; }

void Simulator::Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_.LineV(format, args);
  va_end(args);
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
  // A second window of the same class, never shown. WindowProc acts only on messages to host_, so
  // whatever this one receives gets the default handling.
  intruder_ = CreateWindowA("CorvinaCommand", "Intruder", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                            windowClass.hInstance, nullptr);
  // The timer belongs to this thread and not to a window, so Drive goes on after the host window
  // is destroyed. Its ticks arrive through Run's message loop, which must run on the same thread.
  SetTimer(nullptr, 0, 30, DriveTimer);
  Log("host-window %s", host_ ? "made" : "failed");
  return host_ != nullptr;
}

// ScanPanel holds this thread until the panel ends, while the command window answers from the
// thread in Run. The simulator must outlive this thread, which works on it through the pointer.
DWORD WINAPI Simulator::PanelThread(void* self) {
  Simulator& sim = *static_cast<Simulator*>(self);
  HMODULE module = LoadLibraryExA((sim.install_ + "\\ScanPanel.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  auto scanPanel = module ? qwin::ProcAddress<PFN_ScanPanel>(module, "ScanPanel") : nullptr;
  if (scanPanel == nullptr) sim.Log("panel not loaded %lu", GetLastError());
  // Stop sets stopping_, which keeps a further call from opening another panel after the run was
  // given up.
  for (int call = 0; scanPanel && call < sim.script_.calls && !sim.stopping_; ++call) {
    if (call > 0) sim.WriteHostFiles(sim.script_.secondRecord);
    panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
    LaunchEngineOptions(&launch.engine, &launch.engineFlag);
    launch.device.calibration = 1;
    launch.device.filmUnit = static_cast<std::uint32_t>(sim.script_.filmUnit);
    launch.engine.grayBalanceTable = static_cast<std::uint8_t>(sim.script_.grayBalance);
    // Kept as the state the panel was launched with; OnCommand hands it to the check of the
    // options the panel sends back.
    sim.engine_ = launch.engine;
    sim.engineFlag_ = launch.engineFlag;
    sim.launched_ = true;
    sim.Log("result %d", scanPanel(&launch));
  }
  if (module) FreeLibrary(module);
  // Set also when the library did not load, so that Drive ends a host-mode run instead of waiting
  // for its limit.
  sim.panelDone_ = true;
  return 0;
}

bool Simulator::StartPanelThread() {
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, PanelThread, this, 0, &id);
  // Closing the handle does not end the thread; its end is learned from panelDone_.
  if (thread) CloseHandle(thread);
  return thread != nullptr;
}

int Simulator::Run() {
  MSG message;
  // Ends on the quit message, which Drive or ClosePanel posts, and on an error, for which
  // GetMessage returns -1.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  Log("end");
  return 0;
}

LRESULT CALLBACK Simulator::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Simulator* sim = gSimulator;
  // While the window is being created host_ is still null, so its first messages get only the
  // default handling.
  if (sim && window == sim->host_) {
    if (message == WM_COPYDATA)
      return sim->OnCommand(reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    if (message == kDeliverPreview) sim->DeliverPreview();
    if (message == kDeliverScan) sim->DeliverScan();
    // From here on Notify returns 0 without sending, since it has no window to name as the sender.
    if (message == WM_DESTROY) sim->host_ = nullptr;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Runs while the panel waits for the answer: 1 accepts the command, 0 refuses it. Previews and
// scans are only queued here; options and calibrations are settled on the spot.
LRESULT Simulator::OnCommand(HWND sender, const COPYDATASTRUCT& copy) {
  Log("command %lu size %lu from-panel %d", static_cast<unsigned long>(copy.dwData), copy.cbData,
      sender != nullptr && sender == panel_ ? 1 : 0);
  const bool refused = script_.failure == Failure::kNoPaper || script_.failure == Failure::kCoverOpen;
  // A refused press ends shortly, once the panel had its answer.
  if (refused) {
    // Sets the start back so that 300 ms are left: Drive sees 3700 of its 4000 ms as already gone.
    busySince_ = GetTickCount() - kPressTimeoutMs + 300;
    refusedAnswer_ = true;
  }
  switch (copy.dwData) {
    case panel::EC_PREVIEW: {
      if (refused) return 0;
      OpenedMapping request(data_ + "\\VegaData.dat");
      if (request.Size() < sizeof(preview_)) return 0;
      // Delivery works from this copy, so a later change of the mapping does not alter what is
      // drawn.
      std::memcpy(&preview_, request.View(), sizeof(preview_));
      SaveBlock(".preview.bin", request.View(), sizeof(preview_));
      const panel::PreviewRequestBlock b = preview_;
      ++previews_;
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
    case panel::EC_SET_OPTIONS: {
      // No delivery follows this command, so the press is over with the answer, refused or not.
      busy_ = false;
      const std::string fault =
          EngineOptionsFault(copy.lpData, copy.cbData, launched_ ? &engine_ : nullptr, engineFlag_);
      if (!fault.empty()) {
        Log("set-options refused %s", fault.c_str());
        return 0;
      }
      // The accepted options become the reference for the next block the panel sends.
      std::memcpy(&engine_, copy.lpData, sizeof(engine_));
      Log("set-options %s", DescribeEngineOptions(engine_).c_str());
      return 1;
    }
    case panel::EC_CALIBRATE: {
      busy_ = false;
      // Refused calibrations are counted too.
      ++calibrations_;
      const std::string fault = CalibrationFault(copy.lpData, copy.cbData, script_.filmUnit == 2);
      if (!fault.empty()) {
        Log("calibrate refused %s", fault.c_str());
        return 0;
      }
      Log("calibrate %lu", static_cast<unsigned long>(copy.cbData));
      return 1;
    }
    default: return 0;
  }
}

// Sends without data: the number travels in the size field, such as the rows of a batch. The call
// returns only when the panel has handled it, and gives 0 when either window is missing.
LRESULT Simulator::Notify(std::uint32_t code, std::uint32_t size) {
  if (panel_ == nullptr || host_ == nullptr) return 0;
  COPYDATASTRUCT copy = {code, size, nullptr};
  return SendMessageA(panel_, WM_COPYDATA, reinterpret_cast<WPARAM>(host_), reinterpret_cast<LPARAM>(&copy));
}

void Simulator::DeliverPreview() {
  // Cleared before the rows go out, yet no press can slip in between: timer ticks are queued
  // messages and wait until this method returns to the loop.
  busy_ = false;
  {
    // Both mappings live in this inner scope, so they are closed again before the panel hears that
    // the preview is done.
    OpenedMapping request(data_ + "\\VegaData.dat");
    OpenedMapping rows(data_ + "\\PrevData.DAT");
    if (request.Size() < sizeof(preview_) || rows.View() == nullptr) {
      Log("preview-mappings missing");
      return;
    }
    panel::PreviewRequestBlock block = preview_;
    // Only rows that lie in the mapping are written, whatever the block says.
    const std::uint32_t rowBytes = panel::ColorRowBytes(block.width);
    // Whole rows that the mapping holds: 30000 bytes with rows of 300 make 100. A row size of zero
    // gives none.
    const std::uint32_t fit = rowBytes ? rows.Size() / rowBytes : 0;
    panel::PreviewRequestBlock drawn = block;
    drawn.height = block.height < fit ? block.height : fit;
    if (script_.failure == Failure::kOversize) {
      // Only the request block in the mapping gets the new height: 300 rows become 700 there. The
      // rows drawn keep the height fitted above.
      block.height = block.height * 2 + 100;
      std::memcpy(request.View(), &block, sizeof(block));
      Log("block-rewritten %u", block.height);
    }
    for (std::uint32_t first = 0; first < drawn.height; first += script_.batchRows) {
      // The last batch is what remains: 150 rows at 64 go out as 64, 64 and 22.
      const std::uint32_t count = drawn.height - first < static_cast<std::uint32_t>(script_.batchRows)
                                      ? drawn.height - first
                                      : static_cast<std::uint32_t>(script_.batchRows);
      RenderPreviewRows(script_.page, drawn, first, count, rows.View());
      Log("lines %u answer %ld", count, static_cast<long>(Notify(panel::EN_PREVIEW_LINES, count)));
      if (script_.failure == Failure::kHostGone) {
        Log("host-gone");
        // Happens after the first batch. WM_DESTROY arrives within this call and clears host_, and
        // the panel gets no done notification.
        DestroyWindow(host_);
        return;
      }
      // A cancel also comes after the first batch: the panel is told to close, and no done
      // notification follows.
      if (script_.failure == Failure::kCancel) {
        Log("cancelled answer %ld", static_cast<long>(Notify(panel::EN_CLOSE, 0)));
        return;
      }
    }
  }
  Log("preview-done answer %ld", static_cast<long>(Notify(panel::EN_PREVIEW_DONE, 0)));
}

// Scans, turns and writes one job. The caller must have checked that the block holds the entry at
// this index. False means nothing was written, also when there is no target file.
bool Simulator::ScanOneJob(const std::uint8_t* block, std::uint32_t size, int index, std::string* path) {
  panel::ScanJobEntry entry;
  std::memcpy(&entry, block + sizeof(panel::ScanRequestHeader) + sizeof(panel::ScanJobEntry) * index, sizeof(entry));
  const panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  JobTable table;
  table.depth = launch.device.tableDepth;
  table.wide = entry.job.depth == panel::kDepth16 && launch.device.channelBits > 8;
  // Room for four channels of one or two bytes per entry: at depth 10 that is 4096 bytes, or 8192
  // for a wide table.
  const std::uint64_t tableBytes = (1ull << table.depth) * (table.wide ? 8 : 4);
  // The whole table has to lie in the block. With an offset of zero or one reaching past the end
  // the pointer stays null, and the values pass unchanged.
  if (entry.tableOffset != 0 && entry.tableOffset + tableBytes <= size) table.bytes = block + entry.tableOffset;
  Log("job %u invert %u type %u depth %u res %u %u scale %.4f %.4f angle %.4f table %u", entry.job.carried0,
      static_cast<unsigned>(entry.job.invert), entry.job.imageType,
      entry.job.depth, entry.job.resolutionX, entry.job.resolutionY, entry.job.scaleX, entry.job.scaleY,
      entry.job.angle, entry.tableOffset);
  ScannedImage image;
  if (!ScanJob(script_.page, entry.job, table, kMaxScanPixels, &image)) {
    Log("job %d not scanned", index);
    return false;
  }
  panel::ScanRequestHeader header;
  std::memcpy(&header, block, sizeof(header));
  Orient(header.rotation, header.mirror, &image);
  // A BMP here holds at most 8 bits per sample, so deeper images go out as TIFF with the matching
  // extension.
  const bool tiff = image.bits == 16;
  *path = TargetPath(index, tiff ? ".tif" : ".bmp");
  const bool written = !path->empty() && WriteWholeFile(*path, tiff ? TiffFile(image) : BmpFile(image));
  Log("delivered %s %u %u %d %d", written ? path->c_str() : "nothing", image.width, image.height, image.channels,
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
    // One byte more than the field, so a name that fills all 32 bytes is still terminated for the
    // log.
    char name[33] = {};
    std::memcpy(name, header.hostFileName, 32);
    SaveBlock(".scan.bin", request.View(), request.Size());
    Log("scan-request %u %u %.1f %u size %u host [%s]", header.entryCount, header.sourceType, header.rotation,
        header.mirror, request.Size(), name);
    // Computed in 64 bits and compared before any entry is read. When the entries do not fit, no
    // job is scanned, but the panel is still told that the scan is done.
    const std::uint64_t need =
        sizeof(header) + static_cast<std::uint64_t>(sizeof(panel::ScanJobEntry)) * header.entryCount;
    std::string first;
    for (int j = 0; need <= request.Size() && j < header.entryCount; ++j) {
      std::string path;
      // Only job 0's file can become the wallpaper. A job that fails does not stop the ones after
      // it.
      if (ScanOneJob(request.View(), request.Size(), j, &path) && j == 0) first = path;
      // The cancel comes after the first job, whose image has been delivered by then.
      if (script_.failure == Failure::kCancel) {
        Log("cancelled answer %ld", static_cast<long>(Notify(panel::EN_CLOSE, 0)));
        return;
      }
    }
    AppBaseInfo target;
    std::vector<std::uint8_t> extra;
    if (!first.empty() && Job0Target(&target, &extra) && target.dwClass == appcat::kClassWallpaper) SetWallpaper(first);
  }
  Log("scan-done answer %ld", static_cast<long>(Notify(panel::EN_SCAN_DONE, 0)));
}

void CALLBACK Simulator::DriveTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (gSimulator) gSimulator->Drive();
}

// One tick of the run. It notes whether the panel opened or closed, then ends the run if it is
// over, goes on closing if it was stopped, checks the time limits, and only then makes the next
// press. Each step returns early, so at most one of these happens per tick.
void Simulator::Drive() {
  // The panel shows the title the host wrote at 64 of dsinfo.dat.
  HWND panel = FindWindowA("#32770", "Scanner");
  // A new handle means a new panel, even if no tick fell between two of them.
  if (panel && panel != panel_) {
    ++opened_;
    previewsAtOpen_ = previews_;
    Log("open %d", opened_);
  }
  if (!panel && panel_) Log("closed");
  panel_ = panel;
  const bool actionsDone = next_ >= presses_.size();
  // Host mode waits for the panel's thread. Window mode has no such thread and ends once every
  // press is made and a panel that was seen open is gone.
  const bool ended = script_.mode == Mode::kHost ? panelDone_ : (actionsDone && opened_ > 0 && panel_ == nullptr);
  if (ended) {
    PostQuitMessage(0);
    return;
  }
  if (stopping_) {
    ClosePanel();
    return;
  }
  // Where the run waits: the press in hand, or the end after the last.
  const std::string at = actionsDone ? std::string("the end")
                                     : "action " + std::to_string(next_ + 1) + " \"" + presses_[next_].line + "\"";
  // Unsigned tick differences stay right when the counter wraps around.
  if (GetTickCount() - started_ > static_cast<DWORD>(script_.limitSeconds) * 1000) {
    Stop(at, "the run's limit of " + std::to_string(script_.limitSeconds) + " s passed");
    return;
  }
  // A press whose outcome never came (the host's part, a calibration) ends
  // the run there: what follows it counts on it. A refusal the host
  // answered is an outcome.
  if (busy_ && GetTickCount() - busySince_ > kPressTimeoutMs) {
    busy_ = false;
    if (!refusedAnswer_) {
      // next_ has already moved past the press in question, so its number is next_ and its place
      // next_ - 1: after the third press next_ is 3 and the entry is presses_[2].
      Stop("action " + std::to_string(next_) + " \"" + presses_[next_ - 1].line + "\"", "what it leads to never came");
      return;
    }
  }
  // A refusal counts only for the press it answered; the next one starts without it.
  if (!busy_) refusedAnswer_ = false;
  // A close ends with the panel's window: until it is gone the window still
  // shows what the closing panel held, and the next press waits for the
  // next panel. A close the panel did not follow ends the run.
  if (closing_ != nullptr && !IsWindow(closing_)) closing_ = nullptr;
  if (closing_ != nullptr && GetTickCount() - closingSince_ > kCloseTimeoutMs) {
    closing_ = nullptr;
    Stop("action " + std::to_string(next_) + " \"" + presses_[next_ - 1].line + "\"", "the panel stayed open");
    return;
  }
  // After the last press the panel ends soon (closed, or by the host's
  // own notification): one still open is a fault, and the run ends.
  if (!actionsDone || busy_ || closing_ != nullptr || opened_ == 0) {
    // Moved forward on every tick while something is still pending, so the ten seconds count from
    // the moment the run had nothing left to do.
    doneSince_ = GetTickCount();
  } else if (GetTickCount() - doneSince_ > kEndTimeoutMs) {
    Stop(at, "the panel stayed open after the last press");
    return;
  }
  // The next press waits until the last one has ended and a panel is up and visible.
  if (busy_ || closing_ != nullptr || panel_ == nullptr || actionsDone || !IsWindowVisible(panel_)) return;
  // A press on a control that does not show yet is tried again at the next
  // ticks for a while: the panel may still be handling the press before.
  if (!retrying_) pressSince_ = GetTickCount();
  // Press is told whether this is the first try and whether the time for retries, three seconds,
  // has run out.
  const bool first = !retrying_;
  retrying_ = !Press(presses_[next_], first, GetTickCount() - pressSince_ > kShowTimeoutMs);
  // Moves on only when Press reports that it is finished; otherwise the same press comes again at
  // the next tick.
  if (!retrying_) ++next_;
}

// Gives the run up: logs where and why, then starts closing the panel. With stopping_ set, Drive
// makes no more presses and calls ClosePanel at each tick.
void Simulator::Stop(const std::string& at, const std::string& why) {
  // The panel's modal window, menu or message box up then, which the run
  // waited behind.
  HWND modal = ModalWindow();
  if (modal == nullptr) modal = PanelMessageBox();
  const std::string up = modal != nullptr ? "; up: " + testsupport::WindowName(modal) : std::string();
  Log("timeout at %s: %s%s", at.c_str(), why.c_str(), up.c_str());
  stopping_ = true;
  stoppingSince_ = GetTickCount();
  busy_ = false;
  LetGo();
  ClosePanel();
}

void Simulator::ClosePanel() {
  // What the host does with a panel it gives up on: every menu and modal
  // window of the panel's closed, then the panel, each tick until it is
  // gone (it may open another question on its way out); then the run ends.
  if (GetTickCount() - stoppingSince_ > kCloseTimeoutMs) {
    if (panel_ != nullptr) Log("panel not closed");
    // Ends the run even with the panel still up, so a panel that does not react cannot hold it
    // forever.
    PostQuitMessage(0);
    return;
  }
  // Host mode: until the panel's thread has returned (it saves on closing).
  if (panel_ == nullptr) {
    // In host mode the quit comes from Drive, once panelDone_ is set.
    if (script_.mode == Mode::kWindow) PostQuitMessage(0);
    return;
  }
  constexpr DWORD kCloseAgainMs = 500;
  // Ticks come every 30 ms; asking again only after 500 ms gives the panel time to act. Zero means
  // it was not asked yet.
  if (closeAskedAt_ != 0 && GetTickCount() - closeAskedAt_ < kCloseAgainMs) return;
  closeAskedAt_ = GetTickCount();
  // Ends an open menu. These messages are posted and not sent, so a panel that hangs does not
  // block this thread and the time limit still works.
  PostMessageA(panel_, WM_CANCELMODE, 0, 0);
  // One window per round, the innermost first: a message box, else a modal dialog, else the panel
  // itself. A question the panel opens while closing is met in the next round.
  if (HWND box = PanelMessageBox()) {
    // A box answers the first of its buttons that says no.
    const int answer = GetDlgItem(box, IDCANCEL) ? IDCANCEL : GetDlgItem(box, IDNO) ? IDNO : IDOK;
    PostMessageA(box, WM_COMMAND, answer, 0);
  } else if (HWND modal = ModalDialog()) {
    PostMessageA(modal, WM_COMMAND, IDCANCEL, 0);
  } else {
    PostMessageA(panel_, WM_CLOSE, 0, 0);
  }
}

void Simulator::SaveBlock(const char* suffix, const std::uint8_t* bytes, std::uint32_t size) {
  // The file is named after the log: run.log gives run.log.scan.bin. A later request of the same
  // kind replaces it, and without a log nothing is saved.
  if (!script_.log.empty()) WriteWholeFile(script_.log + suffix, std::vector<std::uint8_t>(bytes, bytes + size));
}

}  // namespace scanhost
