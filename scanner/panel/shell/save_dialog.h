// CFileDialogEx: the system's Explorer-style save dialog with the panel's
// template 705 below it: a JPEG quality slider, its value and "%", shown
// only while the chosen file type is the JPEG one.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <string>

namespace panel::shell {

class CFileDialogEx {
 public:
  // `filter` in the "name|pattern|...||" form; `flags` are extended by the
  // Explorer style, the hook, the template and the hidden read-only box.
  CFileDialogEx(bool open, const char* defaultExtension, const char* fileName, DWORD flags, const char* filter,
                HWND parent);
  CFileDialogEx(const CFileDialogEx&) = delete;
  CFileDialogEx& operator=(const CFileDialogEx&) = delete;

  void SetQuality(int quality) { quality_ = quality; }
  int GetQuality() const { return quality_; }
  void SetInitialFolder(const std::string& folder) { folder_ = folder; }
  void SetFilterIndex(int index) { ofn_.nFilterIndex = static_cast<DWORD>(index); }
  int FilterIndex() const { return static_cast<int>(ofn_.nFilterIndex); }
  // IDOK when the user chose a file name, else IDCANCEL.
  INT_PTR DoModal();
  std::string GetPathName() const { return path_; }
  // The extension of the chosen type into `buffer` (at least 5 characters);
  // the buffer stays as it was when the type names none.
  void GetTypeExtension(char* buffer) const;
  const std::string& TypeName() const { return typeName_; }
  // The template's window while the dialog runs.
  HWND Child() const { return child_; }

 private:
  static UINT_PTR CALLBACK Hook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInit(HWND child);
  void ReadTypeName();
  void ShowQuality();
  void OnScroll(int code, int position);
  void ShowValue();

  OPENFILENAMEA ofn_ = {};
  bool open_;
  std::string filter_;  // with NUL separators
  std::string folder_;
  char file_[MAX_PATH] = {};
  std::string path_;
  int quality_ = 75;
  std::string typeName_;
  HWND child_ = nullptr;
};

}  // namespace panel::shell
