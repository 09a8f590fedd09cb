// Plumbing shared by the stand-in winspool.drv's exports: printer handles,
// the module lock, results, and the packing of information records.
#pragma once

#ifndef _SPOOL32_
#define _SPOOL32_  // this module defines the spooler functions
#endif
#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/winspool/core/spool_model.h"
#include "platform/winspool/db/spool_db.h"
#include "shared/win/export_guard.h"

namespace qspool {

// What a HANDLE of this module stands for.
struct Handle {
  enum class Kind { kPrinter, kJob, kServer };
  Kind kind = Kind::kPrinter;
  std::u16string printer;
  DWORD access = PRINTER_ACCESS_USE;
  std::u16string datatype;  // PRINTER_DEFAULTS of the open
  Bytes devmode;
  DWORD job = 0;                       // the document being written, or the job read
  HANDLE file = INVALID_HANDLE_VALUE;  // its spool file
  bool in_page = false;
  bool port = false;  // a print processor's document: `file` is the job's port output
};

// Every export holds this lock for its whole run: a handle is used by one
// call at a time, and the database session is not re-entered.
class ApiLock {
 public:
  ApiLock();
  ~ApiLock();
  ApiLock(const ApiLock&) = delete;
  ApiLock& operator=(const ApiLock&) = delete;
};

HANDLE AddHandle(std::unique_ptr<Handle> h);
// The handle's record, or null for anything this module did not hand out
// (the value is only compared, never followed).
Handle* FindHandle(HANDLE h);
void DropHandle(HANDLE h);

inline BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// A handle that names a printer (or a job of one) and the printer it names
// in an open session; sets the error and returns null otherwise.
Printer* PrinterOf(Session& s, const Handle* h);

// The local server: null, empty, or "\\" + this computer's name.
bool IsLocalServer(const wchar_t* name);
// The 32-bit environment, or the caller's default (null or empty).
bool IsOurEnvironment(const wchar_t* env);
std::u16string ComputerName();
std::u16string UserName();

// --- Text and DEVMODE conversions ----------------------------------------------
std::u16string FromAnsi(const char* s);
std::string ToAnsi(const std::u16string& s);
// Copies a caller's wide DEVMODE (dmSize + dmDriverExtra bytes, as the
// spooler does); false when its sizes are not sane.
bool ReadDevmodeW(const DEVMODEW* dm, Bytes* out);
// A caller's ANSI DEVMODE as a wide image.
bool ReadDevmodeA(const DEVMODEA* dm, Bytes* out);
// Size of the ANSI form of a wide image and the conversion itself.
std::size_t AnsiDevmodeSize(const Bytes& wide);
void WriteDevmodeA(const Bytes& wide, BYTE* out);
// DocumentProperties' DM_IN_PROMPT: the printer's settings dialog over
// `owner` edits the wide image; false when the user cancelled it (the
// image is left as it was).
bool PromptSettings(HWND owner, const std::u16string& printer, Bytes* devmode);

// --- Packing of information records ------------------------------------------------
// Lays records out as the spooler does: the fixed records first, then the
// strings and DEVMODEs they point to. Without a base it only measures.
class Packer {
 public:
  Packer(BYTE* base, std::size_t fixed) : base_(base), pos_(fixed) {}
  void Str(LPWSTR* dst, const std::u16string& s);
  void Str(LPSTR* dst, const std::u16string& s);
  // Empty strings become null pointers.
  void StrOrNull(LPWSTR* dst, const std::u16string& s);
  void StrOrNull(LPSTR* dst, const std::u16string& s);
  void Dev(LPDEVMODEW* dst, const Bytes& dm);
  void Dev(LPDEVMODEA* dst, const Bytes& dm);
  std::size_t size() const { return pos_; }

 private:
  BYTE* Take(std::size_t bytes);
  BYTE* base_;
  std::size_t pos_;
};

// Packs `items` as an array of `Info`: measures, then fills when `buf`
// holds `cb` >= the need. Returns 0 or the Win32 error.
template <typename Info, typename Item, typename Fill>
DWORD PackArray(const std::vector<const Item*>& items, BYTE* buf, DWORD cb, DWORD* needed, Fill fill) {
  const std::size_t fixed = sizeof(Info) * items.size();
  Packer measure(nullptr, fixed);
  for (const Item* item : items) {
    Info scratch = {};
    fill(measure, &scratch, *item);
  }
  if (measure.size() > 0xFFFFFFFFu) return ERROR_NOT_ENOUGH_MEMORY;
  *needed = static_cast<DWORD>(measure.size());
  if (measure.size() == 0) return ERROR_SUCCESS;
  if (!buf || cb < measure.size()) return ERROR_INSUFFICIENT_BUFFER;
  ZeroMemory(buf, measure.size());
  Packer write(buf, fixed);
  Info* infos = reinterpret_cast<Info*>(buf);
  for (std::size_t i = 0; i < items.size(); ++i) fill(write, &infos[i], *items[i]);
  return ERROR_SUCCESS;
}

}  // namespace qspool
