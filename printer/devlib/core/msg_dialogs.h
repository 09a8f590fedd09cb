// The message-dialog seam: every caller in the device library, the job and
// the maintenance functions reaches ShowMsgDlg, PeekDlgResult and
// DeleteMsgDlg through this one table, so that the dialog windows (a library
// of their own) and the scripted answers of tests plug in at one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printer/devlib/core/dialog_script.h"
#include "printer/devlib/core/msg_interface.h"
#include "shared/dvdatarec.h"

namespace langmon::msgdlg {

// The dialog windows register here when they are wired in (null withdraws
// them). The presenter must outlive its registration and the dialogs it made.
void InstallWindows(Presenter* windows);
// How ShowMsgDlg reads the SkipDialog mask (null: it cannot be read).
void SetSkipMaskReader(SkipMaskReader reader);

// ShowMsgDlg, PeekDlgResult and DeleteMsgDlg: the interface's rules (one
// dialog per class, skipped warnings, answers read once; msg_interface.h)
// over one presenter per dialog, chosen when it is shown, in this order: a
// script set by a test in this process, the script file named by
// QTEST_MSGDLG_SCRIPT (test trees only; shown ids are appended to the file
// QTEST_MSGDLG_LOG), the installed windows, or the default. The default
// answers 1 at the first poll after a show, as a dialog that could not be
// shown does, with the line "ShowMsgDlg: no dialog windows, dwMsgId %lu
// answers 1\n".
int Show(std::uint32_t msgId, DVDATAREC* record);
int Peek(std::uint32_t msgId, std::int32_t* answer);
int Delete(std::uint32_t msgId);
// DeleteMsgDlg, and the answer the user gave before the dialog closed that
// no PeekDlgResult took: true with it, false when there was none (a wait
// that ends by itself asks, so that an answer given in that moment counts).
bool DeleteTakingAnswer(std::uint32_t msgId, std::int32_t* answer);
// At unload: frees the dialogs parked by DeleteMsgDlg whose threads have
// ended; returns how many are still parked.
std::size_t FreeParkedDialogs();

// Tests: answers from `script` (dialog_script.h) until ClearScript. False for
// a malformed script, which changes nothing. A script set for every run of
// a long program that never reads the log (a fuzz target) keeps none.
bool UseScript(const std::string& script, ScriptLogging logging = ScriptLogging::kKept);
void ClearScript();
// The log of the script in use (in-process or from the environment).
std::vector<std::string> ScriptLog();

}  // namespace langmon::msgdlg
