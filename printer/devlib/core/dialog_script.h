// Scripted message dialogs for tests (plain C++ without streams: the core
// links into programs of either thread model): per message id an answer after some
// empty polls, or never (the caller's device status must end the wait),
// with a log of what was shown, answered and deleted.
//
// Script text, one entry a line ('#' starts a comment):
//   <id> <answer> [after <polls>]   the answer comes at poll polls + 1
//   <id> never                      no answer at all
// <id> is a message id (0x40000 or 262144) or '*' for every id without a
// line of its own. Several lines of one id serve its shows in turn, the last
// one for every later show. An id without a line answers 1 at the first poll.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shared/module_lock.h"

namespace langmon::msgdlg {

struct ScriptEntry {
  std::uint32_t msgId = 0;
  bool anyId = false;          // '*'
  bool never = false;
  std::int32_t answer = 1;
  std::uint32_t emptyPolls = 0;
};

// False with `error` naming the line for a malformed script; `out` is then
// left empty.
bool ParseDialogScript(const std::string& text, std::vector<ScriptEntry>* out, std::string* error);

// Whether a script keeps its log lines for Log(). A script nobody reads
// back (the default dialogs of a process, a fuzz target's) keeps none: it
// would otherwise grow with every dialog for as long as it answers.
enum class ScriptLogging : std::uint8_t { kKept, kNone };

class ScriptedDialogs {
 public:
  // `logFile`, when not empty, also gets every log line (appended), so that
  // a test reads what another process showed.
  explicit ScriptedDialogs(std::vector<ScriptEntry> script = {}, std::string logFile = {},
                           ScriptLogging logging = ScriptLogging::kKept);
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // The three calls of the message-dialog interface, each result 0 or 1.
  int Show(std::uint32_t msgId);
  int Peek(std::uint32_t msgId, std::int32_t* answer);
  int Delete(std::uint32_t msgId);

  // "show 0x40000", "answer 0x40000 2", "delete 0x40000", in call order;
  // empty for a script that keeps no log.
  std::vector<std::string> Log() const;

 private:
  struct Open {
    ScriptEntry entry;
    std::uint32_t polls = 0;
    bool answered = false;
  };
  ScriptEntry NextEntry(std::uint32_t msgId);
  bool Logs() const { return keepLog_ || !logFile_.empty(); }
  void Record(std::string line);

  mutable plat::ModuleLock lock_;
  std::map<std::uint32_t, std::vector<ScriptEntry>> perId_;
  std::vector<ScriptEntry> anyId_;
  std::map<std::uint32_t, Open> open_;
  std::vector<std::string> log_;
  std::string logFile_;
  bool keepLog_;
};

}  // namespace langmon::msgdlg
