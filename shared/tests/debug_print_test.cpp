// Debug lines and the hex dump of device replies.
#include <gtest/gtest.h>

#include <string>

#include "platform/testsupport/debug_capture.h"
#include "shared/debug_print.h"

namespace {

TEST(DebugPrint, WritesOneFormattedLine) {
  testsupport::DebugCapture capture;
  dbg::DebugPrint("WriteOutSpooler: WritePrinter fail, %lu\n", 5ul);
  EXPECT_TRUE(capture.Has("WriteOutSpooler: WritePrinter fail, 5\n")) << capture.Text();
}

TEST(DebugPrint, CutsOverlongLines) {
  testsupport::DebugCapture capture;
  std::string longText(3000, 'x');
  // The text expands to 3004 characters (3 of prefix, 3000 of filling and the newline), so a cut
  // happens only while kLineMax is at most 3004.
  dbg::DebugPrint("F: %s\n", longText.c_str());
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].size(), dbg::kLineMax - 1);
}

TEST(DebugPrint, FormatHexBytes) {
  const unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  char text[128];
  // Each group of eight bytes closes its bracket and the next byte opens another, so ten bytes
  // print as eight and two.
  dbg::FormatHexBytes(bytes, sizeof bytes, text, sizeof text);
  EXPECT_STREQ(text, "[01 02 03 04 05 06 07 08 ][09 0A ]");
  dbg::FormatHexBytes(bytes, 0, text, sizeof text);
  EXPECT_STREQ(text, "[]");
  // Six bytes hold five characters and the terminator, so the cut falls inside the second byte's
  // digits.
  char small[6];
  dbg::FormatHexBytes(bytes, sizeof bytes, small, sizeof small);
  EXPECT_STREQ(small, "[01 0");
}

}  // namespace
