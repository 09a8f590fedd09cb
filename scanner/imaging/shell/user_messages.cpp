// The message box and the standard-output lines of the saturation table.
#include "scanner/imaging/shell/user_messages.h"

#include <windows.h>

#include <cstring>

#include "shared/win/message_box.h"

namespace pix::shell {
namespace {

void WriteStandardOutput(const char* text) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;  // a process without a console or file behind it
  DWORD written = 0;
  WriteFile(out, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

}  // namespace

void Tell(UserMessage message) {
  switch (message) {
    case UserMessage::kTableNotOpened:
      qwin::MessageBoxSeamA(nullptr, "The file 'sat.bin' was not opened!", nullptr, MB_ICONINFORMATION);
      break;
    case UserMessage::kTableShort:
      WriteStandardOutput("Number of ITEMS Error!\n");
      break;
    case UserMessage::kTableNotClosed:
      WriteStandardOutput("The file 'sat.bin' was not closed\n");
      break;
  }
}

}  // namespace pix::shell
