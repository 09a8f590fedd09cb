// The application object of a program or a DLL built on the window layer:
// InitInstance and ExitInstance around the program's life or the DLL's load.
#pragma once

#include <windows.h>

#include "shared/ui/ui_config.h"

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {

class App {
 public:
  App() = default;
  virtual ~App() = default;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // A program: true runs the message loop until WM_QUIT; false ends the
  // program at once (a dialog-based program runs its dialog here and answers
  // false). A DLL: false fails the load.
  virtual bool InitInstance() { return true; }
  // The program's exit code (a DLL's is not used).
  virtual int ExitInstance() { return exitCode_; }

  HINSTANCE Instance() const { return instance_; }

 protected:
  int exitCode_ = 0;

 private:
  friend int RunProgram(App& app, HINSTANCE instance);
  friend BOOL DllAttach(App& app, HINSTANCE instance);
  HINSTANCE instance_ = nullptr;
};

// From WinMain: the module becomes the resource module, InitInstance, the
// message loop while it answered true, ExitInstance; returns the exit code.
int RunProgram(App& app, HINSTANCE instance);

// From DllMain: attach makes the DLL the resource module and runs
// InitInstance (its answer is DllMain's); detach runs ExitInstance.
BOOL DllAttach(App& app, HINSTANCE instance);
void DllDetach(App& app);

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
