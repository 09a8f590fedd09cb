// What the pictures of the message dialogs must show, one statement per
// dialog: the pictures (drawn over the dialog with their background colour
// left out), the service link and the progress bar draw themselves, and the
// texts, separator, extra controls and buttons that the dialog has are in
// view; a message box shows its text and its button.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>

#include "platform/testsupport/window_shot.h"
#include "printer/devlib/core/msg_content.h"

namespace msgdlgtest {

// The error dialog as `content` fills it (its picture drawn unless it has
// none or an empty one).
inline testsupport::ShotRules ErrorShot(const langmon::msgdlg::Content& content) {
  using namespace langmon::msgdlg::ctl;
  testsupport::ShotRules rules;
  if (content.picture == langmon::msgdlg::PictureMode::kShown) {
    rules.drawn = {kErrPicture};
    rules.shown = {kErrPicture};
  }
  rules.shown.push_back(kErrText);
  // The cancel confirmation's small window ends above the separator.
  for (const langmon::msgdlg::Place& p : content.places)
    if (p.id == kErrSeparator && p.y < content.height) rules.shown.push_back(kErrSeparator);
  for (const langmon::msgdlg::ExtraControl& extra : content.extras) {
    rules.shown.push_back(extra.id);
    // The service link draws its own underlined text; disk cleanup's button
    // shows its icon.
    if (extra.id == kErrServiceLink || extra.id == kErrCleanup) rules.drawn.push_back(extra.id);
  }
  if (!content.left.empty()) rules.shown.push_back(kErrLeft);
  if (!content.middle.empty()) rules.shown.push_back(kErrMiddle);
  if (!content.right.empty()) rules.shown.push_back(kErrRight);
  return rules;
}

// The maintenance dialog as `content` fills it.
inline testsupport::ShotRules MaintainShot(const langmon::msgdlg::Content& content) {
  using namespace langmon::msgdlg::ctl;
  testsupport::ShotRules rules;
  if (content.picture == langmon::msgdlg::PictureMode::kShown) {
    rules.drawn = {kMntPicture};
    rules.shown = {kMntPicture};
  }
  rules.shown.insert(rules.shown.end(), {kMntText, kMntSeparator});
  for (const langmon::msgdlg::ExtraControl& extra : content.extras) rules.shown.push_back(extra.id);
  if (!content.left.empty()) rules.shown.push_back(kMntLeft);
  if (!content.middle.empty()) rules.shown.push_back(kMntMiddle);
  if (!content.right.empty()) rules.shown.push_back(kMntRight);
  return rules;
}

// A progress dialog: its text and its bar, which shows its percentage at
// 0 % too.
inline testsupport::ShotRules ProgressShot() {
  using namespace langmon::msgdlg::ctl;
  testsupport::ShotRules rules;
  rules.drawn = {kPrgBar};
  rules.shown = {kPrgText, kPrgBar};
  return rules;
}

// The alignment values dialog: its picture, text, the four values with
// their labels and spins (disabled ones too), OK and Cancel.
inline testsupport::ShotRules AlignmentShot() {
  using namespace langmon::msgdlg::ctl;
  testsupport::ShotRules rules;
  rules.drawn = {kAlnPicture};
  rules.shown = {kAlnPicture, kAlnText, kAlnSeparator, kAlnOk, kAlnCancel};
  for (int i = 0; i < 4; ++i) rules.shown.insert(rules.shown.end(), {kAlnLabel[i], kAlnEdit[i], kAlnSpin[i]});
  return rules;
}

// A message box of one button, OK: its text (the box's static 0xFFFF) and
// the button.
inline testsupport::ShotRules MessageBoxShot() {
  testsupport::ShotRules rules;
  rules.shown = {0xFFFF, IDOK};
  return rules;
}

// The dialog that shows `msgId` (the error dialog's content read with `in`).
inline testsupport::ShotRules MessageShot(std::uint32_t msgId, const langmon::msgdlg::ErrorInputs& in = {}) {
  langmon::msgdlg::ProgressContent progress;
  if (langmon::msgdlg::ProgressFor(msgId, 1, 1, &progress)) return ProgressShot();
  if (msgId == 0x250000) return AlignmentShot();
  langmon::msgdlg::Content content;
  if (langmon::msgdlg::MaintainContent(msgId, &content)) return MaintainShot(content);
  if (langmon::msgdlg::ErrorContent(msgId, in, &content)) return ErrorShot(content);
  ADD_FAILURE() << "no dialog shows 0x" << std::hex << msgId;
  return {};
}

}  // namespace msgdlgtest
