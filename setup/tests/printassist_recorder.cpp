// A stand-in of the set-up extensions (PrintAssist, and with its own export
// list ScanAssist): each export appends a line "name|argument|..." to
// %TEMP%\qsetup_calls.txt and returns 1.
#include <windows.h>

#include <string>

namespace {

void Record(const std::string& line) {
  char temp[MAX_PATH];
  // When the buffer is too small GetTempPath returns the size it needs and gives no usable path,
  // hence the upper check. A path it does return ends in a backslash, so the file name is appended
  // directly.
  const DWORD n = GetTempPathA(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) return;
  const std::string path = std::string(temp) + "qsetup_calls.txt";
  // Append access puts each write at the end of the file, and OPEN_ALWAYS creates it for the first
  // call. The lines thus pile up in the order of the calls, across loads of the DLL too.
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// Keeps a null argument apart from an empty one, which is recorded as nothing between the bars.
std::string Text(LPCSTR s) { return s ? s : "(null)"; }

}  // namespace

extern "C" {

int WINAPI CreateLinkAndMenu(LPCSTR program, LPCSTR description, LPCSTR uninstall_description, LPCSTR folder) {
  Record("CreateLinkAndMenu|" + Text(program) + "|" + Text(description) + "|" + Text(uninstall_description) + "|" +
         Text(folder));
  return 1;
}

int WINAPI CopyPolyglotFile(LPCSTR source, LPCSTR destination) {
  Record("CopyPolyglotFile|" + Text(source) + "|" + Text(destination));
  return 1;
}

int WINAPI CopyAndRunSTM(LPCSTR source) {
  Record("CopyAndRunSTM|" + Text(source));
  return 1;
}

int WINAPI CopyUpdateFile(LPCSTR source, LPCSTR destination) {
  Record("CopyUpdateFile|" + Text(source) + "|" + Text(destination));
  return 1;
}

int WINAPI CopyTXDll(LPCSTR source) {
  Record("CopyTXDll|" + Text(source));
  return 1;
}

}  // extern "C"
