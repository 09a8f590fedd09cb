// The window tests' runner on itself: a run whose dialog never closes fails
// its case at the run's limit, naming where the run was asked for, the step
// it waited at, the last press and the windows up, and the program goes on
// to its next run.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "scanner/panel/shell/small_dialog_windows.h"
#include "scanner/panel/tests/main_window_fixture.h"
#include "scanner/panel/tests/recording_parts.h"

namespace panel::shell {
namespace {

// Scanner Info whose OK does nothing: a dialog that lost its way out.
class StuckInfoDialog : public ScannerInfoDialog {
 protected:
  void OnOK() override {}
};

// Ends what a run left open once `ms` passed, so that a runner whose limit
// never fires fails this test instead of holding the program until its own
// limit.
class Backstop {
 public:
  Backstop(DWORD ms, qui::Dialog& inner, qui::Dialog& outer) {
    gInner = &inner;
    gOuter = &outer;
    gFired = false;
    timer_ = SetTimer(nullptr, 0, ms, &Backstop::Fire);
  }
  ~Backstop() {
    KillTimer(nullptr, timer_);
    gInner = gOuter = nullptr;
  }
  static bool Fired() { return gFired; }

 private:
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    gFired = true;
    for (qui::Dialog* d : {gInner, gOuter})
      if (d != nullptr && IsWindow(d->Handle())) d->EndDialog(IDCANCEL);
  }
  static inline qui::Dialog* gInner = nullptr;
  static inline qui::Dialog* gOuter = nullptr;
  static inline bool gFired = false;
  UINT_PTR timer_ = 0;
};

TEST_F(MainWindowTest, ARunPastItsLimitFailsNamingItsStepAndTheNextRunGoesOn) {
  PanelApp& app = App();
  RecordingParts parts;
  StuckInfoDialog stuck;
  std::string where;
  bool secondStep = false;
  INT_PTR result = 0;
  testing::TestPartResultArray failures;
  {
    TestWindow w(app, 0, parts);
    runLimitMs_ = 8000;
    Backstop backstop(30000, stuck, w);
    {
      testing::ScopedFakeTestPartResultReporter reporter(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      // OK clicked in the dialog over the window, which stays: the step
      // never returns.
      where = "run_limit_window_test.cpp:" + std::to_string(__LINE__ + 1);
      result = Run(w, {[&] {
                         WithModal([&] { stuck.DoModal(w.Handle()); },
                                   [&] { Click(GetDlgItem(stuck.Handle(), IDOK)); });
                       },
                       [&] { secondStep = true; }});
    }
    EXPECT_FALSE(Backstop::Fired()) << "the run's limit never ended it";
  }
  runLimitMs_ = 60000;
  ASSERT_EQ(failures.size(), 1);
  const std::string message = failures.GetTestPartResult(0).message();
  for (const std::string& part :
       {"the window run at " + where + " passed its limit of 8 s at step 1 of 2 (the step had not returned)",
        std::string("; last press: click 1 Button"), std::string("; up: #32770 \"Scanner Info\"")})
    EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << message;
  EXPECT_FALSE(failures.GetTestPartResult(0).fatally_failed());
  // The dialog and the window were ended; the step after never ran.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(IsWindow(stuck.Handle()));
  EXPECT_FALSE(secondStep);

  // The next run goes on as any: its dialog's OK closes it, every step runs.
  TestWindow next(app, 0, parts);
  ScannerInfoDialog info;
  INT_PTR infoResult = 0;
  Run(next, {[&] {
               WithModal([&] { infoResult = info.DoModal(next.Handle()); },
                         [&] { Click(GetDlgItem(info.Handle(), IDOK)); });
             },
             [&] { secondStep = true; }});
  EXPECT_EQ(infoResult, IDOK);
  EXPECT_TRUE(secondStep);
}

}  // namespace
}  // namespace panel::shell
