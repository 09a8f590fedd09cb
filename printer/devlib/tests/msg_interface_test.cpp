// The message-dialog interface's rules over a fake presenter: class slots,
// skipped warnings, answers read once, unknown ids, parked dialogs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/msg_interface.h"

namespace {

using langmon::msgdlg::AnswerCell;
using langmon::msgdlg::DialogClass;
using langmon::msgdlg::MessageDialogs;
using langmon::msgdlg::OpenDialog;
using langmon::msgdlg::Presenter;

// What the fake dialogs went through.
struct Record {
  std::vector<std::uint32_t> opened;
  int closed = 0;
  int freed = 0;
  bool refuseClose = false;  // the next dialogs ignore WM_CLOSE
  bool failOpen = false;
  std::map<std::uint32_t, std::shared_ptr<AnswerCell>> answers;  // by id
  // One flag shared by every dialog made from this record. A dialog that ignores close counts as
  // still running until a test sets it to true, which stands for its thread ending.
  std::shared_ptr<bool> threadEnded = std::make_shared<bool>(false);
};

// Stands in for a real dialog and reports its life through the Record. The counts live there, not
// here, because tests read them after the dialog has been destroyed.
class FakeDialog : public OpenDialog {
 public:
  // The refusal is fixed at construction, so changing refuseClose later affects only dialogs
  // opened afterwards.
  FakeDialog(Record* r, bool ignoresClose) : r_(r), ignoresClose_(ignoresClose), ended_(r->threadEnded) {}
  ~FakeDialog() override { ++r_->freed; }
  bool Close() override {
    ++r_->closed;
    // False tells the caller that the dialog did not end, which is what makes Delete park it
    // instead of freeing it.
    return !ignoresClose_;
  }
  // An obedient dialog reports itself ended at any time, even before Close; a refusing one follows
  // the shared flag.
  bool Ended() override { return !ignoresClose_ || *ended_; }

 private:
  Record* r_;
  bool ignoresClose_;
  std::shared_ptr<bool> ended_;
};

class FakePresenter : public Presenter {
 public:
  explicit FakePresenter(Record* r) : r_(r) {}
  std::unique_ptr<OpenDialog> Open(DialogClass, std::uint32_t msgId, DVDATAREC*,
                                   std::shared_ptr<AnswerCell> answer) override {
    // Fails before anything is recorded, so a failed open leaves neither an id in opened nor an
    // answer cell.
    if (r_->failOpen) return nullptr;
    r_->opened.push_back(msgId);
    // Keeping the cell lets a test play the user by calling Set on it. Opening the same id again
    // replaces the earlier cell.
    r_->answers[msgId] = answer;
    return std::make_unique<FakeDialog>(r_, r_->refuseClose);
  }

 private:
  Record* r_;
};

std::uint32_t g_mask = 0;
bool g_maskReadable = true;
// The reader is a plain function, so what it returns sits in globals instead of the fixture; SetUp
// resets them so that no test inherits another's mask.
bool ReadMask(std::uint32_t* mask) {
  *mask = g_mask;
  return g_maskReadable;
}

class Interface : public ::testing::Test {
 protected:
  void SetUp() override {
    g_mask = 0;
    g_maskReadable = true;
  }
  // The order of these members matters: they are destroyed in reverse, so dialogs goes first, and
  // a FakeDialog freed at that point can still count itself in r.
  Record r;
  FakePresenter presenter{&r};
  MessageDialogs dialogs{&presenter, &ReadMask};
};

TEST(DialogClasses, EveryIdHasItsClassAndUnknownIdsNone) {
  struct Case {
    std::uint32_t id;
    bool known;
    DialogClass cls;
  };
  // Low ids are single values such as 1 and 16, while 3 is unknown; high ids go in steps of
  // 0x10000, so 0x20001 is unknown although 0x20000 is an error. In the unknown rows the class is
  // only a filler and is not compared.
  const Case cases[] = {{1, true, DialogClass::kError},          {16, true, DialogClass::kError},
                        {3, false, DialogClass::kError},         {0, false, DialogClass::kError},
                        {0x10000, false, DialogClass::kError},   {0x20000, true, DialogClass::kError},
                        {0x190000, true, DialogClass::kError},   {0x1a0000, true, DialogClass::kMaintain},
                        {0x1b0000, true, DialogClass::kProgress}, {0x1d0000, true, DialogClass::kProgress},
                        {0x1f0000, true, DialogClass::kMaintain}, {0x240000, true, DialogClass::kProgress},
                        {0x250000, true, DialogClass::kAlignment}, {0x260000, true, DialogClass::kMaintain},
                        {0x270000, false, DialogClass::kError},  {0x280000, true, DialogClass::kError},
                        {0x300000, true, DialogClass::kError},   {0x310000, false, DialogClass::kError},
                        {0x20001, false, DialogClass::kError}};
  for (const Case& c : cases) {
    DialogClass cls = DialogClass::kError;
    EXPECT_EQ(langmon::msgdlg::ClassOf(c.id, &cls), c.known) << std::hex << c.id;
    if (c.known) {
      EXPECT_EQ(cls, c.cls) << std::hex << c.id;
    }
  }
}

TEST_F(Interface, SkippedWarningAnswersTwoOnceWithoutADialog) {
  // 0x0C has the bits 4 and 8 set, so warning 4 is skipped, while id 1 below is outside the mask
  // and opens a dialog.
  g_mask = 0x0C;
  EXPECT_EQ(dialogs.Show(4, nullptr), 1);
  EXPECT_TRUE(r.opened.empty());
  std::int32_t answer = -1;
  EXPECT_EQ(dialogs.Peek(4, &answer), 1);
  EXPECT_EQ(answer, 2);
  // Reset so that a leftover 2 from the first poll cannot hide a write by the second.
  answer = -1;
  EXPECT_EQ(dialogs.Peek(4, &answer), 0);
  EXPECT_EQ(answer, -1) << "a poll without an answer leaves the variable alone";
  EXPECT_EQ(dialogs.Show(1, nullptr), 1);
  EXPECT_EQ(r.opened, (std::vector<std::uint32_t>{1}));
}

TEST_F(Interface, UnreadableMaskShowsTheWarning) {
  g_maskReadable = false;
  testsupport::DebugCapture capture;
  EXPECT_EQ(dialogs.Show(8, nullptr), 1);
  EXPECT_EQ(r.opened, (std::vector<std::uint32_t>{8}));
  EXPECT_TRUE(capture.Has("ShowMsgDlg: GetRegData fail for SkipDialog\n")) << capture.Text();
}

TEST_F(Interface, OneDialogPerClassUntilDeleted) {
  EXPECT_EQ(dialogs.Show(0x20000, nullptr), 1);
  EXPECT_EQ(dialogs.Show(0x40000, nullptr), 0);
  EXPECT_EQ(dialogs.ShownId(DialogClass::kError), 0x20000u) << "the shown dialog keeps its id";
  EXPECT_EQ(dialogs.Show(0x1b0000, nullptr), 1) << "another class";
  // The id differs from the 0x20000 that is showing, yet both belong to the error class, so this
  // closes that dialog and empties the slot.
  EXPECT_EQ(dialogs.Delete(0x40000), 1);
  EXPECT_EQ(dialogs.ShownId(DialogClass::kError), 0u);
  EXPECT_EQ(dialogs.Show(0x40000, nullptr), 1);
  // DeleteMsgDlg acts on the class: 0x1b0000 closes the dialog of 0x1d0000.
  EXPECT_EQ(dialogs.Delete(0x1b0000), 1);
  EXPECT_EQ(dialogs.Show(0x1d0000, nullptr), 1);
  EXPECT_EQ(dialogs.Delete(0x1b0000), 1);
  EXPECT_EQ(dialogs.ShownId(DialogClass::kProgress), 0u);
  // Four dialogs were opened and three deleted: 0x20000, 0x1b0000 and 0x1d0000. The second error
  // dialog, 0x40000, is still open here.
  EXPECT_EQ(r.freed, 3);
}

TEST_F(Interface, UnknownIdsAndEmptySlots) {
  testsupport::DebugCapture capture;
  EXPECT_EQ(dialogs.Show(0x270000, nullptr), 0);
  EXPECT_EQ(dialogs.Show(0, nullptr), 0);
  std::int32_t answer = -1;
  EXPECT_EQ(dialogs.Peek(0x270000, &answer), 0);
  // Unlike Show and Peek, Delete answers 1 for an unknown id as well as for an empty slot.
  EXPECT_EQ(dialogs.Delete(0x270000), 1);
  EXPECT_EQ(dialogs.Delete(0x50000), 1) << "empty slot";
  EXPECT_EQ(dialogs.Peek(0x50000, &answer), 0);
  EXPECT_TRUE(capture.Has("Unknown dwMsgId: 2555904\n")) << capture.Text();
  EXPECT_TRUE(capture.Has("Unknown dwMsgId: 0\n"));
  EXPECT_TRUE(r.opened.empty());
  r.failOpen = true;
  EXPECT_EQ(dialogs.Show(0x50000, nullptr), 0) << "the dialog could not be made";
  EXPECT_EQ(dialogs.ShownId(DialogClass::kError), 0u);
}

TEST_F(Interface, EachAnswerIsReadOnceAndStaysAfterTheDialogEnds) {
  testsupport::DebugCapture capture;
  ASSERT_EQ(dialogs.Show(0x40000, nullptr), 1);
  std::int32_t answer = -1;
  EXPECT_EQ(dialogs.Peek(0x40000, &answer), 0);
  r.answers[0x40000]->Set(2);
  // A poll without a place for the answer must not use it up: the next poll still gets the 2.
  EXPECT_EQ(dialogs.Peek(0x40000, nullptr), 0) << "no place for the answer";
  EXPECT_TRUE(capture.Has("PeekDlgResult: pAnswer is NULL\n")) << capture.Text();
  EXPECT_EQ(dialogs.Peek(0x50000, &answer), 1) << "any id of the class";
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(dialogs.Peek(0x40000, &answer), 0);
  // Zero is a valid answer, so only the return value of Peek tells whether there was one.
  r.answers[0x40000]->Set(0);
  EXPECT_EQ(dialogs.Peek(0x40000, &answer), 1);
  EXPECT_EQ(answer, 0);
  // A skipped warning's answer is not taken by a poll while a dialog shows.
  g_mask = 8;
  // Bit 8 is in the mask, so this stores the answer 2 without a dialog while the one of 0x40000
  // still shows. The stored answer comes out only after Delete has emptied the slot.
  EXPECT_EQ(dialogs.Show(8, nullptr), 1);
  EXPECT_EQ(dialogs.Peek(8, &answer), 0);
  EXPECT_EQ(dialogs.Delete(8), 1);
  EXPECT_EQ(dialogs.Peek(8, &answer), 1);
  EXPECT_EQ(answer, 2);
}

TEST_F(Interface, DialogIgnoringCloseIsParkedAndFreedAfterItsThread) {
  r.refuseClose = true;
  ASSERT_EQ(dialogs.Show(0x1a0000, nullptr), 1);
  testsupport::DebugCapture capture;
  EXPECT_EQ(dialogs.Delete(0x1a0000), 1);
  EXPECT_EQ(r.freed, 0);
  EXPECT_TRUE(capture.Has("DeleteMsgDlg: dwMsgId 1703936 did not end, parked\n")) << capture.Text();
  // Lets the second dialog obey close; the parked one keeps the refusal it was made with.
  r.refuseClose = false;
  EXPECT_EQ(dialogs.Show(0x1c0000, nullptr), 1) << "the slot is free again";
  std::int32_t answer = -1;
  EXPECT_EQ(dialogs.Peek(0x1c0000, &answer), 0);
  EXPECT_EQ(r.freed, 0) << "its thread still runs";
  // The result is the number still parked, not the number freed: 1 while the thread runs, 0 at the
  // end.
  EXPECT_EQ(dialogs.FreeEndedParked(), 1u);
  *r.threadEnded = true;
  // Peek itself clears out ended parked dialogs. The count of 1 is the parked dialog alone, since
  // the one of 0x1c0000 stays open.
  EXPECT_EQ(dialogs.Peek(0x1c0000, &answer), 0);
  EXPECT_EQ(r.freed, 1) << "freed at the next call";
  EXPECT_EQ(dialogs.FreeEndedParked(), 0u);
}

}  // namespace
