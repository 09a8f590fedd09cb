// The process's message dialogs: the interface's rules over the presenter
// of each dialog (test script, environment script, installed windows or the
// default).
#include "printer/devlib/core/msg_dialogs.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "printer/devlib/core/dialog_script.h"
#include "shared/debug_print.h"
#include "shared/module_lock.h"
#include "shared/test_switches.h"

namespace langmon::msgdlg {
namespace {

// A script lives while it answers or a dialog it opened is still open:
// another thread may still be in a call when it is replaced.
using Script = std::shared_ptr<ScriptedDialogs>;

struct State {
  plat::ModuleLock lock;
  Script testScript;
  Script envScript;
  std::string envPath;
  std::atomic<Presenter*> windows{nullptr};
};

State& Shared() {
  static State* state = new State;  // used until the process ends, also from DllMain
  return *state;
}

const Script& DefaultDialogs() {
  // used until the process ends; nothing reads its log
  static Script* dialogs = new Script(std::make_shared<ScriptedDialogs>(std::vector<ScriptEntry>{}, std::string{},
                                                                        ScriptLogging::kNone));
  return *dialogs;
}

bool ReadFile(const std::string& path, std::string* text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) text->append(block, n);
  std::fclose(file);
  return true;
}

Script LoadEnvironmentScript(const std::string& path) {
  std::string text;
  std::vector<ScriptEntry> entries;
  std::string error = "cannot be read";
  if (!ReadFile(path, &text) || !ParseDialogScript(text, &entries, &error))
    dbg::DebugPrint("DialogScript: %s: %s\n", path.c_str(), error.c_str());
  return std::make_shared<ScriptedDialogs>(std::move(entries), qtest::Switch("QTEST_MSGDLG_LOG"));
}

// The script that answers now, or null.
Script ActiveScript() {
  State& s = Shared();
  const std::string path = qtest::Switch("QTEST_MSGDLG_SCRIPT");
  plat::LockGuard guard(s.lock);
  if (s.testScript != nullptr) return s.testScript;
  if (path.empty()) return nullptr;
  if (path != s.envPath || s.envScript == nullptr) {
    s.envScript = LoadEnvironmentScript(path);
    s.envPath = path;
  }
  return s.envScript;
}

// A scripted dialog: shows, answers and deletions go to the script.
class ScriptedDialog : public OpenDialog {
 public:
  ScriptedDialog(Script script, std::uint32_t msgId, std::shared_ptr<AnswerCell> answer)
      : script_(std::move(script)), msgId_(msgId), answer_(std::move(answer)) {
    script_->Show(msgId_);
  }
  void Poll() override {
    std::int32_t value = 0;
    if (!answer_->Ready() && script_->Peek(msgId_, &value)) answer_->Set(value);
  }
  bool Close() override {
    script_->Delete(msgId_);
    return true;
  }
  bool Ended() override { return true; }

 private:
  Script script_;
  std::uint32_t msgId_;
  std::shared_ptr<AnswerCell> answer_;
};

// The presenter of each new dialog, by the order of precedence.
class Router : public Presenter {
 public:
  std::unique_ptr<OpenDialog> Open(DialogClass cls, std::uint32_t msgId, DVDATAREC* record,
                                   std::shared_ptr<AnswerCell> answer) override {
    if (Script script = ActiveScript()) return std::make_unique<ScriptedDialog>(std::move(script), msgId, answer);
    if (Presenter* windows = Shared().windows.load()) return windows->Open(cls, msgId, record, answer);
    dbg::DebugPrint("ShowMsgDlg: no dialog windows, dwMsgId %lu answers 1\n", static_cast<unsigned long>(msgId));
    return std::make_unique<ScriptedDialog>(DefaultDialogs(), msgId, answer);
  }
};

std::atomic<SkipMaskReader> g_skipReader{nullptr};

bool ReadSkipMask(std::uint32_t* mask) {
  SkipMaskReader reader = g_skipReader.load();
  return reader != nullptr && reader(mask);
}

MessageDialogs& Dialogs() {
  static Router* router = new Router;
  static MessageDialogs* dialogs = new MessageDialogs(router, &ReadSkipMask);  // used until the process ends
  return *dialogs;
}

}  // namespace

void InstallWindows(Presenter* windows) { Shared().windows.store(windows); }

void SetSkipMaskReader(SkipMaskReader reader) { g_skipReader.store(reader); }

int Show(std::uint32_t msgId, DVDATAREC* record) { return Dialogs().Show(msgId, record); }

int Peek(std::uint32_t msgId, std::int32_t* answer) { return Dialogs().Peek(msgId, answer); }

int Delete(std::uint32_t msgId) { return Dialogs().Delete(msgId); }

bool DeleteTakingAnswer(std::uint32_t msgId, std::int32_t* answer) {
  return Dialogs().DeleteTakingAnswer(msgId, answer);
}

std::size_t FreeParkedDialogs() { return Dialogs().FreeEndedParked(); }

bool UseScript(const std::string& script, ScriptLogging logging) {
  std::vector<ScriptEntry> entries;
  std::string error;
  if (!ParseDialogScript(script, &entries, &error)) return false;
  Script made = std::make_shared<ScriptedDialogs>(std::move(entries), std::string{}, logging);
  State& s = Shared();
  plat::LockGuard guard(s.lock);
  // The script replaced leaves through `made`, after the lock; it is freed
  // once no dialog it opened is left.
  s.testScript.swap(made);
  return true;
}

void ClearScript() {
  Script old;
  State& s = Shared();
  plat::LockGuard guard(s.lock);
  s.testScript.swap(old);
}

std::vector<std::string> ScriptLog() {
  const Script script = ActiveScript();
  return script != nullptr ? script->Log() : std::vector<std::string>{};
}

}  // namespace langmon::msgdlg
