// The message-dialog seam keeps no script it has put aside, and no log that
// nobody reads: a program that sets a script per run (a fuzz target, a long
// test) or answers from the default dialogs stays the same size.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/testsupport/counted_heap.h"
#include "printer/devlib/core/msg_dialogs.h"

namespace {

// Shows, answers and deletes `id` `times` times.
void Dialogs(std::uint32_t id, int times) {
  for (int i = 0; i < times; ++i) {
    ASSERT_EQ(langmon::msgdlg::Show(id, nullptr), 1);
    std::int32_t answer = 0;
    ASSERT_EQ(langmon::msgdlg::Peek(id, &answer), 1);
    langmon::msgdlg::Delete(id);
  }
}

// The bytes held after 100 dialogs and after 400 more.
struct Held {
  long long after100;
  long long after500;
};
Held HeldOverDialogs(std::uint32_t id) {
  Dialogs(id, 100);
  const long long after100 = testsupport::HeapBytesInUse();
  Dialogs(id, 400);
  return {after100, testsupport::HeapBytesInUse()};
}

TEST(ScriptMemory, AScriptPutAsideIsFreed) {
  std::string script;
  for (unsigned id = 1; id <= 2000; ++id) {
    char line[32];
    std::snprintf(line, sizeof line, "0x%X 2\n", id << 16);
    script += line;
  }
  const long long before = testsupport::HeapBytesInUse();
  ASSERT_TRUE(langmon::msgdlg::UseScript(script));
  const long long one = testsupport::HeapBytesInUse() - before;
  ASSERT_GT(one, 0);
  for (int run = 0; run < 100; ++run) ASSERT_TRUE(langmon::msgdlg::UseScript(script));
  EXPECT_LT(testsupport::HeapBytesInUse() - before, 2 * one) << "one script takes " << one << " bytes";
  langmon::msgdlg::ClearScript();
  EXPECT_LT(testsupport::HeapBytesInUse() - before, one) << "one script takes " << one << " bytes";
}

TEST(ScriptMemory, TheDefaultDialogsHoldNothingPerDialog) {
  langmon::msgdlg::ClearScript();
  langmon::msgdlg::InstallWindows(nullptr);
  const Held held = HeldOverDialogs(0x50000);
  EXPECT_EQ(held.after500, held.after100);
}

TEST(ScriptMemory, AScriptWithoutLogAnswersAndHoldsNothingPerDialog) {
  ASSERT_TRUE(langmon::msgdlg::UseScript("0x50000 2\n", langmon::msgdlg::ScriptLogging::kNone));
  langmon::msgdlg::Show(0x50000, nullptr);
  std::int32_t answer = 0;
  EXPECT_EQ(langmon::msgdlg::Peek(0x50000, &answer), 1);
  EXPECT_EQ(answer, 2);
  langmon::msgdlg::Delete(0x50000);
  EXPECT_TRUE(langmon::msgdlg::ScriptLog().empty());
  const Held held = HeldOverDialogs(0x50000);
  EXPECT_EQ(held.after500, held.after100);
  langmon::msgdlg::ClearScript();
}

}  // namespace
