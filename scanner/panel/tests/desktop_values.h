// The wallpaper values of the test user's desktop key (HKEY_CURRENT_USER
// "Control Panel\\Desktop"), which the wallpaper target reads and sets:
// written and read by the tests, and kept as they were.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace panel_test {

// The desktop values of the test's user, put back when the test ends.
class DesktopValues {
 public:
  DesktopValues() {
    for (const char* name : kNames) saved_[name] = Read(name);
  }
  ~DesktopValues() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return;
    for (const auto& value : saved_) {
      if (value.second.first)
        RegSetValueExA(key, value.first.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.second.second.c_str()),
                       static_cast<DWORD>(value.second.second.size() + 1));
      else
        RegDeleteValueA(key, value.first.c_str());
    }
    RegCloseKey(key);
  }
  static void Write(const char* name, const std::string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                                             KEY_SET_VALUE, nullptr, &key, nullptr));
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
  }
  static std::pair<bool, std::string> Read(const char* name) {
    char text[300] = {};
    DWORD size = sizeof(text) - 1;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
      return {false, ""};
    const bool found =
        RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return {found, text};
  }

 private:
  static constexpr const char* kNames[] = {"Wallpaper", "TileWallpaper", "WallpaperStyle"};
  std::map<std::string, std::pair<bool, std::string>> saved_;
};

}  // namespace panel_test
