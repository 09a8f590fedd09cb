// The library's only messages to the user, all from EnhanceSaturation: one
// message box and two lines on the standard output, through this one seam.
// The box honours the test switch QTEST_MESSAGEBOX; the lines go to the
// process's standard output handle, which tests may point at a file.
#pragma once

namespace pix::shell {

enum class UserMessage {
  kTableNotOpened,  // box: "The file 'sat.bin' was not opened!"
  kTableShort,      // line: "Number of ITEMS Error!"
  kTableNotClosed,  // line: "The file 'sat.bin' was not closed"
};

void Tell(UserMessage message);

}  // namespace pix::shell
