// Private working folders for files that pass between the print-path
// libraries and their callers: a folder made new under the temporary
// directory (never one that already exists), readable only by the account
// that made it, holding files created new with unique names.
#pragma once

#include <windows.h>

#include <string>

namespace qwin {

class PrivateFolder {
 public:
  PrivateFolder() = default;
  // Removes the folder and what is left in it unless Keep() was called.
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Makes a new folder "<temp>\<prefix><unique>" with an access list that
  // grants the current account (the thread's token when it impersonates)
  // alone. False (with the last error) when none could be made.
  bool Create(const wchar_t* prefix);

  // Creates a new, empty file "<prefix><n><extension>" in the folder with
  // CREATE_NEW and no sharing, closes it and returns its full path (empty on
  // failure). Its name is never one that existed.
  std::wstring NewFile(const wchar_t* prefix, const wchar_t* extension);

  // Leaves the folder and its files to the caller (see RemovePrivateFile).
  void Keep() { keep_ = true; }

  // Deletes every file in the folder and the folder itself.
  void Remove();

  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;  // with a trailing backslash; empty until created
  unsigned next_ = 0;
  bool keep_ = false;
};

// Deletes a file that a PrivateFolder handed over, then its folder when
// that is empty. True when the file is gone.
bool RemovePrivateFile(const wchar_t* path);

}  // namespace qwin
