// The host stand-in's log read back after threads wrote to it side by side
// (the panel's thread and the command window's timer do): every line whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/scanhost/line_log.h"

namespace {

// Writes to one LineLog from several threads at once, then reads the file back and checks that
// each line is whole and each writer's lines are in order. WriteLines is the thread body and gets
// its log and number from a Writer. Leaving the inner block destroys the log before the file is
// read. The second test writes to a log whose Open failed.
constexpr int kWriters = 4, kLinesEach = 4000;

// Passed to the thread by address, so it and the log it points to must outlive the thread.
struct Writer {
  scanhost::LineLog* log;
  int index;
};

DWORD WINAPI WriteLines(void* param) {
  const Writer& w = *static_cast<const Writer*>(param);
  for (int line = 0; line < kLinesEach; ++line) w.log->Line("writer %d line %d of %s", w.index, line, "the test");
  return 0;
}

TEST(LineLog, LinesOfThreadsWritingTogetherStayWhole) {
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "scanhost_line_log_" + std::to_string(GetCurrentProcessId()) + ".txt";
  {
    scanhost::LineLog log;
    ASSERT_TRUE(log.Open(path));
    Writer writers[kWriters];
    HANDLE threads[kWriters];
    for (int i = 0; i < kWriters; ++i) {
      writers[i] = {&log, i};
      threads[i] = CreateThread(nullptr, 0, WriteLines, &writers[i], 0, nullptr);
      ASSERT_NE(threads[i], nullptr);
    }
    ASSERT_EQ(WaitForMultipleObjects(kWriters, threads, TRUE, 60000), WAIT_OBJECT_0);
    for (HANDLE t : threads) CloseHandle(t);
  }
  std::vector<int> next(kWriters, 0);
  int broken = 0;
  std::string first;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    int writer = -1, number = -1;
    char tail[16] = {};
    const bool whole = std::sscanf(line.c_str(), "writer %d line %d of the %15s", &writer, &number, tail) == 3 &&
                       std::string(tail) == "test" && writer >= 0 && writer < kWriters && number == next[writer];
    if (!whole) {
      if (broken++ == 0) first = line;
      continue;
    }
    ++next[writer];
  }
  in.close();
  DeleteFileA(path.c_str());
  EXPECT_EQ(broken, 0) << "first broken line: \"" << first << "\"";
  // Finds lines lost at the end of a writer's run, which no later line would reveal.
  for (int i = 0; i < kWriters; ++i) EXPECT_EQ(next[i], kLinesEach) << "writer " << i;
}

TEST(LineLog, AFolderThatIsNotThereIsRefusedAndLinesGoNowhere) {
  scanhost::LineLog log;
  EXPECT_FALSE(log.Open("Z:\\no such folder here\\log.txt"));
  log.Line("nothing %d", 1);  // no file: dropped, no crash
}

}  // namespace
