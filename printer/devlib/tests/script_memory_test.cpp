// The message-dialog seam keeps no script it has put aside, and no log that
// nobody reads: a program that sets a script per run (a fuzz target, a long
// test) or answers from the default dialogs stays the same size.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "printer/devlib/core/msg_dialogs.h"

namespace {

// The bytes this program holds through operator new.
std::atomic<long long> g_liveBytes{0};
constexpr std::size_t kHeader = 16;  // keeps the block's alignment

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
  const long long after100 = g_liveBytes;
  Dialogs(id, 400);
  return {after100, g_liveBytes.load()};
}

}  // namespace

void* operator new(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  g_liveBytes += static_cast<long long>(size);
  return block + kHeader;
}

void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  g_liveBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

TEST(ScriptMemory, AScriptPutAsideIsFreed) {
  std::string script;
  for (unsigned id = 1; id <= 2000; ++id) {
    char line[32];
    std::snprintf(line, sizeof line, "0x%X 2\n", id << 16);
    script += line;
  }
  const long long before = g_liveBytes;
  ASSERT_TRUE(langmon::msgdlg::UseScript(script));
  const long long one = g_liveBytes - before;
  ASSERT_GT(one, 0);
  for (int run = 0; run < 100; ++run) ASSERT_TRUE(langmon::msgdlg::UseScript(script));
  EXPECT_LT(g_liveBytes - before, 2 * one) << "one script takes " << one << " bytes";
  langmon::msgdlg::ClearScript();
  EXPECT_LT(g_liveBytes - before, one) << "one script takes " << one << " bytes";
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
