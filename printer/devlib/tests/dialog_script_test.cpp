// The message-dialog seam: the script reader, scripted answers, and which
// backend answers (test script, environment script, windows, default).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/dialog_script.h"
#include "printer/devlib/core/msg_dialogs.h"

namespace {

using langmon::msgdlg::ScriptedDialogs;
using langmon::msgdlg::ScriptEntry;
using Log = std::vector<std::string>;

// Exercises scripted dialog answers in three layers: text parsed into entries, a ScriptedDialogs
// object used directly, and the process-wide Show, Peek and Delete calls that choose between
// script, windows and default. Parse feeds the second layer and records a test failure with the
// parser's error when the text is refused. A dialog is shown, polled until Peek returns 1, then
// deleted, and the script log records these events but not the empty polls. The process-wide tests
// share one script, one window backend and the environment, which their fixture resets after each
// test.
std::vector<ScriptEntry> Parse(const std::string& text) {
  std::vector<ScriptEntry> entries;
  std::string error;
  EXPECT_TRUE(langmon::msgdlg::ParseDialogScript(text, &entries, &error)) << error;
  return entries;
}

TEST(DialogScript, ReadsEntries) {
  // The comment line and the blank line yield no entry, so six lines give four entries. Ids may be
  // decimal or hexadecimal: 262144 is 0x40000.
  const auto e = Parse(
      "# id answer\n"
      "0x50000 2\n"
      "\n"
      "262144 1 after 3   # jam: cancel at the fourth poll\n"
      "0x1b0000 never\n"
      "* 13\n");
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].msgId, 0x50000u);
  EXPECT_EQ(e[0].answer, 2);
  EXPECT_EQ(e[0].emptyPolls, 0u);
  EXPECT_EQ(e[1].msgId, 0x40000u);
  EXPECT_EQ(e[1].emptyPolls, 3u);
  EXPECT_TRUE(e[2].never);
  EXPECT_TRUE(e[3].anyId);
  EXPECT_EQ(e[3].answer, 13);
}

TEST(DialogScript, RefusesMalformedLines) {
  // script, line named in the error
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"0x50000\n", "line 1"},          {"0x50000 two\n", "line 1"},      {"1 2\nx 2\n", "line 2"},
      {"0x50000 2 after\n", "line 1"},  {"0x50000 2 later 3\n", "line 1"}, {"0x1ffffffff 1\n", "line 1"},
      {"-5 1\n", "line 1"},             {"5 never 2\n", "line 1"},        {"5 1 after -1\n", "line 1"},
  };
  for (const auto& c : cases) {
    // Starts with one entry so that the emptiness check below proves a refusal clears the list. In
    // "1 2\nx 2\n" the good first line is dropped as well.
    std::vector<ScriptEntry> entries(1);
    std::string error;
    EXPECT_FALSE(langmon::msgdlg::ParseDialogScript(c.text, &entries, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.text << " gave " << error;
    EXPECT_TRUE(entries.empty()) << c.text;
  }
}

TEST(ScriptedDialogs, AnswersAfterEmptyPollsOnce) {
  // "after 2" means two empty polls, then the answer on the third. The poll made before Show does
  // not use up either of them.
  ScriptedDialogs dialogs(Parse("0x40000 2 after 2\n"));
  std::int32_t answer = -1;
  EXPECT_EQ(dialogs.Peek(0x40000, &answer), 0) << "nothing shown yet";
  EXPECT_EQ(dialogs.Show(0x40000), 1);
  EXPECT_EQ(dialogs.Peek(0x40000, &answer), 0);
  EXPECT_EQ(dialogs.Peek(0x40000, &answer), 0);
  EXPECT_EQ(answer, -1) << "an empty poll leaves the caller's variable alone";
  EXPECT_EQ(dialogs.Peek(0x40000, &answer), 1);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(dialogs.Peek(0x40000, &answer), 0) << "each answer is read once";
  EXPECT_EQ(dialogs.Delete(0x40000), 1);
  EXPECT_EQ(dialogs.Log(), (Log{"show 0x40000", "answer 0x40000 2", "delete 0x40000"}));
}

TEST(ScriptedDialogs, NeverAnswers) {
  ScriptedDialogs dialogs(Parse("0x1d0000 never\n"));
  dialogs.Show(0x1d0000);
  std::int32_t answer = 0;
  // Fifty polls stand in for "never"; ASSERT stops at the first answer instead of reporting every
  // later one.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(dialogs.Peek(0x1d0000, &answer), 0);
}

TEST(ScriptedDialogs, LinesOfOneIdServeItsShowsInTurn) {
  // The third show of 0x50000 finds both its lines used, so the last one repeats: answer 1 after
  // one empty poll. The "*" line serves 0x70000 and 0x20000, which have no line of their own.
  ScriptedDialogs dialogs(Parse("0x50000 2\n0x50000 1 after 1\n* 0\n"));
  // id shown, answer expected, empty polls before it
  const struct {
    std::uint32_t id;
    std::int32_t answer;
    int empty;
  } cases[] = {{0x50000, 2, 0}, {0x50000, 1, 1}, {0x50000, 1, 1}, {0x70000, 0, 0}, {0x20000, 0, 0}};
  for (const auto& c : cases) {
    dialogs.Show(c.id);
    std::int32_t answer = -1;
    // Counts the polls that came back empty. The limit of 10 turns a dialog that never answers
    // into a failed comparison rather than an endless loop.
    int empty = 0;
    while (!dialogs.Peek(c.id, &answer) && empty < 10) ++empty;
    EXPECT_EQ(answer, c.answer) << std::hex << c.id;
    EXPECT_EQ(empty, c.empty) << std::hex << c.id;
    dialogs.Delete(c.id);
  }
}

TEST(ScriptedDialogs, UnlistedIdsAnswerOneAtOnce) {
  ScriptedDialogs dialogs;
  dialogs.Show(0x190000);
  std::int32_t answer = 0;
  EXPECT_EQ(dialogs.Peek(0x190000, &answer), 1);
  EXPECT_EQ(answer, 1);
}

// The process-wide seam.

// Windows that answer 7 at once.
class SevenDialog : public langmon::msgdlg::OpenDialog {
 public:
  // The answer is stored while Open is still running, so the first Peek after Show already finds
  // it and no message loop or thread is needed.
  explicit SevenDialog(std::shared_ptr<langmon::msgdlg::AnswerCell> answer) { answer->Set(7); }
  bool Close() override { return true; }
  bool Ended() override { return true; }
};
class SevenWindows : public langmon::msgdlg::Presenter {
 public:
  std::unique_ptr<langmon::msgdlg::OpenDialog> Open(langmon::msgdlg::DialogClass, std::uint32_t, DVDATAREC*,
                                                    std::shared_ptr<langmon::msgdlg::AnswerCell> answer) override {
    return std::make_unique<SevenDialog>(answer);
  }
};
SevenWindows kWindows;

// An empty value removes the variable on both platforms, which is how TearDown undoes a test's
// settings.
void SetEnv(const char* name, const std::string& value) {
#ifdef _WIN32
  SetEnvironmentVariableA(name, value.empty() ? nullptr : value.c_str());
#else
  if (value.empty())
    unsetenv(name);
  else
    setenv(name, value.c_str(), 1);
#endif
}

// Builds a name without creating the file. The process id keeps test programs running at the same
// time from sharing one.
std::string TempPath(const char* name) {
#ifdef _WIN32
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + name + std::to_string(GetCurrentProcessId());
#else
  return std::string("/tmp/") + name + std::to_string(getpid());
#endif
}

class Seam : public ::testing::Test {
 protected:
  // Each of these settings outlives a single test, so leaving one would change which backend
  // answers the next. The skip mask reader is not reset here; a test that sets one has to clear it
  // itself.
  void TearDown() override {
    langmon::msgdlg::ClearScript();
    langmon::msgdlg::InstallWindows(nullptr);
    SetEnv("QTEST_MSGDLG_SCRIPT", "");
    SetEnv("QTEST_MSGDLG_LOG", "");
  }
  // Polls just once, so it suits answers that are ready at once; an empty poll comes back as -1.
  // Delete frees the dialog's class for the next Show.
  static std::int32_t ShowAndPeek(std::uint32_t id) {
    langmon::msgdlg::Show(id, nullptr);
    std::int32_t answer = -1;
    langmon::msgdlg::Peek(id, &answer);
    langmon::msgdlg::Delete(id);
    return answer;
  }
};

TEST_F(Seam, DefaultAnswersOneWithALine) {
  // Must exist before the dialog is shown, or the debug line would be missed. That line prints the
  // id in decimal: 0x50000 is 327680.
  testsupport::DebugCapture capture;
  EXPECT_EQ(ShowAndPeek(0x50000), 1);
  EXPECT_TRUE(capture.Has("ShowMsgDlg: no dialog windows, dwMsgId 327680 answers 1\n")) << capture.Text();
}

TEST_F(Seam, ScriptsComeBeforeWindows) {
  langmon::msgdlg::InstallWindows(&kWindows);
  EXPECT_EQ(ShowAndPeek(0x50000), 7);
  ASSERT_TRUE(langmon::msgdlg::UseScript("0x50000 2\n"));
  EXPECT_EQ(ShowAndPeek(0x50000), 2);
  EXPECT_FALSE(langmon::msgdlg::UseScript("0x50000 what\n"));
  EXPECT_EQ(ShowAndPeek(0x50000), 2) << "a malformed script changes nothing";
  // Both scripted rounds are in one log, so the refused script did not restart it. The round
  // answered by the windows leaves no entry.
  EXPECT_EQ(langmon::msgdlg::ScriptLog(), (Log{"show 0x50000", "answer 0x50000 2", "delete 0x50000",
                                               "show 0x50000", "answer 0x50000 2", "delete 0x50000"}));
  langmon::msgdlg::ClearScript();
  EXPECT_EQ(ShowAndPeek(0x50000), 7);
}

// 0x0C has bits 4 and 8 set, so warning 4 is skipped below while warning 1 is still shown.
bool SkipColourAndBlackLow(std::uint32_t* mask) {
  *mask = 0x0C;
  return true;
}

// The interface's rules hold over the script too: skipped warnings, one
// dialog per class, unknown ids.
TEST_F(Seam, ScriptedDialogsFollowTheInterfaceRules) {
  ASSERT_TRUE(langmon::msgdlg::UseScript("* 2\n"));
  langmon::msgdlg::SetSkipMaskReader(&SkipColourAndBlackLow);
  // A skipped warning still reports success, and its answer can be read once, so a caller polls it
  // like a dialog that was shown.
  EXPECT_EQ(langmon::msgdlg::Show(4, nullptr), 1);
  std::int32_t answer = -1;
  EXPECT_EQ(langmon::msgdlg::Peek(4, &answer), 1);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(langmon::msgdlg::Peek(4, &answer), 0);
  EXPECT_EQ(langmon::msgdlg::Show(1, nullptr), 1);
  EXPECT_EQ(langmon::msgdlg::Show(0x40000, nullptr), 0) << "the class is taken";
  EXPECT_EQ(langmon::msgdlg::Show(0x270000, nullptr), 0);
  // Delete goes by class: id 0x20000 closes the dialog shown as id 1, and the log names the id
  // that was shown.
  EXPECT_EQ(langmon::msgdlg::Delete(0x20000), 1);
  langmon::msgdlg::SetSkipMaskReader(nullptr);
  EXPECT_EQ(langmon::msgdlg::ScriptLog(), (Log{"show 0x1", "delete 0x1"})) << "the skipped warning shows nothing";
}

// A dialog shown under a script goes on answering from it after a test has
// put another script in its place.
TEST_F(Seam, AnOpenDialogKeepsItsScript) {
  ASSERT_TRUE(langmon::msgdlg::UseScript("0x50000 3 after 1\n"));
  ASSERT_EQ(langmon::msgdlg::Show(0x50000, nullptr), 1);
  ASSERT_TRUE(langmon::msgdlg::UseScript("0x50000 5\n"));
  std::int32_t answer = -1;
  EXPECT_EQ(langmon::msgdlg::Peek(0x50000, &answer), 0);
  EXPECT_EQ(langmon::msgdlg::Peek(0x50000, &answer), 1);
  EXPECT_EQ(answer, 3);
  // The first dialog has to be deleted before the same id can be shown again; the new show then
  // takes its answer from the second script.
  EXPECT_EQ(langmon::msgdlg::Delete(0x50000), 1);
  EXPECT_EQ(ShowAndPeek(0x50000), 5);
}

TEST_F(Seam, EnvironmentScriptAndLogFile) {
  const std::string script = TempPath("langmon_script_");
  const std::string log = TempPath("langmon_log_");
  // Clears any leftover log, since the text is compared exactly below.
  std::remove(log.c_str());
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before Show needs it.
  std::ofstream(script) << "0x70000 0 after 1\n";
  SetEnv("QTEST_MSGDLG_SCRIPT", script);
  SetEnv("QTEST_MSGDLG_LOG", log);
  langmon::msgdlg::Show(0x70000, nullptr);
  std::int32_t answer = -1;
  EXPECT_EQ(langmon::msgdlg::Peek(0x70000, &answer), 0);
  EXPECT_EQ(langmon::msgdlg::Peek(0x70000, &answer), 1);
  EXPECT_EQ(answer, 0);
  langmon::msgdlg::Delete(0x70000);
  // Nothing is shut down before this read, so the log lines must already be in the file once
  // Delete returns.
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "show 0x70000\nanswer 0x70000 0\ndelete 0x70000\n");
  // A test's own script still comes first.
  ASSERT_TRUE(langmon::msgdlg::UseScript("0x70000 4\n"));
  EXPECT_EQ(ShowAndPeek(0x70000), 4);
  std::remove(script.c_str());
  std::remove(log.c_str());
}

TEST_F(Seam, UnreadableEnvironmentScriptAnswersOne) {
  testsupport::DebugCapture capture;
  // Names a file that is not created here. The dialog then answers 1, as it does with no backend,
  // and a debug line reports the script problem.
  SetEnv("QTEST_MSGDLG_SCRIPT", TempPath("langmon_no_such_script_"));
  EXPECT_EQ(ShowAndPeek(0x60000), 1);
  EXPECT_TRUE(capture.Contains("DialogScript: ")) << capture.Text();
}

}  // namespace
