// Application object: program and DLL life.
#include "shared/ui/app.h"

#include "shared/ui/dialog.h"
#include "shared/ui/module.h"

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {

int RunProgram(App& app, HINSTANCE instance) {
  app.instance_ = instance;
  SetResourceInstance(instance);
  EnsureCommonControls();
  if (app.InitInstance()) app.exitCode_ = RunMessageLoop();
  return app.ExitInstance();
}

BOOL DllAttach(App& app, HINSTANCE instance) {
  app.instance_ = instance;
  SetResourceInstance(instance);
  // Common controls register when the first dialog is made: DllMain must
  // not load other DLLs.
  return app.InitInstance() ? TRUE : FALSE;
}

void DllDetach(App& app) { app.ExitInstance(); }

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
