// The message-dialog seam: every caller in the device library, the job and
// the maintenance functions reaches ShowMsgDlg, PeekDlgResult and
// DeleteMsgDlg through this one table, so that the dialog windows (a library
// of their own) and the scripted answers of tests plug in at one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/dvdatarec.h"

namespace langmon::msgdlg {

// The three calls of the message-dialog interface; results are BOOL values.
struct Table {
  int (*show)(std::uint32_t msgId, DVDATAREC* record);
  int (*peek)(std::uint32_t msgId, std::int32_t* answer);
  int (*remove)(std::uint32_t msgId);
};

// The dialog windows register here when their library is loaded (null
// withdraws them). The table must outlive its registration.
void InstallWindows(const Table* windows);

// The calls go, in this order of precedence, to a script set by a test in
// this process, to the script file named by QTEST_MSGDLG_SCRIPT (test trees
// only; shown ids are appended to the file QTEST_MSGDLG_LOG), to the
// installed windows, or to the default. The default answers 1 at the first
// poll after a show, as a dialog that could not be shown does, with the
// line "ShowMsgDlg: no dialog windows, dwMsgId %lu answers 1\n".
int Show(std::uint32_t msgId, DVDATAREC* record);
int Peek(std::uint32_t msgId, std::int32_t* answer);
int Delete(std::uint32_t msgId);

// Tests: answers from `script` (dialog_script.h) until ClearScript. False for
// a malformed script, which changes nothing.
bool UseScript(const std::string& script);
void ClearScript();
// The log of the script in use (in-process or from the environment).
std::vector<std::string> ScriptLog();

}  // namespace langmon::msgdlg
