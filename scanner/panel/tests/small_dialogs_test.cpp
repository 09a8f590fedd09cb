// The small dialogs' rules: profile text, the 48-bit application list,
// Scanner Info texts, the engine options form and the Auto function flags.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <limits>

#include "scanner/panel/core/small_dialogs.h"
#include "scanner/panel/resource_ids.h"

namespace panel {
namespace {

// A section or key missing from the text gives the caller's default, but a key whose value has no
// digits gives 0. Numbers stop at the first character that is no digit, so -12x is -12, and those
// too large stop at 2147483647. The last argument of String limits the length: 3 turns Paint into
// Pai.
TEST(IniText, ProfileRules) {
  const IniText ini(
      "; comment\r\n[Other]\nNumber=9\n [ applicationnumber ] \r\n  NUMBER = 2 \r\nNumber=5\n"
      "[ApplicationName]\nTYPE0=\"Quoted App\"\nTYPE1 = Paint  \nBig=99999999999\nNeg=-12x\nNone=abc\n[Open\nk=v");
  EXPECT_EQ(ini.Int("ApplicationNumber", "Number", 0), 2);  // first match, any case, trimmed
  EXPECT_EQ(ini.String("ApplicationName", "TYPE0", "", 126), "Quoted App");
  EXPECT_EQ(ini.String("ApplicationName", "type1", "", 3), "Pai");
  EXPECT_EQ(ini.String("ApplicationName", "TYPE2", "none", 126), "none");
  EXPECT_EQ(ini.Int("ApplicationName", "Big", 0), 2147483647);
  EXPECT_EQ(ini.Int("ApplicationName", "Neg", 0), -12);
  EXPECT_EQ(ini.Int("ApplicationName", "None", 7), 0);
  EXPECT_EQ(ini.Int("Missing", "Number", 7), 7);
  EXPECT_EQ(ini.String("Open", "k", "", 9), "v");  // an unclosed section name still opens it
}

// A missing file gives the caller's text, while a file listing nothing gives an empty one. Number
// is how many TYPE keys to look up from TYPE0 on. A count of 256 still works and reaches TYPE255;
// a negative one or a thousand million gives an empty list, even with TYPE0 present. Names are cut
// to 126 characters.
TEST(ScanModeList, ApplicationsMissingFileAndMalformedCounts) {
  const IniText two("[ApplicationNumber]\nNumber=3\n[ApplicationName]\nTYPE0=Alpha\nTYPE2=Gamma\n");
  EXPECT_EQ(ApplicationListText(&two, "No Application!"), "Alpha\r\nGamma\r\n");  // TYPE1 missing: no blank line
  EXPECT_EQ(ApplicationListText(nullptr, "No Application!"), "No Application!");
  const IniText none("[ApplicationNumber]\nNumber=0\n[ApplicationName]\nTYPE0=Alpha\n");
  EXPECT_EQ(ApplicationListText(&none, "x"), "");
  const IniText huge("[ApplicationNumber]\nNumber=1000000000\n[ApplicationName]\nTYPE0=Alpha\n");
  EXPECT_EQ(ApplicationListText(&huge, "x"), "");
  const IniText negative("[ApplicationNumber]\nNumber=-4\n[ApplicationName]\nTYPE0=Alpha\n");
  EXPECT_EQ(ApplicationListText(&negative, "x"), "");
  const IniText longName("[ApplicationNumber]\nNumber=256\n[ApplicationName]\nTYPE255=" + std::string(300, 'n'));
  EXPECT_EQ(ApplicationListText(&longName, "x"), std::string(126, 'n') + "\r\n");
}

// Builds a zeroed block with a bed of 8.5 by 11.7 inches. The texts go in at fixed byte offsets,
// and their lengths of 9, 9 and 20 include the terminator. A name of 16 letters or more fills its
// field and leaves no terminator.
DeviceBlock Device(const char* name, std::uint16_t optical, std::uint8_t usb) {
  DeviceBlock d;
  std::memset(&d, 0, sizeof(d));
  std::memcpy(d.name, name, std::min(std::strlen(name), sizeof(d.name)));
  d.opticalDpi = optical;
  d.bedWidth = 8.5f;
  d.bedHeight = 11.7f;
  auto* bytes = reinterpret_cast<char*>(&d);
  std::memcpy(bytes + 38, "VID_1234", 9);
  std::memcpy(bytes + 54, "PID_0042", 9);
  std::memcpy(bytes + 75, "1.02.0003-beta-long", 20);
  bytes[175] = static_cast<char>(usb);
  return d;
}

// Stands in for the translation and returns the text unchanged.
std::string Same(const std::string& s) { return s; }

TEST(ScannerInfo, TextsFromTheDeviceBlock) {
  // The bed is shown in whole millimetres, 8.5 * 25.4 = 215.9 becoming 216 and 297.18 becoming
  // 297. The firmware text is cut after 14 characters.
  const ScannerInfoTexts t = ScannerInfo(Device("TX6200", 300, 2), nullptr, 0, "VegaScan V6.2.6200.00", Same);
  EXPECT_EQ(t.model, "TX6200");
  EXPECT_EQ(t.identification, "VID_1234,PID_0042");
  EXPECT_EQ(t.firmware, "1.02.0003-beta");
  EXPECT_EQ(t.usb, "USB2.0");
  EXPECT_EQ(t.resolution, "9600 X 9600 dpi");
  EXPECT_EQ(t.area, "216mm X 297mm (8.5\" X 11.7\")");
  EXPECT_EQ(t.driver, "VegaScan V6.2.6200.00");

  // The shown resolution does not grow in step with the optical one: 300 gives 9600 and 1200 gives
  // 19200.
  const ScannerInfoTexts fast = ScannerInfo(Device("TX6200", 1200, 1), nullptr, 1024, "", Same);
  EXPECT_EQ(fast.usb, "USB1.1");
  EXPECT_EQ(fast.resolution, "19200 X 19200 dpi");
  EXPECT_EQ(fast.identification, "\xFDVID_1234,PID_0042");
  // The literal is split because a hex escape takes in every hex digit after it, and the 216 would
  // become part of the character.
  EXPECT_EQ(fast.area, "\xFD" "216mm X 297mm (8.5\" X 11.7\")\xFD");

  // splash.dat renames the model; "pine"/"teak" in any case hide the ID.
  const IniText splash("[ModelName]\nTX6200=pineapple 3000\nTX7=TEAK\nTX8=" + std::string(40, 'm'));
  EXPECT_EQ(ScannerInfo(Device("TX6200", 300, 2), &splash, 0, "", Same).identification, "");
  EXPECT_EQ(ScannerInfo(Device("TX7", 300, 2), &splash, 0, "", Same).identification, "");
  EXPECT_EQ(ScannerInfo(Device("TX8", 300, 2), &splash, 0, "", Same).model, std::string(30, 'm'));
  // A device name filling its 16 bytes; a translation reading other arguments.
  const ScannerInfoTexts full =
      ScannerInfo(Device("ABCDEFGHIJKLMNOPQ", 300, 2), nullptr, 0, "", [](const std::string&) { return "%s%s"; });
  EXPECT_EQ(full.model, "ABCDEFGHIJKLMNOP");
  // The translation returns a format that does not match the arguments, and the text still comes
  // out as the untranslated one does.
  EXPECT_EQ(full.resolution, "9600 X 9600 dpi");
  // A bed size from the host that is no number.
  DeviceBlock odd = Device("TX6200", 300, 2);
  // Turning such floats into an int directly is undefined in C++, so the text must limit them
  // first: not a number becomes 0, and 1e30 becomes the largest int.
  odd.bedWidth = std::numeric_limits<float>::quiet_NaN();
  odd.bedHeight = 1e30f;
  EXPECT_EQ(ScannerInfo(odd, nullptr, 0, "", Same).area.substr(0, 18), "0mm X 2147483647mm");
}

TEST(EngineOptions, FormRoundTripAndSizes) {
  EngineOptionBlock block;
  std::memset(&block, 0, sizeof(block));
  block.compress = 1;
  block.compressAxis = 0x82;
  block.lutProcess = 1;
  block.testMode = 3;
  block.commandReadSize = 1024 * 1024;
  block.spoolSize = 512 * 1024;
  // A byte the form does not show, set so that a block rebuilt from the form alone would be
  // noticed.
  block.carried33[0] = 0x5A;
  EngineOptionForm form = EngineFormOf(block);
  EXPECT_TRUE(form.checks[kEngineCompressCheck]);
  EXPECT_TRUE(form.checks[11]);
  EXPECT_FALSE(form.checks[0]);
  EXPECT_EQ(form.axis, 2);
  EXPECT_EQ(form.readKB, 1024);
  ApplyEngineForm(form, &block);
  // The form holds sizes in KB and the block in bytes. A read of 1024 KB exceeds the spool of 512
  // KB and is lowered to it, 512 * 1024 = 524288.
  EXPECT_EQ(+block.commandReadSize, 524288u);  // lowered to the spool size
  EXPECT_EQ(+block.spoolSize, 524288u);
  EXPECT_EQ(+block.carried33[0], 0x5A);  // carried bytes stay
  // radio -> axis code; none keeps it; Compress off leaves the axis alone.
  const int radios[][2] = {{0, 0x80}, {1, 0x81}, {2, 0x82}, {-1, 0x82}};
  for (const auto& r : radios) {
    // Set back on each pass, so the row with no radio chosen has a known value to keep.
    block.compressAxis = 0x82;
    form.axis = r[0];
    ApplyEngineForm(form, &block);
    EXPECT_EQ(+block.compressAxis, static_cast<std::uint32_t>(r[1])) << r[0];
  }
  form.checks[kEngineCompressCheck] = false;
  form.axis = 0;
  // The size is limited to the largest whole number of KB that fits 32 bits, 4194303 * 1024 =
  // 0xFFFFFC00, instead of wrapping round to a small one.
  form.spoolKB = 99999999;  // typed beyond 32 bits of bytes
  ApplyEngineForm(form, &block);
  EXPECT_EQ(+block.compress, 0u);
  EXPECT_EQ(+block.compressAxis, 0x82u);
  EXPECT_EQ(+block.spoolSize, 0xFFFFFC00u);
  // With Compress off the form shows no axis radio, though the block still holds 0x82.
  EXPECT_EQ(EngineFormOf(block).axis, -1);
}

// Switching Auto Crop off takes Auto Rotate with it, so 0x14 becomes 0. The two crop choices
// exclude each other: choosing one sets its low bit, clears the other's and keeps the crop bit, as
// 0x05 turns into 0x06 and back. An unknown control changes nothing.
TEST(AutoFunction, ClicksOnTheFlagWord) {
  // flags, control, checked -> flags
  const struct {
    std::uint16_t flags;
    int control;
    bool checked;
    std::uint16_t after;
  } cases[] = {
      {0x14, IDC_AUTO_CROP, false, 0x00},
      {0x00, IDC_AUTO_CROP, true, 0x04},  // Auto Rotate goes with Auto Crop, stays off after
      {0x05, IDC_AUTO_CROP_LARGEST, true, 0x06},
      {0x06, IDC_AUTO_CROP_EACH, true, 0x05},
      {0x10, IDC_AUTO_ROTATE, false, 0x00},
      {0x00, IDC_AUTO_TYPE, true, 0x08},
      {0x20, IDC_AUTO_OBJECT, false, 0x00},
      {0x3F, 9999, true, 0x3F},
  };
  for (const auto& c : cases) EXPECT_EQ(AutoFlagsAfterClick(c.flags, c.control, c.checked), c.after) << c.control;
}

}  // namespace
}  // namespace panel
