// libFuzzer target: the waits of what stops the printer, over a printer and
// a user the input plays. The job's start (ProcessPrinterStatus, the whole
// QVP_StartJob, CheckCartridge), the ready check (WaitPrinterReady after a
// load or an eject), the door's wait (ReadStatusDoorClosed, QueryCartChange)
// and the alert's (HandleAlert), in either kind of the library, inside the
// status monitor's idle watch or not. The input chooses the device's
// replies read by read (flow control, replies to the queries asked, alerts,
// prefixed replies, others' replies, noise, failed reads), the user's
// answer at each poll of a message, the job's cancel and its close at
// chosen calls, and a failed write. Once the device's part is used up the
// printer is ready: it says so by an alert, answers every query asked, and
// raises an alert after each panel command; once the user's part is used up
// every message is answered 2 at its next poll. Then every wait must end:
// one that reads on for more than a generous number of reads is a finding
// (abort), and so is a message left open, a reply asked for and left
// unread by a device that broke no rule, a check that goes on with a stop's
// message still published, and a ready check or alert that ends the job
// without the record's device abort.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "printer/devlib/core/alerts.h"
#include "printer/devlib/core/device_host.h"
#include "printer/devlib/core/job_checks.h"
#include "printer/devlib/core/library.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/msg_interface.h"
#include "printer/devlib/core/stop_wait.h"
#include "shared/clock.h"
#include "shared/debug_print.h"
#include "shared/page_info.h"

namespace {

constexpr std::size_t kBlock = 56;
// Reads a wait may take once the input is used up, beyond those the user's
// unanswered polls account for: a device that stops answering takes 600.
constexpr std::size_t kReadsAfterTheInput = 5000;
constexpr std::size_t kReadsPerPoll = 16;

// LANGMON_FUZZ_TRACE set: every read, write and answer on stderr, to read
// a finding by.
const bool g_trace = std::getenv("LANGMON_FUZZ_TRACE") != nullptr;

// The last debug lines, printed with a finding.
struct Trail {
  static constexpr int kLines = 48;
  char lines[kLines][160] = {};
  int next = 0;
  void Add(const char* line) {
    if (g_trace) std::fprintf(stderr, "  %s", line);
    std::snprintf(lines[next % kLines], sizeof lines[0], "%s", line);
    ++next;
  }
  void Print() const {
    for (int i = next > kLines ? next - kLines : 0; i < next; ++i) std::fprintf(stderr, "  %s", lines[i % kLines]);
  }
};
Trail g_trail;
const char* g_call = "";

void Trace(const char* what, const std::uint8_t* b, std::size_t n, std::size_t owed) {
  if (!g_trace) return;
  std::fprintf(stderr, "[%zu owed] %s", owed, what);
  for (std::size_t i = 0; i < n && i < 16; ++i) std::fprintf(stderr, " %02X", b[i]);
  std::fprintf(stderr, "\n");
}

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "FINDING in %s: %s\nlast debug lines:\n", g_call, what);
  g_trail.Print();
  std::abort();
}

// The user: one choice of the input a poll of an open message.
class User {
 public:
  explicit User(qfuzz::Bytes choices) : choices_(std::move(choices)) {}
  bool done() const { return at_ >= choices_.size(); }
  std::size_t size() const { return choices_.size(); }
  // False: no answer at this poll.
  bool Answer(std::int32_t* answer) {
    if (done()) {
      *answer = 2;
      return true;
    }
    const std::uint8_t c = choices_[at_++];
    switch (c & 3) {
      case 0: return false;
      case 1: *answer = 1; return true;   // Cancel
      case 2: *answer = 2; return true;   // Resume, go on
      default: *answer = c >> 2; return true;  // OK (0) and the rest
    }
  }

 private:
  qfuzz::Bytes choices_;
  std::size_t at_ = 0;
};

int g_openDialogs = 0;

class Message : public langmon::msgdlg::OpenDialog {
 public:
  Message(User& user, std::shared_ptr<langmon::msgdlg::AnswerCell> cell) : user_(user), cell_(std::move(cell)) {
    ++g_openDialogs;
  }
  ~Message() override { --g_openDialogs; }
  void Poll() override {
    std::int32_t answer = 0;
    if (!answered_ && user_.Answer(&answer)) {
      if (g_trace) std::fprintf(stderr, "answer %d\n", answer);
      answered_ = true;
      cell_->Set(answer);
    }
  }
  bool Close() override { return true; }
  bool Ended() override { return true; }

 private:
  User& user_;
  std::shared_ptr<langmon::msgdlg::AnswerCell> cell_;
  bool answered_ = false;
};

class Screen : public langmon::msgdlg::Presenter {
 public:
  User* user = nullptr;
  bool fails = false;  // no message can be shown
  std::unique_ptr<langmon::msgdlg::OpenDialog> Open(langmon::msgdlg::DialogClass, std::uint32_t, DVDATAREC*,
                                                    std::shared_ptr<langmon::msgdlg::AnswerCell> answer) override {
    if (fails || user == nullptr) return nullptr;
    return std::make_unique<Message>(*user, std::move(answer));
  }
};

// The device and the job around the wait.
class Printer : public langmon::DeviceHost {
 public:
  Printer(qfuzz::Bytes replies, const User& user, std::uint16_t cancelAt, std::uint16_t closeAt,
          std::uint16_t failWriteAt)
      : replies_(std::move(replies)), in_(replies_.data(), replies_.size()), cancelAt_(cancelAt),
        closeAt_(closeAt), failWriteAt_(failWriteAt), readsAtMost_(kReadsAfterTheInput + kReadsPerPoll * user.size()) {}

  // The device broke a rule of the protocol (noise, others' replies, a
  // failed read or write) or the job closed: a reply may stay unread.
  bool loose = false;
  // Query kinds asked and not yet answered, in turn.
  std::deque<std::uint8_t> owed;

  // A read or write that gives up takes the record off-line, and every later
  // one fails at once, as the device library's own do.
  bool WriteOut(DVDATAREC* record, const std::uint8_t* d, std::uint32_t n) override {
    if (record->dwOffline) return false;
    if (failWriteAt_ != 0 && ++writes_ == failWriteAt_) {
      record->dwOffline = 1;
      loose = true;
      return false;
    }
    if (n == 8 && d[0] == 0x1B && d[1] == 0x80 && d[2] >= 1 && d[2] <= 4) owed.push_back(d[2]);
    if (n == 8 && d[0] == 0x1B && d[1] == 0x90) alertDue_ = after_;
    Trace("write", d, n, owed.size());
    return true;
  }

  bool ReadIn(DVDATAREC* record, std::uint8_t* b, std::uint32_t n) override {
    if (n != kBlock) Finding("a read of another size than the device's block");
    if (record->dwOffline) return false;
    std::memset(b, 0, kBlock);
    const bool read = in_.left() > 0 ? Scripted(b) : Ready(b);
    Trace(read ? "read " : "read fails", b, read ? kBlock : 0, owed.size());
    if (!read) record->dwOffline = 1;
    return read;
  }

  void WarnUser(const std::string&) override {}
  bool StopRequested(const DVDATAREC*) override {
    if (closeAt_ == 0 || ++closeCalls_ < closeAt_) return false;
    loose = true;
    return true;
  }
  bool JobCancelled(const DVDATAREC*) override { return cancelAt_ != 0 && ++cancelCalls_ >= cancelAt_; }

 private:
  // A status (or alert, or other reply) with bytes 8, 9, 11, 12, 13.
  static void Reply(std::uint8_t* b, std::uint8_t second, std::uint8_t third, const std::uint8_t* f) {
    b[0] = 0x1B, b[1] = second, b[2] = third;
    b[8] = f[0], b[9] = f[1], b[11] = f[2], b[12] = f[3], b[13] = f[4];
  }
  static void Flow(std::uint8_t* b, std::uint8_t third) { b[0] = 0xAA, b[1] = 0xAA, b[2] = third; }

  // The reply to the oldest query still owed; false when none is.
  bool Answer(std::uint8_t* b, const std::uint8_t* fields) {
    if (owed.empty()) return false;
    Reply(b, 0x81, owed.front(), fields);
    owed.pop_front();
    return true;
  }

  bool Scripted(std::uint8_t* b) {
    const std::uint8_t op = in_.U8();
    std::uint8_t f[5];
    for (std::uint8_t& v : f) v = in_.U8();
    switch (op & 15) {
      case 0: case 1: case 2: Flow(b, 0xAA); break;
      case 3: Flow(b, 0xCC); break;
      case 4: case 5: case 6: case 7:
        if (!Answer(b, f)) Flow(b, 0xAA);
        break;
      case 8: case 9: case 10: Reply(b, 0x91, 0x02, f); break;
      case 11: {  // an 8-byte flow packet, then a reply or an alert
        std::uint8_t inner[kBlock] = {};
        if (!Answer(inner, f)) Reply(inner, 0x91, 0x02, f);
        Flow(b, 0xAA);
        std::memcpy(b + 8, inner, kBlock - 8);
        break;
      }
      case 12:  // a reply to someone else's query
        Reply(b, 0x81, static_cast<std::uint8_t>(op >> 4 & 1 ? 0x04 : 0x03), f);
        loose = true;
        break;
      case 13:  // another escape packet
        Reply(b, static_cast<std::uint8_t>(op >> 4 | 0xC0), 0x02, f);
        loose = true;
        break;
      case 14: {  // any bytes
        const qfuzz::Bytes raw = in_.Take(kBlock);
        if (!raw.empty()) std::memcpy(b, raw.data(), raw.size());
        loose = true;
        break;
      }
      default:
        loose = true;
        return false;
    }
    return true;
  }

  // The printer ready, once the input's replies are used up.
  bool Ready(std::uint8_t* b) {
    if (!after_) after_ = alertDue_ = true;
    if (++readsAfter_ > readsAtMost_) Finding("the wait reads on with the printer ready and the user answering");
    static const std::uint8_t kReady[5] = {0x01, 0x00, 0x42, 0x00, 0x00};
    if (alertDue_) {
      alertDue_ = false;
      Reply(b, 0x91, 0x02, kReady);
    } else if (!Answer(b, kReady)) {
      Flow(b, 0xAA);
    }
    return true;
  }

  qfuzz::Bytes replies_;
  qfuzz::Input in_;
  const std::uint16_t cancelAt_, closeAt_, failWriteAt_;
  const std::size_t readsAtMost_;
  std::uint32_t cancelCalls_ = 0, closeCalls_ = 0, writes_ = 0;
  bool after_ = false, alertDue_ = false;
  std::size_t readsAfter_ = 0;
};

Screen g_screen;

bool IsStopMessage(std::uint32_t status) {
  return status == 0x40000 || status == 0x50000 || status == 0x70000 || status == 0x90000;
}

// What the input asks for, in its first byte.
enum Call : std::uint8_t {
  kProcessPrinterStatus,
  kReadyAfterLoad,
  kReadyAfterEject,
  kDoorClosed,
  kCheckCartridge,
  kHandleAlert,
  kStartJob,
  kCartChange,
  kCallCount
};
constexpr const char* kCallNames[kCallCount] = {"ProcessPrinterStatus", "WaitPrinterReady after a load",
                                                "WaitPrinterReady after an eject", "ReadStatusDoorClosed",
                                                "CheckCartridge", "HandleAlert", "QVP_StartJob",
                                                "QueryCartChange"};

// Runs the call; its result (true: the job goes on).
bool Run(Call call, DVDATAREC* record, std::uint8_t* status, Printer& printer) {
  using namespace langmon::proto;
  switch (call) {
    case kProcessPrinterStatus: return ProcessPrinterStatus(record, printer);
    case kReadyAfterLoad: return WaitPrinterReady(record, printer, ReadyAfter::kOther);
    case kReadyAfterEject: return WaitPrinterReady(record, printer, ReadyAfter::kEject);
    case kDoorClosed: {
      bool handled = true;
      const bool ok = ReadStatusDoorClosed(record, status, &handled, "Fuzz", printer);
      if (ok && (status[8] & 0x02)) Finding("the door's wait ended with the door open");
      return ok;
    }
    case kCheckCartridge: return CheckCartridge(record, printer);
    case kHandleAlert: {
      std::uint32_t discarded = 0;
      return HandleAlert(record, status, &discarded, printer);
    }
    case kStartJob: return QVP_StartJob(record, printer);
    case kCartChange: {
      bool left = false, right = false;
      return QueryCartChange(record, &left, &right, printer);
    }
    default: return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool setUp = (clk::UseVirtualTime(true), langmon::msgdlg::InstallWindows(&g_screen),
                             dbg::SetSink([](const char* line) { g_trail.Add(line); }), true);
  (void)setUp;
  qfuzz::Input in(data, size);
  // The call, the library's kind, the idle watch, no messages at all, the
  // model (values in the device or not).
  const std::uint8_t what = in.U8();
  const Call call = static_cast<Call>((what & 7) % kCallCount);
  const bool statusMonitor = (what & 0x08) != 0, idle = (what & 0x10) != 0;
  const std::uint16_t cancelAt = in.U16(), closeAt = in.U16(), failWriteAt = in.U16();
  // HandleAlert's alert: bytes 8, 9, 11, 12, 13.
  std::uint8_t status[kBlock] = {0x1B, 0x91, 0x02};
  status[8] = in.U8(), status[9] = in.U8(), status[11] = in.U8(), status[12] = in.U8(), status[13] = in.U8();
  User user(in.Chunk());
  Printer printer(in.Rest(), user, cancelAt, closeAt, failWriteAt);

  langmon::SetUpLibrary(statusMonitor ? langmon::kStatusMonitorLibrary : langmon::kMonitorLibrary);
  g_screen.user = &user;
  g_screen.fails = (what & 0x20) != 0;
  g_call = kCallNames[call];
  g_trail.next = 0;
  PageInfo info = {};
  info.dwStatus = 0x10000;
  DVDATAREC record = {};
  record.wTransport = dvrec::PT_DEVICE;
  record.wModel = (what & 0x40) ? 0x41 : 0x40;
  record.pPageInfo = &info;
  bool ok = false;
  if (idle) {
    const langmon::proto::IdleWatch watch;
    ok = Run(call, &record, status, printer);
  } else {
    ok = Run(call, &record, status, printer);
  }
  g_screen.user = nullptr;

  if (g_openDialogs != 0) Finding("a message left open");
  if (!printer.loose && !record.dwOffline && !printer.owed.empty()) Finding("a reply asked for and left unread");
  const bool endsTheJob = call == kReadyAfterLoad || call == kReadyAfterEject || call == kHandleAlert;
  if (endsTheJob && !ok && !record.dwDeviceAbort) Finding("the job ended without the record's device abort");
  if (call != kDoorClosed && call != kCartChange && ok && !record.dwDeviceAbort && IsStopMessage(info.dwStatus))
    Finding("the job goes on with a stop's message published");
  return 0;
}

void qfuzz::WriteSeeds(qfuzz::Seeds& seeds) {
  using qfuzz::Bytes;
  // One read of the script: op, then bytes 8, 9, 11, 12, 13.
  auto read = [](Bytes* out, std::uint8_t op, std::uint8_t b8 = 0, std::uint8_t b9 = 0, std::uint8_t b11 = 0x42) {
    for (std::uint8_t v : {op, b8, b9, b11, std::uint8_t{0}, std::uint8_t{0}}) qfuzz::PutU8(out, v);
  };
  constexpr std::uint8_t kFlow = 0, kReply = 4, kAlert = 8, kPrefixed = 11;
  // call, cancel at, close at, write fails at, the alert; the user's polls;
  // the device's reads
  struct Seed {
    std::uint8_t what;
    std::uint16_t cancelAt;
    std::uint8_t alert8;
    Bytes user;
    std::vector<std::array<std::uint8_t, 3>> reads;  // op, byte 8, byte 9
  };
  const Seed list[] = {
      // The job's start: paper out, Resume after two polls, then ready.
      {kProcessPrinterStatus, 0, 0, {0, 0, 2}, {{kReply, 0x04, 0}, {kFlow, 0, 0}, {kReply, 0x04, 0}, {kFlow, 0, 0},
                                                 {kFlow, 0, 0}, {kReply, 0x01, 0}}},
      // The door open then the paper out at the start, put right unasked.
      {kProcessPrinterStatus, 0, 0, {0, 0, 0, 0}, {{kReply, 0x06, 0}, {kFlow, 0, 0}, {kReply, 0x04, 0},
                                                    {kFlow, 0, 0}, {kReply, 0x01, 0}, {kReply, 0x01, 0}}},
      // The ready check after an eject: a jam, the printer's own Cancel.
      {kReadyAfterEject, 0, 0, {0, 0, 0}, {{kReply, 0x08, 0}, {kFlow, 0, 0}, {kReply, 0x08, 0x80}}},
      // The ready check: paper out, the job's cancel at its second look.
      {kReadyAfterLoad, 2, 0, {}, {{kReply, 0x04, 0}, {kFlow, 0, 0}, {kReply, 0x04, 0}, {kFlow, 0, 0}}},
      // An alert's jam, a reply on its way discarded, Resume, ready by alert.
      {kHandleAlert, 0, 0x08, {0, 2}, {{kFlow, 0, 0}, {kReply, 0x08, 0}, {kAlert, 0x01, 0}}},
      // The door's wait: OK while the door stays open, a prefixed reply.
      {kDoorClosed, 0, 0, {3, 0, 0}, {{kReply, 0x02, 0}, {kFlow, 0, 0}, {kPrefixed, 0x02, 0}, {kReply, 0x00, 0}}},
      // The start of a job in the status monitor's kind: cartridges, then
      // a wrong size ended by the printer's alert.
      {kStartJob | 0x08, 0, 0, {0}, {{kReply, 0x01, 0}, {kReply, 0x40, 0}, {kAlert, 0x01, 0}, {kReply, 0x01, 0}}},
  };
  for (const Seed& s : list) {
    Bytes out;
    qfuzz::PutU8(&out, s.what);
    qfuzz::PutU16(&out, s.cancelAt);
    qfuzz::PutU16(&out, 0);
    qfuzz::PutU16(&out, 0);
    for (std::uint8_t v : {s.alert8, std::uint8_t{0}, std::uint8_t{0x42}, std::uint8_t{0}, std::uint8_t{0}})
      qfuzz::PutU8(&out, v);
    qfuzz::PutChunk(&out, s.user);
    for (const auto& r : s.reads) read(&out, r[0], r[1], r[2]);
    seeds.Add(out);
  }
}
