// GetPrinterData and SetPrinterData of the stand-in spooler.
#include "platform/winspool/drv/shell.h"

namespace qspool {
namespace {

// Reads and writes the named values stored with a printer. The exported functions turn names into
// UTF-16 and pass on to GetCommon or SetCommon, which take the API lock, check the handle and
// reach the printer through a Session. Text values are stored as UTF-16, so only the ANSI entry
// points convert them, on the way out in AnsiForm and on the way in in WideForm. Results are Win32
// error codes rather than BOOL, and Report also puts a failure into the thread's last error.
bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The value as the ANSI functions see it: text in the ANSI code page.
Bytes AnsiForm(const DataValue& v) {
  if (!IsText(v.type)) return v.bytes;
  // The stored size is in bytes, so half of it is the number of UTF-16 units.
  const std::u16string text(reinterpret_cast<const char16_t*>(v.bytes.data()), v.bytes.size() / 2);
  const std::string a = ToAnsi(text);
  return Bytes(a.begin(), a.end());
}

// And the other way: ANSI text given to SetPrinterDataA is stored wide.
Bytes WideForm(DWORD type, const BYTE* data, DWORD size) {
  if (!IsText(type)) return Bytes(data, data + size);
  std::u16string text;
  if (size > 0) {
    // The explicit length makes the conversion go on past zero characters, so the terminator and
    // the separators of a REG_MULTI_SZ list are stored too. In a single-byte code page, the four
    // bytes of "abc" and its zero become eight.
    const int n = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data), static_cast<int>(size), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data), static_cast<int>(size), &w[0], n);
    text = U(w);
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return Bytes(bytes, bytes + text.size() * 2);
}

DWORD Report(DWORD error) {
  SetLastError(error);
  return error;
}

// The checks run in a fixed order that decides which error a caller with several bad arguments
// sees. The needed size is cleared once its pointer is known to be valid, so later failures leave
// 0 there until the value is found.
DWORD GetCommon(HANDLE hPrinter, const std::u16string* name, LPDWORD pType, LPBYTE pData, DWORD nSize,
                LPDWORD pcbNeeded, bool ansi) {
  ApiLock lock;
  const Handle* h = FindHandle(hPrinter);
  if (!h) return Report(ERROR_INVALID_HANDLE);
  if (!name) return Report(ERROR_INVALID_PARAMETER);
  if (!pcbNeeded) return Report(RPC_X_NULL_REF_POINTER);
  *pcbNeeded = 0;
  // A null buffer with size 0 is allowed and works as a size query.
  if (!pData && nSize > 0) return Report(ERROR_INVALID_USER_BUFFER);
  if (h->kind == Handle::Kind::kServer) return Report(ERROR_NOT_SUPPORTED);
  Session s;
  const Printer* p = PrinterOf(s, h);
  // PrinterOf reports its own failure through the last error, which is passed on as the result.
  if (!p) return GetLastError();
  const DataValue* v = FindData(*p, *name);
  if (!v) return Report(ERROR_FILE_NOT_FOUND);
  // Converted before measuring, because the size reported and compared must be that of the
  // caller's character set.
  const Bytes bytes = ansi ? AnsiForm(*v) : v->bytes;
  *pcbNeeded = static_cast<DWORD>(bytes.size());
  // Type and size are given out before the size test, so a caller that gets ERROR_MORE_DATA
  // already knows both.
  if (pType) *pType = v->type;
  if (nSize < bytes.size()) return Report(ERROR_MORE_DATA);
  // An empty value passes the size test even with a null buffer, so the copy is skipped.
  if (!bytes.empty()) CopyMemory(pData, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

// Unlike GetCommon this refuses an empty name as well as a null one. The change is made in the
// Session's copy and lasts only if Save succeeds.
DWORD SetCommon(HANDLE hPrinter, const std::u16string* name, DWORD type, const Bytes& bytes) {
  ApiLock lock;
  const Handle* h = FindHandle(hPrinter);
  if (!h) return Report(ERROR_INVALID_HANDLE);
  if (!name || name->empty()) return Report(ERROR_INVALID_PARAMETER);
  if (h->kind == Handle::Kind::kServer) return Report(ERROR_NOT_SUPPORTED);
  Session s;
  Printer* p = PrinterOf(s, h);
  if (!p) return GetLastError();
  // The right comes from the access stored in the handle, so a printer opened without administer
  // access can be read but not changed.
  if (!(h->access & PRINTER_ACCESS_ADMINISTER)) return Report(ERROR_ACCESS_DENIED);
  SetData(*p, *name, type, bytes.data(), bytes.size());
  const DWORD error = s.Save();
  return error == ERROR_SUCCESS ? error : Report(error);
}

}  // namespace
}  // namespace qspool

using namespace qspool;

extern "C" {

DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                             LPDWORD pcbNeeded) {
  return qwin::Guarded<DWORD>("GetPrinterDataW", ERROR_NOT_ENOUGH_MEMORY, [&]() {
    const std::u16string name = U(pValueName);
    // U turns a null pointer into an empty string, so null is passed on separately to keep it
    // distinct from an empty name.
    return GetCommon(hPrinter, pValueName ? &name : nullptr, pType, pData, nSize, pcbNeeded, false);
  });
}

DWORD WINAPI GetPrinterDataA(HANDLE hPrinter, LPSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                             LPDWORD pcbNeeded) {
  return qwin::Guarded<DWORD>("GetPrinterDataA", ERROR_NOT_ENOUGH_MEMORY, [&]() {
    const std::u16string name = FromAnsi(pValueName);
    return GetCommon(hPrinter, pValueName ? &name : nullptr, pType, pData, nSize, pcbNeeded, true);
  });
}

DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  return qwin::Guarded<DWORD>("SetPrinterDataW", ERROR_NOT_ENOUGH_MEMORY, [&]() {
    // Must come before the byte range is built, since a null pointer with a nonzero count would be
    // read. Null with count 0 stores an empty value.
    if (!pData && cbData > 0) return Report(ERROR_INVALID_PARAMETER);
    const std::u16string name = U(pValueName);
    return SetCommon(hPrinter, pValueName ? &name : nullptr, Type, Bytes(pData, pData + (pData ? cbData : 0)));
  });
}

DWORD WINAPI SetPrinterDataA(HANDLE hPrinter, LPSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  return qwin::Guarded<DWORD>("SetPrinterDataA", ERROR_NOT_ENOUGH_MEMORY, [&]() {
    if (!pData && cbData > 0) return Report(ERROR_INVALID_PARAMETER);
    const std::u16string name = FromAnsi(pValueName);
    return SetCommon(hPrinter, pValueName ? &name : nullptr, Type, WideForm(Type, pData, pData ? cbData : 0));
  });
}

}  // extern "C"
