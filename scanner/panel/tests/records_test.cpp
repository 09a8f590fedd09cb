// The launch record's fields at their offsets, and its device block carried
// whole into the scan context.
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/panel/tests/test_context.h"

namespace {

// Copies bytewise because offsets such as 101 and 103 are not aligned for their types. Nothing
// checks the range: offset plus sizeof(T) must stay inside the buffer.
template <class T>
void Put(std::uint8_t* bytes, std::size_t offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof(value));
}

TEST(PanelLaunchInfo, FieldsReadAtTheirOffsetsAndDeviceBlockCarriedWhole) {
  std::uint8_t bytes[sizeof(panel::PanelLaunchInfo)];
  // Neighbouring bytes differ (3, 10, 17 and so on, wrapping at 256), so a block copied one byte
  // off fails the comparisons below.
  for (std::size_t i = 0; i < sizeof(bytes); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // The name holds no slash or backslash, which the context would replace in its copy, so the
  // device block can still match byte for byte.
  std::memcpy(bytes + 81, "TX6200\0", 7);
  bytes[96] = 0;  // the name's last byte: the panel terminates it
  Put<std::uint16_t>(bytes, 101, 1200);
  Put<float>(bytes, 103, 8.5f);
  Put<float>(bytes, 107, 11.7f);
  Put<float>(bytes, 111, 5.0f);
  Put<float>(bytes, 115, 7.0f);
  Put<std::uint32_t>(bytes, 151, 2);
  bytes[155] = 8;
  bytes[236] = 16;
  Put<std::uint32_t>(bytes, 252, 1);
  bytes[259] = 2;
  bytes[260] = 1;
  Put<std::int16_t>(bytes, 265, -321);
  panel::PanelLaunchInfo launch;
  std::memcpy(&launch, bytes, sizeof(launch));

  panel_test::TestContext t(launch);
  panel::ScanContext& c = *t.context;
  // The unary plus passes a plain value, since EXPECT_EQ takes references and a packed field
  // cannot bind to one; it also makes byte fields print as numbers.
  EXPECT_EQ(+c.Device().opticalDpi, 1200);
  EXPECT_FLOAT_EQ(c.BedWidth(panel::kSourceReflective), 8.5f);
  EXPECT_FLOAT_EQ(c.BedHeight(panel::kSourceReflective), 11.7f);
  EXPECT_FLOAT_EQ(c.BedWidth(panel::kSourceNegative), 5.0f);
  EXPECT_FLOAT_EQ(c.BedHeight(panel::kSourceTransparency), 7.0f);
  EXPECT_TRUE(c.HasFilmUnit());
  EXPECT_EQ(+c.Device().tableDepth, 8);
  EXPECT_EQ(+c.Device().channelBits, 16);
  EXPECT_EQ(+c.Device().halfResolution, 1u);
  EXPECT_EQ(c.SourceInfoPath(), std::string(panel_test::kInstall) + "\\dsinfo2.dat");
  EXPECT_EQ(+c.Device().tableVariant, 1);

  std::uint8_t block[186];
  c.GetDeviceBlock(block);
  // 186 bytes from 81 run through 266, so the last two are the -321 written at 265.
  EXPECT_EQ(std::memcmp(block, bytes + 81, 186), 0) << "device block and the value at 265";
  std::uint8_t engine[77];
  c.GetEngineOptions(engine);
  // 77 bytes from 4 end at 80, right before the device block.
  EXPECT_EQ(std::memcmp(engine, bytes + 4, 77), 0) << "engine block and its flag";
}

TEST(PanelLaunchInfo, DeviceNameBecomesTheStreamNameInTheContextsCopy) {
  panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  // Seven bytes are the six characters, the escaped backslash being one, and the terminator.
  std::memcpy(launch.device.name, "AB/C\\D", 7);
  panel_test::TestContext t(launch);
  EXPECT_EQ(t.context->DeviceStreamName(), "AB-C-D");
  EXPECT_STREQ(t.context->Device().name, "AB-C-D");
  // An unterminated name is cut at 15 characters.
  std::memset(launch.device.name, 'x', sizeof(launch.device.name));
  // All 16 bytes are 'x' with no terminator, so only the size passed in bounds the read.
  EXPECT_EQ(panel::DeviceStreamName(launch.device.name, sizeof(launch.device.name)), std::string(15, 'x'));
}

}  // namespace
