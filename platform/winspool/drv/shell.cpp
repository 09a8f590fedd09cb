// Handles, the module lock, local names and the record packer of the
// stand-in winspool.drv.
#include "platform/winspool/drv/shell.h"

#include <cstddef>
#include <set>

#include "shared/module_lock.h"

namespace qspool {
namespace {

// Keeps the table of open handles, guards it with one lock, and converts text and DEVMODEs between
// wide and ANSI for the record packer. The assertions stop the build if the program's own
// constants drift from the Windows headers, since the two are used interchangeably. A handle is
// the address of its Handle record and counts only while it is in the table. Packer builds on the
// conversions and measures and writes through the same code, so both passes give the same layout.
static_assert(err::kFileNotFound == ERROR_FILE_NOT_FOUND && err::kAccessDenied == ERROR_ACCESS_DENIED &&
              err::kInvalidHandle == ERROR_INVALID_HANDLE && err::kWriteFault == ERROR_WRITE_FAULT &&
              err::kNotSupported == ERROR_NOT_SUPPORTED && err::kPrintCancelled == ERROR_PRINT_CANCELLED &&
              err::kInvalidParameter == ERROR_INVALID_PARAMETER &&
              err::kInsufficientBuffer == ERROR_INSUFFICIENT_BUFFER && err::kInvalidLevel == ERROR_INVALID_LEVEL &&
              err::kMoreData == ERROR_MORE_DATA && err::kFileCorrupt == ERROR_FILE_CORRUPT &&
              err::kRpcServerUnavailable == RPC_S_SERVER_UNAVAILABLE &&
              err::kRpcNullRefPointer == RPC_X_NULL_REF_POINTER &&
              err::kInvalidUserBuffer == ERROR_INVALID_USER_BUFFER &&
              err::kUnknownPrinterDriver == ERROR_UNKNOWN_PRINTER_DRIVER &&
              err::kInvalidPrinterName == ERROR_INVALID_PRINTER_NAME &&
              err::kPrinterAlreadyExists == ERROR_PRINTER_ALREADY_EXISTS &&
              err::kInvalidPrinterCommand == ERROR_INVALID_PRINTER_COMMAND &&
              err::kInvalidDatatype == ERROR_INVALID_DATATYPE &&
              err::kInvalidEnvironment == ERROR_INVALID_ENVIRONMENT &&
              err::kInvalidPrinterState == ERROR_INVALID_PRINTER_STATE &&
              err::kSplNoStartDoc == ERROR_SPL_NO_STARTDOC,
              "error codes");
static_assert(job::kDeleting == JOB_STATUS_DELETING && job::kSpooling == JOB_STATUS_SPOOLING &&
              job::kPrinting == JOB_STATUS_PRINTING && job::kPrinted == JOB_STATUS_PRINTED &&
              job::kPaused == JOB_STATUS_PAUSED && job::kComplete == JOB_STATUS_COMPLETE &&
              job::kRestart == JOB_STATUS_RESTART && job::kControlDelete == JOB_CONTROL_DELETE &&
              job::kControlLastPageEjected == JOB_CONTROL_LAST_PAGE_EJECTED &&
              job::kControlSentToPrinter == JOB_CONTROL_SENT_TO_PRINTER,
              "job bits");
static_assert(printer::kStatusPaused == PRINTER_STATUS_PAUSED &&
              printer::kAttrKeepPrintedJobs == PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS &&
              printer::kAttrLocal == PRINTER_ATTRIBUTE_LOCAL && printer::kControlPurge == PRINTER_CONTROL_PURGE &&
              printer::kControlSetStatus == PRINTER_CONTROL_SET_STATUS,
              "printer bits");
static_assert(regtype::kSz == REG_SZ && regtype::kMultiSz == REG_MULTI_SZ && regtype::kDword == REG_DWORD,
              "value types");
// ReadDevmodeW checks a real DEVMODEW against the dm:: sizes, so these must describe the same
// layout.
static_assert(offsetof(DEVMODEW, dmSpecVersion) == dm::kSpecVersion && offsetof(DEVMODEW, dmSize) == dm::kSize &&
              offsetof(DEVMODEW, dmDriverExtra) == dm::kDriverExtra && offsetof(DEVMODEW, dmFields) == dm::kFields &&
              offsetof(DEVMODEW, dmFormName) == dm::kFormName && sizeof(DEVMODEW) == dm::kFullSize,
              "DEVMODEW layout");

plat::ModuleLock& Lock() {
  static plat::ModuleLock lock;
  return lock;
}

// The set has no locking of its own, so the functions that use it rely on the caller holding an
// ApiLock.
std::set<Handle*>& Handles() {
  static std::set<Handle*> handles;
  return handles;
}

// 4 bytes in a 32-bit build, 8 in a 64-bit one.
constexpr std::size_t kAlign = sizeof(void*);

}  // namespace

ApiLock::ApiLock() { Lock().Lock(); }
ApiLock::~ApiLock() { Lock().Unlock(); }

HANDLE AddHandle(std::unique_ptr<Handle> h) {
  Handle* raw = h.get();
  Handles().insert(raw);
  // Released only after the insert: if that throws, the unique_ptr still owns the record and frees
  // it.
  h.release();
  return reinterpret_cast<HANDLE>(raw);
}

Handle* FindHandle(HANDLE h) {
  auto it = Handles().find(reinterpret_cast<Handle*>(h));
  return it == Handles().end() ? nullptr : *it;
}

// An unknown handle is ignored, so dropping one twice does nothing the second time. The spool file
// is closed along with the record.
void DropHandle(HANDLE h) {
  Handle* raw = FindHandle(h);
  if (!raw) return;
  Handles().erase(raw);
  if (raw->file != INVALID_HANDLE_VALUE) CloseHandle(raw->file);
  delete raw;
}

// Opens the session itself and leaves it open on success, so `s` must stay alive while the result
// is used. Job handles pass too, as they also carry a printer name.
Printer* PrinterOf(Session& s, const Handle* h) {
  if (!h || h->kind == Handle::Kind::kServer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const DWORD error = s.Open();
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return nullptr;
  }
  Printer* p = FindPrinter(s.db(), h->printer);
  // The printer was deleted while this handle was open.
  if (!p) SetLastError(ERROR_INVALID_HANDLE);
  return p;
}

std::u16string ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &n)) return u"LOCALHOST";
  // GetComputerNameW returns a length without the terminator, unlike GetUserNameW below.
  return U(std::wstring(name, n));
}

std::u16string UserName() {
  wchar_t name[257];
  DWORD n = 257;
  if (!GetUserNameW(name, &n) || n == 0) return u"";
  // The length counts the terminator here, hence the minus one; the test for 0 above keeps it from
  // wrapping.
  return U(std::wstring(name, n - 1));
}

bool IsLocalServer(const wchar_t* name) {
  if (!name || !*name) return true;
  // A bare computer name without the two backslashes is not taken as local. The second character
  // is read only when the first is a backslash, so the check never passes the terminator.
  if (name[0] != L'\\' || name[1] != L'\\') return false;
  return SameName(U(name + 2), ComputerName());
}

bool IsOurEnvironment(const wchar_t* env) {
  return !env || !*env || SameName(U(env), u"Windows NT x86");
}

// --- Text and DEVMODE conversions -------------------------------------------------

std::u16string FromAnsi(const char* s) {
  if (!s) return std::u16string();
  const int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
  // With length -1 the count includes the terminator: "abc" gives 4 and is cut to 3 below. 1 means
  // an empty string and 0 a failure.
  if (n <= 1) return std::u16string();
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, s, -1, &w[0], n);
  w.resize(static_cast<std::size_t>(n - 1));
  return U(w);
}

std::string ToAnsi(const std::u16string& s) {
  if (s.empty()) return std::string();
  const int len = static_cast<int>(s.size());
  // The explicit length keeps the terminator out of the count. A failed conversion gives an empty
  // string.
  const int n = WideCharToMultiByte(CP_ACP, 0, W(s), len, nullptr, 0, nullptr, nullptr);
  std::string a(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, W(s), len, &a[0], n, nullptr, nullptr);
  return a;
}

namespace {

constexpr std::size_t kNameChars = CCHDEVICENAME;
// A dmSize that reaches this offset includes dmFormName, so two names change size and not one.
// Each name is 32 characters, 64 bytes wide and 32 in ANSI: a full 220-byte DEVMODEW becomes 156.
constexpr std::size_t kWideToAnsiSplit = offsetof(DEVMODEW, dmLogPixels);  // after dmFormName

// Wide dmSize to ANSI: every name present shrinks by half.
std::size_t AnsiSize(std::size_t wide) { return wide >= kWideToAnsiSplit ? wide - 2 * kNameChars : wide - kNameChars; }
// The reverse of AnsiSize: 156 gives 220 again.
std::size_t WideSize(std::size_t ansi) {
  return ansi >= offsetof(DEVMODEA, dmLogPixels) ? ansi + 2 * kNameChars : ansi + kNameChars;
}

void NameToAnsi(const WCHAR* in, BYTE* out) {
  // A name may fill its field without a terminator, so wcsnlen stops at 32. Offering one byte less
  // than the zeroed array holds keeps the last byte zero.
  char name[kNameChars] = {};
  WideCharToMultiByte(CP_ACP, 0, in, static_cast<int>(wcsnlen(in, kNameChars)), name, kNameChars - 1, nullptr,
                      nullptr);
  CopyMemory(out, name, kNameChars);
}

void NameToWide(const BYTE* in, WCHAR* out) {
  WCHAR name[kNameChars] = {};
  const char* text = reinterpret_cast<const char*>(in);
  MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(strnlen(text, kNameChars)), name, kNameChars - 1);
  CopyMemory(out, name, sizeof name);
}

}  // namespace

bool ReadDevmodeW(const DEVMODEW* dm, Bytes* out) {
  if (!dm) return false;
  const std::size_t size = dm->dmSize;
  if (size < dm::kMinSize || size > dm::kFullSize) return false;
  const auto* bytes = reinterpret_cast<const BYTE*>(dm);
  // The driver's private bytes follow directly after dmSize bytes, so the caller's memory must
  // hold both parts.
  out->assign(bytes, bytes + size + dm->dmDriverExtra);
  return true;
}

bool ReadDevmodeA(const DEVMODEA* dm, Bytes* out) {
  if (!dm) return false;
  const std::size_t size = dm->dmSize;
  // The record must reach at least through dmFields, a 4-byte field.
  if (size < offsetof(DEVMODEA, dmFields) + 4 || size > sizeof(DEVMODEA)) return false;
  DEVMODEA a = {};
  // Only dmSize bytes are copied, so fields that a shorter record lacks read as zero.
  CopyMemory(&a, dm, size);
  DEVMODEW w = {};
  NameToWide(a.dmDeviceName, w.dmDeviceName);
  // Between the names and after dmFormName both forms have the same fields, so these go over as
  // blocks.
  CopyMemory(&w.dmSpecVersion, &a.dmSpecVersion, offsetof(DEVMODEA, dmFormName) - offsetof(DEVMODEA, dmSpecVersion));
  NameToWide(a.dmFormName, w.dmFormName);
  CopyMemory(&w.dmLogPixels, &a.dmLogPixels, sizeof(DEVMODEA) - offsetof(DEVMODEA, dmLogPixels));
  const std::size_t wide = WideSize(size);
  // The block copy brought over the ANSI dmSize, which has to be replaced.
  w.dmSize = static_cast<WORD>(wide);
  const auto* wb = reinterpret_cast<const BYTE*>(&w);
  // Private data starts at the caller's dmSize, not at sizeof(DEVMODEA), and is appended
  // unconverted.
  const auto* extra = reinterpret_cast<const BYTE*>(dm) + size;
  out->assign(wb, wb + wide);
  out->insert(out->end(), extra, extra + dm->dmDriverExtra);
  return true;
}

// Returns 0 for an image that DevmodeExtent refuses. With dmSize 220 and 10 private bytes the
// result is 156 + 10 = 166.
std::size_t AnsiDevmodeSize(const Bytes& wide) {
  std::size_t total = 0;
  if (!DevmodeExtent(wide.data(), wide.size(), &total)) return 0;
  const std::size_t size = reinterpret_cast<const DEVMODEW*>(wide.data())->dmSize;
  return AnsiSize(size) + (total - size);
}

// `out` must have room for AnsiDevmodeSize(wide) bytes. A refused image writes nothing.
void WriteDevmodeA(const Bytes& wide, BYTE* out) {
  std::size_t total = 0;
  if (!DevmodeExtent(wide.data(), wide.size(), &total)) return;
  DEVMODEW w = {};
  const std::size_t size = reinterpret_cast<const DEVMODEW*>(wide.data())->dmSize;
  CopyMemory(&w, wide.data(), size);
  DEVMODEA a = {};
  NameToAnsi(w.dmDeviceName, a.dmDeviceName);
  CopyMemory(&a.dmSpecVersion, &w.dmSpecVersion, offsetof(DEVMODEW, dmFormName) - offsetof(DEVMODEW, dmSpecVersion));
  NameToAnsi(w.dmFormName, a.dmFormName);
  CopyMemory(&a.dmLogPixels, &w.dmLogPixels, sizeof(DEVMODEW) - offsetof(DEVMODEW, dmLogPixels));
  const std::size_t ansi = AnsiSize(size);
  a.dmSize = static_cast<WORD>(ansi);
  CopyMemory(out, &a, ansi);
  CopyMemory(out + ansi, wide.data() + size, total - size);
}

// --- Packer -----------------------------------------------------------------------------

BYTE* Packer::Take(std::size_t bytes) {
  // Rounds up before the block, not after it, so size() ends at the last byte used: with an
  // alignment of 4, position 13 becomes 16. The position also moves without a base, which is how
  // measuring works. Nothing here checks the buffer's end; PackArray compares the size first.
  pos_ = (pos_ + kAlign - 1) / kAlign * kAlign;
  BYTE* at = base_ ? base_ + pos_ : nullptr;
  pos_ += bytes;
  return at;
}

void Packer::Str(LPWSTR* dst, const std::u16string& s) {
  BYTE* at = Take((s.size() + 1) * sizeof(WCHAR));
  if (at) CopyMemory(at, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
  *dst = reinterpret_cast<LPWSTR>(at);
}

void Packer::Str(LPSTR* dst, const std::u16string& s) {
  // The size comes from the converted text, as a character can take more than one byte in ANSI.
  const std::string a = ToAnsi(s);
  BYTE* at = Take(a.size() + 1);
  if (at) CopyMemory(at, a.c_str(), a.size() + 1);
  *dst = reinterpret_cast<LPSTR>(at);
}

void Packer::StrOrNull(LPWSTR* dst, const std::u16string& s) {
  // An empty string takes no room either, not even for alignment.
  if (s.empty()) {
    *dst = nullptr;
  } else {
    Str(dst, s);
  }
}

void Packer::StrOrNull(LPSTR* dst, const std::u16string& s) {
  if (s.empty()) {
    *dst = nullptr;
  } else {
    Str(dst, s);
  }
}

void Packer::Dev(LPDEVMODEW* dst, const Bytes& dm) {
  std::size_t total = 0;
  // An image without a valid extent becomes a null pointer and takes no room.
  if (!DevmodeExtent(dm.data(), dm.size(), &total)) {
    *dst = nullptr;
    return;
  }
  BYTE* at = Take(total);
  if (at) CopyMemory(at, dm.data(), total);
  *dst = reinterpret_cast<LPDEVMODEW>(at);
}

void Packer::Dev(LPDEVMODEA* dst, const Bytes& dm) {
  const std::size_t size = AnsiDevmodeSize(dm);
  if (size == 0) {
    *dst = nullptr;
    return;
  }
  BYTE* at = Take(size);
  if (at) WriteDevmodeA(dm, at);
  *dst = reinterpret_cast<LPDEVMODEA>(at);
}

}  // namespace qspool
