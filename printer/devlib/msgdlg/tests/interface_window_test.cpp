// The interface over the real windows: one dialog per class also when two
// threads race, deletion by class, and a dialog busy past the close wait
// parked and freed after its thread.
#include <windows.h>

#include "printer/devlib/msgdlg/tests/msgdlg_fixture.h"
#include "shared/page_info.h"

namespace msgdlgtest {
namespace {

using namespace langmon::msgdlg::ctl;

// The main thread fills in one Race for each racing thread and reads result only after the wait.
// The -1 stands for a Show that has not returned.
struct Race {
  langmon::msgdlg::MessageDialogs* dialogs;
  HANDLE go;
  std::uint32_t id;
  int result;
};

// Both threads stop at the event first, so their Show calls start as close together as possible.
DWORD WINAPI RaceShow(void* parameter) {
  auto* race = static_cast<Race*>(parameter);
  WaitForSingleObject(race->go, INFINITE);
  race->result = race->dialogs->Show(race->id, nullptr);
  return 0;
}

TEST_F(DialogTest, TwoThreadsRacingForOneClassGetOneDialog) {
  // Manual reset, so the one SetEvent releases both waiting threads.
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Race races[2] = {{dialogs_.get(), go, 0x40000, -1}, {dialogs_.get(), go, 0x50000, -1}};
  HANDLE threads[2];
  for (int i = 0; i < 2; ++i) threads[i] = CreateThread(nullptr, 0, &RaceShow, &races[i], 0, nullptr);
  SetEvent(go);
  WaitForMultipleObjects(2, threads, TRUE, 5000);
  for (HANDLE t : threads) CloseHandle(t);
  CloseHandle(go);
  // One Show must return 1 and the other 0. A thread that never finished would leave -1, and 1 +
  // -1 = 0 fails too.
  EXPECT_EQ(races[0].result + races[1].result, 1);
  // Asking for two dialogs uses up the full 500 ms, which gives a wrong second window time to
  // appear.
  EXPECT_EQ(WaitDialogs(2, 500).size(), 1u);
  EXPECT_EQ(Delete(0x90000), 1) << "any id of the class";
  EXPECT_TRUE(WaitNoDialog());
}

TEST_F(DialogTest, DeleteActsOnTheClassAndUnknownIdsShowNothing) {
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(PageInfo),
                                      pageinfo::kMappingNameW);
  ASSERT_NE(mapping, nullptr);
  ASSERT_EQ(Show(0x1d0000), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Text(d), L"Clean Print Head - Vantor TX6200 Series");
  EXPECT_EQ(Delete(0x1b0000), 1);
  EXPECT_FALSE(IsWindow(d)) << "closed before DeleteMsgDlg returned";
  EXPECT_EQ(Show(0x270000), 0);
  EXPECT_EQ(Show(0), 0);
  EXPECT_TRUE(WaitNoDialog(300));
  CloseHandle(mapping);
}

TEST_F(DialogTest, DialogBusyPastTheCloseWaitIsParkedAndFreedAfterItsThread) {
  DVDATAREC record = {};
  // Longer than kCloseWaitMs (10000), so the store is still running when Delete gives up.
  Fake().setDelayMs = 11000;
  ASSERT_EQ(Show(0x250000, &record), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  Click(d, kAlnOk);
  // SetAlignment counts the call before it sleeps, so a count of 1 means the dialog's thread is
  // inside the store.
  for (int i = 0; i < 250 && Fake().setCalls == 0; ++i) Sleep(20);
  ASSERT_EQ(Fake().setCalls, 1) << "OK stores the values";
  const DWORD start = GetTickCount();
  EXPECT_EQ(Delete(0x250000), 1);
  const DWORD waited = GetTickCount() - start;
  EXPECT_GE(waited, 9000u);
  // Below the store's 11000 ms, so Delete must have returned on its own limit and not because the
  // store ended.
  EXPECT_LT(waited, 10900u) << "not waited for without end";
  EXPECT_FALSE(Fake().setFinished);
  EXPECT_EQ(dialogs_->FreeEndedParked(), 1u) << "parked while its thread runs";
  EXPECT_EQ(Show(0x250000, &record), 1) << "its slot is free";
  for (int i = 0; i < 100 && !Fake().setFinished; ++i) Sleep(50);
  EXPECT_TRUE(Fake().setFinished) << "the write finishes";
  EXPECT_EQ(Fake().setCalls, 1);
  // setFinished is set before the thread has left its handler and closed the dialog, so the parked
  // entry can remain a little longer.
  for (int i = 0; i < 100 && dialogs_->FreeEndedParked() != 0; ++i) Sleep(50);
  EXPECT_EQ(dialogs_->FreeEndedParked(), 0u);
  Delete(0x250000);
}

}  // namespace
}  // namespace msgdlgtest
