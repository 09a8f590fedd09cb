// Polyglot.dll: the translation table's life, loading a pair message file
// and the look-up of one text.
#include <windows.h>

#include "shared/win/export_guard.h"
#include "translation/common/code_page_win.h"
#include "translation/polyglot/polyglot_api.h"
#include "translation/polyglot/shell/polyglot_shell.h"

namespace polyglot::shell {

// Exports a translation table's life to C callers: create, load a pair file, look up a text, free.
// Loading opens and sizes the file, has the core allocate the image, fills it and lets the core
// scan it for pairs. Core statuses become HRESULTs here, and each export body runs inside a guard
// given E_FAIL as its fallback.
HRESULT ToResult(Status status) {
  switch (status) {
    case Status::kOk: return S_OK;
    case Status::kOutOfMemory: return E_OUTOFMEMORY;
    case Status::kFail: break;
  }
  return E_FAIL;
}

HRESULT Translate(const TranslationTable& table, char* text, int* length) {
  return ToResult(TranslateInPlace(table, text, length, PlatformMatcher()));
}

namespace {

// Reads the whole file into the table's new image; false on a short read.
bool ReadAll(HANDLE file, char* image, std::uint64_t size) {
  std::uint64_t done = 0;
  while (done < size) {
    DWORD got = 0;
    // Fits a DWORD because BeginLoad has already refused sizes above 16 MiB.
    DWORD want = static_cast<DWORD>(size - done);
    // A successful read of zero bytes means the file ended before its reported size; without this
    // test the loop would never finish.
    if (!ReadFile(file, image + done, want, &got, nullptr) || got == 0) return false;
    done += got;
  }
  return true;
}

}  // namespace
}  // namespace polyglot::shell

using polyglot::Status;
using polyglot::TranslationTable;

extern "C" {

HRESULT WINAPI NewPolyglot(TranslationTable** out) {
  return qwin::Guarded<HRESULT>("NewPolyglot", E_FAIL, [&]() -> HRESULT {
    if (out == nullptr) return E_FAIL;
    TranslationTable* table = polyglot::NewTable();
    if (table == nullptr) return E_FAIL;
    *out = table;
    return S_OK;
  });
}

HRESULT WINAPI FreePolyglot(TranslationTable** handle) {
  return qwin::Guarded<HRESULT>("FreePolyglot", E_FAIL, [&]() -> HRESULT {
    if (handle == nullptr) return S_OK;
    // FreeTable ignores null and the handle is cleared afterwards, so freeing the same handle
    // variable twice returns S_OK.
    polyglot::FreeTable(*handle);
    *handle = nullptr;
    return S_OK;
  });
}

HRESULT WINAPI PowerOn(TranslationTable* table, LPCSTR path) {
  return qwin::Guarded<HRESULT>("PowerOn", E_FAIL, [&]() -> HRESULT {
    if (table == nullptr || path == nullptr) return E_FAIL;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return E_FAIL;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
      CloseHandle(file);
      return E_FAIL;
    }
    auto bytes = static_cast<std::uint64_t>(size.QuadPart);
    Status status;
    // An oversized file leaves the earlier pairs usable; once a size is accepted they are gone,
    // even if the read then fails.
    char* image = polyglot::BeginLoad(*table, bytes, status);
    if (image == nullptr) {
      CloseHandle(file);
      return polyglot::shell::ToResult(status);
    }
    bool complete = polyglot::shell::ReadAll(file, image, bytes);
    CloseHandle(file);
    if (!complete) {
      polyglot::AbandonLoad(*table);
      return E_FAIL;
    }
    // Lead bytes matter to the scan: in code page 932 a trail byte can equal a backslash and must
    // not start an escape.
    return polyglot::shell::ToResult(polyglot::FinishLoad(*table, bytes, trtext::SystemLeadBytes()));
  });
}

HRESULT WINAPI TranslateString(TranslationTable* table, LPSTR text, int* length) {
  return qwin::Guarded<HRESULT>("TranslateString", E_FAIL, [&]() -> HRESULT {
    if (table == nullptr) return E_FAIL;
    return polyglot::shell::Translate(*table, text, length);
  });
}

}  // extern "C"
