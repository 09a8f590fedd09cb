// The simulated scanner host program: its files, its command window, its
// answers to the panel's commands and the presses it makes in the panel.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/scanhost/core/sim_script.h"
#include "platform/scanhost/line_log.h"
#include "platform/testsupport/window_shot.h"
#include "scanner/panel/core/host_records.h"
#include "shared/app_base_info.h"

namespace scanhost {

// Writes a whole file; false when it could not be written.
bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

class Simulator {
 public:
  Simulator(const Script& script, const std::string& installFolder, const std::string& dataFolder);
  ~Simulator();

  // The files the host writes before the panel opens; false when one fails.
  bool WriteHostFiles(Record record);
  bool CreateCommandWindow();
  // Host mode: calls ScanPanel on a thread of its own (as often as the
  // script says); the loop ends when it returned and the presses are done.
  bool StartPanelThread();
  // Runs the message loop until the end; the program's exit code.
  int Run();

  void Log(const char* format, ...);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static DWORD WINAPI PanelThread(void* self);
  static void CALLBACK DriveTimer(HWND, UINT, UINT_PTR, DWORD);

  LRESULT OnCommand(HWND sender, const COPYDATASTRUCT& copy);
  void Drive();
  // One press of the script (`first`: its first try); false while the
  // control it needs does not show yet, unless `lastTry`.
  bool Press(const std::string& action, bool first, bool lastTry);
  void DeliverPreview();
  void DeliverScan();
  // Scans job `index` of the request and writes it to its file (`path`).
  bool ScanOneJob(const std::uint8_t* block, std::uint32_t size, int index, std::string* path);
  // A visible control of the panel's windows (the top-level windows of its
  // thread and their descendants); null when none shows.
  HWND PanelControl(int id);
  // Clicks a shown button as a person would: only an enabled one.
  bool ClickButton(int id, bool lastTry);
  // Clicks a shown check box or radio button with its own press and
  // release (only an enabled one); the log says its state after.
  bool CheckButton(int id, bool lastTry);
  // Types `text` over the whole text of a shown edit, key by key.
  bool TypeInto(int id, const std::string& text, bool lastTry);
  bool AnswerFileDialog(const std::string& answer, bool lastTry);
  // Drags the mouse over a shown control between two client points.
  bool Drag(int id, POINT from, POINT to, bool lastTry);
  // Puts the pointer over a client point of a shown control.
  bool PointAt(int id, POINT at, bool lastTry);
  // Clicks tab `index` of a shown tab strip with the mouse.
  bool ClickTab(int id, int index, bool lastTry);
  // Clicks the mouse at a point of a shown control given as fractions of
  // its width and height.
  bool ClickAt(int id, double fx, double fy, bool lastTry);
  // The target the panel committed for job 0, with its extra data; false
  // when the catalog cannot be read.
  bool Job0Target(AppBaseInfo* record, std::vector<std::uint8_t>* extra);
  std::string TargetPath(int index, const char* extension);
  // Sets a delivered image as the desktop's wallpaper with the style the
  // wallpaper target's options give.
  void SetWallpaper(const std::string& path);
  LRESULT Notify(std::uint32_t code, std::uint32_t size);
  // A picture of `window` (the panel when null) checked by `rules`.
  void Screenshot(const std::string& path, HWND window, const testsupport::ShotRules& rules);
  // The modal dialog the panel shows now, or null.
  HWND PanelDialog();
  // Opens a menu of the panel by its button `button` and picks item `id`
  // with the keys ("key": arrows, Right into a submenu, Enter) or the mouse
  // ("mouse"), or reads only its state and closes it again ("look"); false
  // while the menu is being opened and walked.
  bool Pick(int button, int id, const std::string& how, bool lastTry);
  // The preview toolbar's buttons that are disabled now, once they are
  // `awaited` (ids, or "none") unless that is empty; false while waiting.
  bool LogToolbar(const std::string& awaited, bool lastTry);
  // Keeps a copy of a block the panel sent, beside the log.
  void SaveBlock(const char* suffix, const std::uint8_t* bytes, std::uint32_t size);
  bool WriteTargetRecord();
  void WriteOrgType();

  Script script_;
  std::string install_, data_;
  LineLog log_;
  HWND host_ = nullptr;
  HWND intruder_ = nullptr;
  HWND panel_ = nullptr;
  std::size_t next_ = 0;    // the next action
  bool busy_ = false;       // a press waits for the host's part
  HWND closing_ = nullptr;  // the panel a close press ended, until its window is gone
  DWORD busySince_ = 0;
  bool retrying_ = false;  // the next press waits for its control
  DWORD pressSince_ = 0;
  bool panelDone_ = false;  // host mode: the panel thread ended
  DWORD started_ = 0;
  int opened_ = 0;
  int previews_ = 0;         // preview requests received
  int previewsAtOpen_ = 0;  // ... when the panel last opened
  static constexpr int kNoneLit = -2;
  int pickLit_ = kNoneLit;  // the lit item when the last Down was pressed
  int pickStep_ = 0;  // 0 the menu not asked for yet, 1 asked for, 2 picked or closed
  panel::PreviewRequestBlock preview_ = {};
  // The engine options the host passed, then the ones it took (host mode).
  panel::EngineOptionBlock engine_ = {};
  std::uint8_t engineFlag_ = 0;
  bool launched_ = false;
};

}  // namespace scanhost
