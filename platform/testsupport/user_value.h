// Test helper (Windows): a value under HKEY_CURRENT_USER set for a while and
// put back after, also when the test program never gets to put it back.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

// Every program of the tests' Wine prefix reads some of these values (the
// screen's pixels per inch, the Windows version Wine shows a program), so a
// test program that ends while one is changed (a crash, its time limit)
// would change every program after it. Before the value is set, the way to
// put it back is written as one line into a file of its own in the folder
// that Q_REG_JOURNAL names (cmake/wine-run.sh gives each test program one
// and puts back what it finds there once the program has ended); the file
// goes once the value is back. Without Q_REG_JOURNAL the value is only set
// and put back.
class ScopedUserValue {
 public:
  ScopedUserValue(const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD size);
  ~ScopedUserValue();
  ScopedUserValue(const ScopedUserValue&) = delete;
  ScopedUserValue& operator=(const ScopedUserValue&) = delete;

 private:
  HKEY key_ = nullptr;
  std::wstring name_;
  bool had_ = false;
  DWORD oldType_ = 0;
  std::vector<BYTE> old_;
  std::wstring note_;  // the put-back line's file, empty when none was written
};

// The put-back line of a value of HKEY_CURRENT_USER\key, fields apart by
// tabs, the line's end included: "key\tname\t-" for a value that was not
// there (it is deleted), else "key\tname\tTYPE\tDATA" with TYPE REG_DWORD
// (DATA decimal), REG_SZ (DATA the text) or REG_BINARY (DATA two hex digits
// a byte). Empty for what one line cannot carry: another type, a DWORD of
// another size, a text with a tab, a line end or no terminating zero, a
// name or key with a tab or a line end.
std::string PutBackLine(const wchar_t* key, const wchar_t* name, bool had, DWORD type, const BYTE* data, DWORD size);

}  // namespace testsupport
