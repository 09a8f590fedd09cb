// Job-start checks and the status checks of maintenance and the dialogs.
#include "printer/devlib/core/job_checks.h"

#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/device_values.h"
#include "printer/devlib/core/library_options.h"
#include "printer/devlib/core/message_ids.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/core/stand_alone_flags.h"
#include "printer/devlib/core/status_protocol.h"
#include "printer/devlib/core/stop_wait.h"
#include "shared/clock.h"
#include "shared/cport.h"
#include "shared/debug_print.h"

namespace langmon::proto {
namespace {

using namespace status;

constexpr std::uint32_t kNoTimeOut = 0xFFFFFFFFu;
constexpr std::uint32_t kScannerBusyMs = 5000;

// Warnings-shown bits of the record (once per document).
constexpr std::uint8_t kShownBlackLow = 0x1;
constexpr std::uint8_t kShownColourLow = 0x2;
constexpr std::uint8_t kShownInkOut = 0x4;
constexpr std::uint8_t kShownCartFault = 0x8;
constexpr std::uint8_t kShownPrinterError = 0x10;

constexpr const char* kUnsupportedText = "This type of cartridge is not supported\n";
constexpr const char* kSwathErrorText = "The swath data sent to device can not be printed\n";

// The checks that test this flag report success without asking the device for a status.
bool Write2Prn(const DVDATAREC* record) { return (record->wTransport & dvrec::PT_PRNFILE) != 0; }

bool UsbTest(const DVDATAREC* record) {
  return record->pPort != nullptr && (record->pPort->dwFlags & cport::PH_USBTEST) != 0;
}

std::int32_t Ask(std::uint32_t msgId, DVDATAREC* record, DeviceHost& host) {
  return Alerts().waitForDialog(msgId, record, kNoTimeOut, host);
}

// How each kind of the library shows what stops the printer's work: the
// monitor once per document (the record's warnings-shown bits), the status
// monitor once while the condition lasts (its stand-alone flags, cleared
// when the condition is gone); the status monitor weighs printer errors
// before unprintable swath data and shows an unsupported cartridge as a
// dialog rather than a message box.
struct AbortRules {
  // Selects where ShownOnce keeps its marks: true for dwStandAloneFlags, which Gone clears, false
  // for bWarnShown, which it leaves set.
  bool whileItLasts;
  bool errorsBeforeSwath;
  bool unsupportedDialog;
};

AbortRules RulesOf(const LibraryOptions& library) {
  const bool statusMonitor = library.kind == LibraryKind::kStatusMonitor;
  return {library.standAloneFlags, statusMonitor, library.dialogs == DialogSet::kStatusMonitor};
}

// The record's once-bits of each condition, in the kind's own word.
enum class Shown { kCartFault, kPrinterError, kUnsupported };

class ShownOnce {
 public:
  ShownOnce(DVDATAREC* record, const AbortRules& rules) : record_(record), rules_(rules) {}
  // True when the condition's dialog is due now (and marks it shown). The
  // status monitor marks it even where nothing is shown.
  bool Due(Shown which, bool show) {
    // The mark is set even when `show` is false, so a check that is not interactive uses up the
    // dialog: a later interactive one stays silent until Gone clears the bit.
    if (rules_.whileItLasts) {
      const std::uint32_t bit = SmBit(which);
      const bool first = !(record_->dwStandAloneFlags & bit);
      record_->dwStandAloneFlags |= bit;
      return first && show;
    }
    const std::uint8_t bit = DocumentBit(which);
    // Here a check that is not interactive leaves no mark, so the next interactive one still shows
    // the dialog.
    if (!show || (record_->bWarnShown & bit)) return false;
    record_->bWarnShown |= bit;
    return true;
  }
  // Shown already (the status monitor's kind only keeps this apart).
  bool Marked(Shown which) const { return rules_.whileItLasts && (record_->dwStandAloneFlags & SmBit(which)); }
  // The condition is gone.
  void Gone(Shown which) {
    if (rules_.whileItLasts) record_->dwStandAloneFlags &= ~SmBit(which);
  }

 private:
  static std::uint32_t SmBit(Shown which) {
    switch (which) {
      case Shown::kCartFault: return sm::shown::kCartFault;
      case Shown::kPrinterError: return sm::shown::kPrinterError;
      case Shown::kUnsupported: return sm::shown::kUnsupportedPhoto;
    }
    return 0;
  }
  static std::uint8_t DocumentBit(Shown which) {
    // An unsupported cartridge has no bit in this word; with 0, Due would be true at every
    // interactive call.
    return which == Shown::kCartFault ? kShownCartFault : which == Shown::kPrinterError ? kShownPrinterError : 0;
  }

  DVDATAREC* record_;
  // Held by reference, so the rules must outlive this object; CheckAbortStatus declares them
  // first.
  const AbortRules& rules_;
};

// One printer error: published always, shown once.
bool PrinterError(DVDATAREC* record, ShownOnce& once, std::uint32_t kind, std::uint8_t code, bool interactive,
                  DeviceHost& host) {
  // The error string is updated even when no dialog is due. The kind and code go into the record
  // before Ask, so they are in place when the dialog is shown. In the status monitor, kinds other
  // than 1 leave the previous bErrorCode alone. The result is false in every case, so that callers
  // can return it directly.
  UpdateErrorString(record, msgid::kPrinterError);
  if (once.Due(Shown::kPrinterError, interactive)) {
    record->dwErrorKind = kind;
    if (kind == 1 || !StatusMonitorKind()) record->bErrorCode = code;
    Ask(msgid::kPrinterError, record, host);
  }
  return false;
}

// The id of the cartridge fault dialog for a status.
std::uint32_t FaultDialog(const std::uint8_t* s) {
  // Meant for a status with at least one fault: without a left fault the answer is kRightFault,
  // whatever the right one says.
  if (LeftFault(s) && RightFault(s)) return msgid::kBothFault;
  return LeftFault(s) ? msgid::kLeftFault : msgid::kRightFault;
}

// The wizard when both cartridges are faulty: take one out at a time.
bool BothFaultyWizard(DVDATAREC* record, DeviceHost& host) {
  // Every way out of the wizard returns false: even when the user follows it to the end, the check
  // that started it fails.
  if (Ask(msgid::kWizardStart, record, host) == msgid::kStop) return false;
  if (Ask(msgid::kWizardBlackOut, record, host) == msgid::kStop) return false;
  std::uint8_t s[reply::kReplyBytes];
  bool alertHandled = true;
  if (!ReadStatusCoverClosed(record, s, &alertHandled, host)) {
    dbg::DebugPrint("ShowPenFaultDialog: GetStatus fail\n");
    return false;
  }
  // Without a left fault in the new status the colour step is skipped, and FaultDialog below names
  // the right cartridge. With one, the status is read again after the step, so the last dialog
  // follows the latest reading.
  if (LeftFault(s)) {
    if (Ask(msgid::kWizardColourOut, record, host) == msgid::kStop) return false;
    if (!ReadStatusCoverClosed(record, s, &alertHandled, host)) {
      dbg::DebugPrint("ShowPenFaultDialog: GetStatus fail\n");
      return false;
    }
  }
  Ask(FaultDialog(s), record, host);
  return false;
}

// A status read in which every alert was handled; `function` names the
// debug lines of a failure.
bool StatusAllHandled(DVDATAREC* record, std::uint8_t* s, const char* function, DeviceHost& host) {
  bool alertHandled = true;
  if (!GetStatus(record, s, reply::kReplyBytes, &alertHandled, host)) {
    dbg::DebugPrint("%s: GetStatus fail\n", function);
    return false;
  }
  // GetStatus can succeed although an alert was not handled; that counts as a failure here, so
  // callers need not look at the flag.
  if (!alertHandled) {
    dbg::DebugPrint("%s: Fail due to alert\n", function);
    return false;
  }
  return true;
}

}  // namespace

// The cartridge check comes before the printer status, and either failing ends the start before
// any alignment is read. The record gets its alignment only when everything before it has
// succeeded.
bool QVP_StartJob(DVDATAREC* record, DeviceHost& host) {
  if (Write2Prn(record)) {
    dbg::DebugPrint("QVP_StartJob: PT_PRNFILE flag found\n");
  } else if (!CheckCartridge(record, host)) {
    dbg::DebugPrint("QVP_StartJob: CheckCartridge fail\n");
    return false;
  } else if (!ProcessPrinterStatus(record, host)) {
    dbg::DebugPrint("QVP_StartJob: ProcessPrinterStatus fail\n");
    return false;
  }
  // Starting from the defaults gives the record usable values when LoadAlignment writes nothing;
  // its result is not looked at.
  dvrec::AlignValues v = dvrec::kDefaultAlign;
  if (values::AlignmentInDevice(record)) {
    if (!MFP_QueryAlignment(record, &v, host)) {
      dbg::DebugPrint("QVP_StartJob: MFP_QueryAlignment fail\n");
      return false;
    }
    // A failed store costs only a debug line: the values from the device are still used for this
    // job.
    if (!host.StoreAlignment(record, v)) dbg::DebugPrint("QVP_StartJob: OpenPrinter fail\n");
  } else {
    host.LoadAlignment(record, &v);
  }
  dvrec::SetAlignment(*record, v);
  return true;
}

bool CheckCartridge(DVDATAREC* record, DeviceHost& host) {
  // A port with PH_USBTEST passes without a status read, so the record's cartridge types stay as
  // they were.
  if (UsbTest(record)) return true;
  std::uint8_t s[reply::kReplyBytes];
  bool alertHandled = true;
  if (!ReadStatusDoorClosed(record, s, &alertHandled, "CheckCartridge", host)) {
    dbg::DebugPrint("CheckCartridge: GetStatus fail\n");
    return false;
  }
  if (s[kFaults] & kUnsupported) {
    dbg::DebugPrint("CheckCartridge: Non-supported cartridge installed\n");
    host.WarnUser(kUnsupportedText);
    return false;
  }
  // The answer only decides whether the second dialog follows: the check fails either way, and the
  // job does not wait here for a cartridge to be put in.
  if (s[kCartridges] == 0) {
    dbg::DebugPrint("CheckCartridge: No cartridge installed\n");
    if (Ask(msgid::kNoCartridge, record, host) == msgid::kGoOn) Ask(msgid::kWaitCartridge, record, host);
    return false;
  }
  // Faults are dealt with before StatusSeen and the cartridge types, so neither is updated from a
  // status with a faulty cartridge.
  if (!ShowPenFaultDialog(record, s, host)) {
    dbg::DebugPrint("CheckCartridge: CheckPenFault fail\n");
    return false;
  }
  host.StatusSeen(s);
  const CartTypes types = GetCartType(s);
  record->bLeftCart = types.left;
  record->bRightCart = types.right;
  // The result is ignored: dot counters that cannot be updated do not stop the job.
  if (values::DotCountInDevice(record)) UpdateDotCountToReg(record, host);
  // An empty cartridge ends the check before the low-ink question is asked. CheckInkLow fails only
  // when the user answers kStop.
  if (!CheckInkOut(record, s, host) || !CheckInkLow(record, s, host)) {
    dbg::DebugPrint("CheckCartridge: CheckInkOut fail\n");
    return false;
  }
  return true;
}

// True only when neither cartridge is faulty. The dialog's answer is not used, since a fault fails
// the check in any case.
bool ShowPenFaultDialog(DVDATAREC* record, const std::uint8_t* s, DeviceHost& host) {
  const bool left = LeftFault(s), right = RightFault(s);
  if (left && right) return BothFaultyWizard(record, host);
  if (!left && !right) return true;
  Ask(FaultDialog(s), record, host);
  return false;
}

bool CheckInkOut(DVDATAREC* record, const std::uint8_t* s, DeviceHost& host) {
  const bool colour = s[kInk] & kLeftOut, black = s[kInk] & kRightOut;
  if (!colour && !black) return true;
  // The mark limits only the dialogs. Later calls with the ink still out return false without
  // asking again.
  if (!(record->bWarnShown & kShownInkOut)) {
    record->bWarnShown |= kShownInkOut;
    const std::uint32_t id = colour && black ? msgid::kBothOut : colour ? msgid::kColourOut : msgid::kBlackOut;
    if (Ask(id, record, host) == msgid::kGoOn) Ask(msgid::kWaitInk, record, host);
  }
  return false;
}

bool CheckInkLow(DVDATAREC* record, const std::uint8_t* s, DeviceHost& host) {
  const bool colour = s[kInk] & kLeftLow, black = s[kInk] & kRightLow;
  std::uint32_t id = 0;
  std::uint8_t bits = 0;
  if (colour && black) id = msgid::kBothLow, bits = kShownBlackLow | kShownColourLow;
  else if (colour) id = msgid::kColourLow, bits = kShownColourLow;
  else if (black) id = msgid::kBlackLow, bits = kShownBlackLow;
  // Both bits must be set to keep the double warning quiet. If only colour was shown before (0x2)
  // and black is now low too, 0x2 is not 0x3 and kBothLow is shown. After that, neither single
  // warning appears.
  if (id == 0 || (record->bWarnShown & bits) == bits) return true;
  // Marked before the question is asked, so a later call with the same ink low returns true even
  // if the answer was kStop.
  record->bWarnShown |= bits;
  return Ask(id, record, host) != msgid::kStop;
}

bool ProcessPrinterStatus(DVDATAREC* record, DeviceHost& host) {
  if (Write2Prn(record)) {
    dbg::DebugPrint("ProcessPrinterStatus: PT_PRNFILE flag found\n");
    return true;
  }
  // Each round judges a fresh status. The loop goes round again for a busy scanner or after a stop
  // that is over or has given way to another; everything else returns.
  for (;;) {
    std::uint8_t s[reply::kReplyBytes];
    if (!StatusAllHandled(record, s, "ProcessPrinterStatus", host)) return false;
    // Both 0 and kScannerIdle count as free. The rounds are not limited: a scanner that stays busy
    // holds the caller here until a status read fails.
    if (s[kScan] != 0 && s[kScan] != kScannerIdle) {
      clk::Sleep(kScannerBusyMs);
      continue;
    }
    // Ready is tested before the stops and faults, so a ready printer passes even with fault bits
    // set; in QVP_StartJob, CheckCartridge has looked at the cartridges by then.
    if (s[kState] & kReady) return true;
    // The door first, then what stops the paper.
    const DeviceStop* stop = (s[kState] & kCoverOpen) ? &DoorStop() : StopOf(s);
    // While the printer is cancelling, a stop is not waited out, so nobody is asked about a job
    // that is ending. Control falls to CheckAbortStatus, which returns false for kCancelling.
    if (stop != nullptr && !(s[kFaults] & kCancelling)) {
      std::uint32_t discarded = 0;
      const StopEnd end = WaitOutStop(record, *stop, Reports::kAsked, s, &discarded, "ProcessPrinterStatus", host);
      if (Over(end) || end == StopEnd::kOtherStop) continue;
      if (end != StopEnd::kLost) dbg::DebugPrint("ProcessPrinterStatus: %s flag found\n", stop->mask);
      return false;
    }
    // The printer cancelling (its own Cancel pressed): the job ends so.
    if (s[kFaults] & kCancelling) UpdateErrorString(record, msgid::kCancelling);
    // Not ready, but with no stop and no abort condition, counts as good enough to go on.
    if (CheckAbortStatus(record, s, true, host)) return true;
    dbg::DebugPrint("ProcessPrinterStatus: CheckAbortStatus fail\n");
    return false;
  }
}

// The conditions are tested in a fixed order and the first one found decides. Gone is reached only
// once a condition's own tests have passed, so an earlier condition leaves the marks of the later
// ones as they are: during a cartridge fault, a printer error already shown stays marked.
// `interactive` controls only what the user sees, not the result.
bool CheckAbortStatus(DVDATAREC* record, const std::uint8_t* s, bool interactive, DeviceHost& host) {
  const AbortRules rules = RulesOf(Library());
  ShownOnce once(record, rules);
  if (s[kFaults] & kCancelling) return false;
  if (LeftFault(s) || RightFault(s)) {
    // In the kind that keeps marks while a condition lasts, a fault already marked ends here
    // without touching the error string. In the other kind Marked is false, and a repeated fault
    // updates the string through the else branch below.
    if (once.Marked(Shown::kCartFault)) return false;
    if (once.Due(Shown::kCartFault, interactive)) ShowPenFaultDialog(record, s, host);
    else UpdateErrorString(record, FaultDialog(s));
    return false;
  }
  once.Gone(Shown::kCartFault);
  // With both bits set, kError2 is reported and the error code in the status is not used.
  if (s[kState] & kError2) return PrinterError(record, once, 2, 0, interactive, host);
  if (s[kState] & kCodedError) return PrinterError(record, once, 1, s[kErrorCode], interactive, host);
  const bool swathError = (s[kState] & kSwathError) != 0;
  // Without errorsBeforeSwath the swath error hides kError4 and kError8. With it, those two are
  // reported first and the swath error waits for the second test below.
  if (swathError && !rules.errorsBeforeSwath) {
    if (interactive) host.WarnUser(kSwathErrorText);
    return false;
  }
  if (s[kFaults] & kError4) return PrinterError(record, once, 4, 0, interactive, host);
  if (s[kFaults] & kError8) return PrinterError(record, once, 8, 0, interactive, host);
  // Reached only with all four printer error bits clear, so the next printer error is shown anew
  // where marks are cleared.
  once.Gone(Shown::kPrinterError);
  if (swathError) {
    if (interactive) host.WarnUser(kSwathErrorText);
    return false;
  }
  if (s[kFaults] & kUnsupported) {
    // The message box has no once-mark and appears at each interactive check; only the dialog form
    // goes through Due.
    if (!rules.unsupportedDialog) {
      if (interactive) host.WarnUser(kUnsupportedText);
    } else if (once.Due(Shown::kUnsupported, interactive)) {
      Ask(msgid::kUnsupportedPhoto, record, host);
    }
    return false;
  }
  once.Gone(Shown::kUnsupported);
  return true;
}

bool QueryPrintHeadID(DVDATAREC* record, CartTypes* types, DeviceHost& host) {
  // Success here leaves `types` untouched, so a caller must set it beforehand, as ReadCartTypes
  // does.
  if (Write2Prn(record)) return true;
  std::uint8_t s[reply::kReplyBytes];
  bool alertHandled = true;
  if (!ReadStatusCoverClosed(record, s, &alertHandled, host)) {
    dbg::DebugPrint("QueryPrintHeadID: GetStatus fail\n");
    return false;
  }
  *types = GetCartType(s);
  return true;
}

bool QueryCartChange(DVDATAREC* record, bool* leftNew, bool* rightNew, DeviceHost& host) {
  *leftNew = *rightNew = false;
  if (Write2Prn(record)) {
    dbg::DebugPrint("QueryCartChange: Write2Prn, skip this function\n");
    return true;
  }
  std::uint8_t s[reply::kReplyBytes];
  bool alertHandled = true;
  // Both outputs are already false at this point, so a failed read never leaves an old answer with
  // the caller. Below, a new cartridge counts only when it is also present and its fault bit is
  // clear.
  if (!ReadStatusDoorClosed(record, s, &alertHandled, "QueryCartChange", host)) {
    dbg::DebugPrint("QueryCartChange: GetStatus fail\n");
    return false;
  }
  *leftNew = (s[kInk] & kLeftNew) && LeftPresent(s) && !(s[kFaults] & kLeftFault);
  *rightNew = (s[kInk] & kRightNew) && RightPresent(s) && !(s[kFaults] & kRightFault);
  return true;
}

// Each false return sets dwDeviceAbort. Stops are waited out one after another, and `printAgain`
// remembers whether one of them lost the page.
bool WaitPrinterReady(DVDATAREC* record, DeviceHost& host, ReadyAfter after) {
  if (Write2Prn(record)) return true;
  bool printAgain = false;
  for (;;) {
    std::uint8_t s[reply::kReplyBytes];
    if (!StatusAllHandled(record, s, "WaitPrinterReady", host)) {
      record->dwDeviceAbort = 1;
      return false;
    }
    if (s[kState] & kReady) {
      // The repeat is requested once, when the printer is ready, however many stops came before.
      if (printAgain) PrintPageAgain(record);
      return true;
    }
    // The user cancelled at the printer: nothing to ask.
    if (s[kFaults] & kCancelling) {
      UpdateErrorString(record, msgid::kCancelling);
      record->dwDeviceAbort = 1;
      return false;
    }
    const DeviceStop* stop = StopOf(s);
    if (stop == nullptr) {
      if (CheckAbortStatus(record, s, true, host)) return true;
      record->dwDeviceAbort = 1;
      return false;
    }
    std::uint32_t discarded = 0;
    const StopEnd end = WaitOutStop(record, *stop, Reports::kAsked, s, &discarded, "WaitPrinterReady", host);
    // kOtherStop is not a failure: the stop that ended may still have lost the page, so control
    // goes on to `printAgain`, and the next round reads the status and handles the new stop.
    if (!Over(end) && end != StopEnd::kOtherStop) {
      record->dwDeviceAbort = 1;
      return false;
    }
    // Only a sheet the printer fed again at the user's Resume still holds
    // the page.
    printAgain = printAgain || LosesThePage(*stop, after == ReadyAfter::kEject || end != StopEnd::kResumed);
  }
}

namespace {

// The cartridge types of the record from the device (type 10: refused).
bool ReadCartTypes(DVDATAREC* record, DeviceHost& host) {
  // Preset from the record, because QueryPrintHeadID can succeed without writing them.
  status::CartTypes types = {record->bLeftCart, record->bRightCart};
  if (!QueryPrintHeadID(record, &types, host)) return false;
  // Stored before the test for a faulty type, so after a false return the record still holds what
  // the device reported.
  record->bLeftCart = types.left;
  record->bRightCart = types.right;
  return types.left != status::kCartFaulty && types.right != status::kCartFaulty;
}

bool SendAlignmentPacket(DVDATAREC* record, const cmdpkt::CommandPacket& packet, DeviceHost& host) {
  return host.WriteOut(record, packet.bytes, sizeof packet.bytes);
}

}  // namespace

// The cartridge types are read again first, because the right one decides the packet's form: a
// photo cartridge has its own command and adds 8 to A. An A of 8 is sent as 16 with a photo
// cartridge and as 8 otherwise.
bool MFP_SetAlignment(DVDATAREC* record, const dvrec::AlignValues& values, DeviceHost& host) {
  if (record->wTransport & dvrec::PT_PRNFILE) return true;
  if (!ReadCartTypes(record, host)) return false;
  if (!SendAlignmentPacket(record, values::AlignmentPacket(values, status::IsPhotoCart(record->bRightCart)), host)) {
    dbg::DebugPrint("MFP_SetAlignment: WriteOut fail\n");
    return false;
  }
  return true;
}

// Sends the device its own alignment values back. Bytes 8 to 11 of the reply are bytes 2 to 5 of
// the packet, so they are copied raw, without decoding, range checks or defaults. Nothing is
// written when the query fails or a cartridge is faulty.
bool MFP_ResetAlignment(DVDATAREC* record, DeviceHost& host) {
  if (record->wTransport & dvrec::PT_PRNFILE) return true;
  std::uint8_t block[reply::kReplyBytes];
  if (!RunQuery(record, Query{"MFP_ResetAlignment", reply::kAlignment, false, false}, block, host).ok) {
    if (record->dwOffline) dbg::DebugPrint("MFP_ResetAlignment: bOffline is TRUE\n");
    return false;
  }
  if (!ReadCartTypes(record, host)) {
    dbg::DebugPrint("MFP_ResetAlignment: Invalid cartridge\n");
    return false;
  }
  const bool photo = status::IsPhotoCart(record->bRightCart);
  const cmdpkt::CommandPacket packet = cmdpkt::MakePacket(photo ? cmdpkt::CMD_ALIGN_PHOTO : cmdpkt::CMD_ALIGN,
                                                          block[8], block[9], block[10], block[11]);
  if (!SendAlignmentPacket(record, packet, host)) {
    dbg::DebugPrint("MFP_ResetAlignment: WriteOut fail\n");
    return false;
  }
  return true;
}

// The result is true in every case: a reset that fails shows only in the debug lines, and callers
// cannot tell it from a success.
bool ResetAlignment(DVDATAREC* record, DeviceHost& host) {
  if (values::AlignmentInDevice(record)) MFP_ResetAlignment(record, host);
  else dbg::DebugPrint("ResetAlignment: Only support device with NVRAM\n");
  return true;
}

}  // namespace langmon::proto
