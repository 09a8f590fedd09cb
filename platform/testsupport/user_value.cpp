// Test helper (Windows): a user value set for a while, its put-back line
// written down first.
#include "platform/testsupport/user_value.h"

#include <cstdio>
#include <cstring>

#include "shared/win/utf8.h"

namespace testsupport {

namespace {

// Changes one value under HKEY_CURRENT_USER for the lifetime of an object. The constructor reads
// the old value, has PutBackLine turn it into one line, writes that to a file when Q_REG_JOURNAL
// names a folder, and only then sets the new value. The destructor restores from the bytes held in
// memory, not from the file. A line that cannot be made or written is reported on stderr, and the
// value is set all the same.
bool OneField(const std::string& text) { return text.find_first_of("\t\r\n") == std::string::npos; }

}  // namespace

std::string PutBackLine(const wchar_t* key, const wchar_t* name, bool had, DWORD type, const BYTE* data, DWORD size) {
  const std::string head = qwin::Utf8(key) + '\t' + qwin::Utf8(name) + '\t';
  if (!OneField(qwin::Utf8(key)) || !OneField(qwin::Utf8(name))) return std::string();
  if (!had) return head + "-\n";
  switch (type) {
    case REG_DWORD: {
      if (size != sizeof(DWORD)) return std::string();
      DWORD value = 0;
      std::memcpy(&value, data, sizeof value);
      return head + "REG_DWORD\t" + std::to_string(value) + '\n';
    }
    case REG_SZ: {
      const std::size_t chars = size / sizeof(wchar_t);
      // The size counts the terminating zero: "ab" comes as 6 bytes, 3 characters. Refusing 0
      // characters also keeps text.back() below valid.
      if (size % sizeof(wchar_t) != 0 || chars == 0) return std::string();
      std::wstring text(chars, L'\0');
      std::memcpy(&text[0], data, size);
      if (text.back() != L'\0') return std::string();
      const std::string value = qwin::Utf8(text.c_str());
      if (!OneField(value)) return std::string();
      return head + "REG_SZ\t" + value + '\n';
    }
    case REG_BINARY: {
      std::string hex;
      // Two digits and the terminator snprintf adds: byte 10 becomes "0a".
      char pair[3];
      for (DWORD i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", data[i]);
        hex += pair;
      }
      return head + "REG_BINARY\t" + hex + '\n';
    }
    default:
      return std::string();
  }
}

ScopedUserValue::ScopedUserValue(const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD size)
    : name_(name) {
  RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
  DWORD oldSize = 0;
  // Without a buffer this query yields only type and size; the second one fills old_, which is
  // then cut to the size reported.
  had_ = RegQueryValueExW(key_, name, nullptr, &oldType_, nullptr, &oldSize) == ERROR_SUCCESS;
  if (had_) {
    old_.resize(oldSize);
    RegQueryValueExW(key_, name, nullptr, &oldType_, old_.data(), &oldSize);
    old_.resize(oldSize);
  }
  wchar_t folder[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"Q_REG_JOURNAL", folder, MAX_PATH);
  const std::string line = PutBackLine(key, name, had_, oldType_, old_.data(), static_cast<DWORD>(old_.size()));
  // 0 means no folder is named; MAX_PATH or more is the size needed, and folder then holds no
  // usable path.
  if (length > 0 && length < MAX_PATH) {
    if (line.empty()) {
      std::fprintf(stderr, "the old value of %ls cannot be written down: it is put back only by this program\n", name);
    } else {
      static LONG made = 0;
      wchar_t file[40];
      // The process id keeps programs apart, the counter the objects within one: process 4660
      // starts with \00001234-000001.txt.
      std::swprintf(file, 40, L"\\%08lx-%06ld.txt", GetCurrentProcessId(), InterlockedIncrement(&made));
      note_ = std::wstring(folder) + file;
      CreateDirectoryW(folder, nullptr);
      const HANDLE out = CreateFileW(note_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      DWORD written = 0;
      if (out == INVALID_HANDLE_VALUE ||
          !WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) || written != line.size()) {
        std::fprintf(stderr, "the old value of %ls could not be written down (error %lu)\n", name, GetLastError());
        note_.clear();
      }
      if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    }
  }
  RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), size);
}

ScopedUserValue::~ScopedUserValue() {
  // Type and bytes go back as read, so a type PutBackLine refuses is restored too.
  if (had_)
    RegSetValueExW(key_, name_.c_str(), 0, oldType_, old_.data(), static_cast<DWORD>(old_.size()));
  else
    RegDeleteValueW(key_, name_.c_str());
  RegCloseKey(key_);
  // Deleted last, so the line stays on disk until the value has been put back.
  if (!note_.empty()) DeleteFileW(note_.c_str());
}

}  // namespace testsupport
