// The registry switches that steer the status monitor (StmExit,
// PausePolling under the Setting key), the program-wide end flag and the
// set-up program's presence.
#pragma once

#include <windows.h>

#include <atomic>

namespace inkwatch {

// 1 once the end request was seen; read by both threads.
extern std::atomic<long> g_leaveProgram;

// TRUE when "StmExit" reads 1 (and then g_leaveProgram is set).
BOOL IsExitApplication();
// TRUE when "PausePolling" reads 1.
BOOL IsPollingDisable();
// Writes "PausePolling" 1 or 0; TRUE when written.
BOOL SetPausePolling(BOOL pause);
// TRUE while the set-up program's event "TX_SETUP" exists.
BOOL IsSetupRunning();

}  // namespace inkwatch
