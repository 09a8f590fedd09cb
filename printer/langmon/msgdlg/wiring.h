// Wires the message dialog windows into a module that carries the device
// library: the shared controls' services, the dialogs' services, the
// SkipDialog reader and the windows as the interface's presenter.
#pragma once

namespace langmon::msgwin {

// At load (no registry or window work is done here).
void InstallMessageDialogs();
// At unload: the windows are withdrawn and the parked dialogs whose threads
// have ended are freed.
void UninstallMessageDialogs();

}  // namespace langmon::msgwin
