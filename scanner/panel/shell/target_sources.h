// The scan-to pages' Windows seams: the spooler's printers, the mail client
// key and the desktop wallpaper settings.
#pragma once

#include <windows.h>

#include "scanner/panel/core/target_mail.h"
#include "scanner/panel/core/target_printer.h"
#include "scanner/panel/core/target_wallpaper.h"

namespace panel::shell {

class WindowsPrinters : public PrinterSource {
 public:
  bool DefaultPrinter(std::string* name) override;
  std::vector<std::string> Printers() override;
  bool PrinterDevMode(const std::string& name, std::vector<std::uint8_t>* devmode) override;
  bool Resolution(const std::string& name, const std::vector<std::uint8_t>& devmode, int* x, int* y) override;
  bool Page(const std::string& name, const std::vector<std::uint8_t>& devmode, PrinterPage* page) override;
  // The driver's settings dialog over `devmode` (edited in place); true
  // when it ended with OK.
  bool EditDevMode(HWND owner, const std::string& name, std::vector<std::uint8_t>* devmode);
};

class WindowsMailKey : public MailClientKey {
 public:
  bool ReadDefault(const std::string& subkey, std::string* value) override;
};

class WindowsDesktop : public DesktopSettings {
 public:
  ~WindowsDesktop() override { CloseDesktopKey(); }
  bool WebDesktop() override;
  bool ActiveDesktopWallpaper(std::string* path) override;
  bool ApplyActiveDesktop(const std::string& path, std::uint32_t style) override;
  bool OpenDesktopKey() override;
  bool ReadDesktopValue(const char* name, std::size_t maxBytes, std::string* value) override;
  bool WriteDesktopValue(const char* name, const std::string& value) override;
  void CloseDesktopKey() override;
  bool SetDeskWallpaper(const std::string& path) override;
  bool FileExists(const std::string& path) override;

 private:
  HKEY key_ = nullptr;
};

}  // namespace panel::shell
