// The message-dialog seam keeps no script it has put aside: a program that
// sets a script per run (a fuzz target, a long test) stays the same size.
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

}  // namespace
