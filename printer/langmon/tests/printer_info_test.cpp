// The printer information: the model table with its unknown models, the
// read delay, and the exchange over scripted replies (alerts, flow control,
// the bound on reads without the reply, Write2Prn).
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/langmon/core/alert_hooks.h"
#include "printer/langmon/core/printer_info.h"
#include "shared/clock.h"

namespace {

using Block = std::vector<std::uint8_t>;
using langmon::info::ModelDecision;

// Runs the printer information code on scripted 56-byte replies and checks the record, the writes
// and the debug text it leaves. Small builders make the reply blocks, two tables check the model
// and read-delay decisions by themselves, and the Exchange tests run the whole query against a
// ScriptedDevice that hands out its replies in order. Alerts pass through a hook whose answer and
// sightings sit in the global g_alert, which SetUp resets together with the record before each
// test.
Block Info(const std::string& model, char variant, const std::string& serial, std::uint8_t speed = 0x02) {
  Block b(56, 0);
  b[0] = 0x1B, b[1] = 0x81, b[2] = 0x01;
  std::memcpy(&b[16], model.data(), model.size());
  // Has to follow the copy of the name: offset 21 is the sixth character from 16. "Finch" with '0'
  // reads as Finch0, while a longer name such as "Sparrow" has its sixth letter overwritten and
  // stays whole only if the variant is that letter, 'o'.
  b[21] = static_cast<std::uint8_t>(variant);
  std::memcpy(&b[40], serial.data(), serial.size());
  b[54] = speed;
  return b;
}

Block Flow() {
  Block b(56, 0);
  b[0] = b[1] = b[2] = 0xAA;
  return b;
}

Block Alert(std::uint8_t byte9) {
  Block b(56, 0);
  b[0] = 0x1B, b[1] = 0x91, b[2] = 0x02;
  b[8] = 0x04;
  b[9] = byte9;
  return b;
}

// Variant and serial decide together: Finch with '0' gives 0x20 for serial 15 but 0x40 for serial
// 2. An unknown model gets the same 0x10 and zero capabilities as a known Finch-I, so only the box
// text tells the two apart.
TEST(PrinterInfo, TheModelTable) {
  // model, variant, serial, model word, capability words, box text
  const struct {
    const char* model;
    char variant;
    const char* serial;
    std::uint16_t word;
    std::uint32_t caps[3];
    const char* box;
  } cases[] = {
      {"Finch", '0', "15", 0x20, {1, 1, 0}, ""},
      {"Finch", '0', "2", 0x40, {1, 1, 1}, ""},
      {"Finch", '1', "27", 0x40, {1, 1, 1}, ""},
      {"Finch", '2', "0", 0x40, {1, 1, 1}, ""},
      {"Finch", ' ', "0", 0x10, {0, 0, 0}, ""},
      {"Finch", '1', "0", 0x10, {0, 0, 0}, ""},
      {"Finch", '0', "10", 0x10, {0, 0, 0}, ""},
      {"Finch", '0', "17", 0x10, {0, 0, 0}, "Unknown Finch model, model serial is 17. Assume this device to be Finch-I.\n"},
      {"Finch", '9', "0", 0x10, {0, 0, 0}, "Unknown Finch model, model serial is 0. Assume this device to be Finch-I.\n"},
      {"Finch", '0', "3", 0x10, {0, 0, 0}, "Unknown Finch model, model serial is 3. Assume this device to be Finch-I.\n"},
      {"Robin", '0', "2", 0x10, {0, 0, 0}, "Unknown model Robin0. Assume this device to be Finch-I.\n"},
  };
  for (const auto& c : cases) {
    const Block reply = Info(c.model, c.variant, c.serial);
    const ModelDecision d = langmon::info::DecideModel(reply.data());
    EXPECT_EQ(d.model, c.word) << c.model << " " << c.serial << " " << c.variant;
    // Copied into vectors so that the three words are compared by value; EXPECT_EQ on bare arrays
    // would compare addresses.
    EXPECT_EQ(std::vector<std::uint32_t>(d.caps, d.caps + 3), std::vector<std::uint32_t>(c.caps, c.caps + 3))
        << c.serial;
    EXPECT_EQ(d.unknownText, c.box);
  }
}

// The low digit switches the delay and the high digit gives its milliseconds only when it is on:
// 0x31 is on with 3 ms, 0x52 is off with 0 ms. Low digits 3 and 0 count as unknown and leave the
// delay off.
TEST(PrinterInfo, ReadDelayFromTheSpeedByte) {
  // speed byte, on, ms, unknown
  const struct {
    std::uint8_t speed;
    bool on;
    std::uint32_t ms;
    bool unknown;
  } cases[] = {{0x31, true, 3, false}, {0x01, true, 0, false}, {0x02, false, 0, false}, {0x52, false, 0, false},
               {0x03, false, 0, true}, {0x30, false, 0, true}};
  for (const auto& c : cases) {
    const langmon::info::ReadDelay d = langmon::info::ReadDelayFor(c.speed);
    EXPECT_EQ(d.on, c.on) << int(c.speed);
    EXPECT_EQ(d.ms, c.ms) << int(c.speed);
    EXPECT_EQ(d.unknownSpeed, c.unknown) << int(c.speed);
  }
}

// Replies from a script; every write is kept.
class ScriptedDevice : public langmon::info::Device {
 public:
  std::deque<Block> replies;
  std::vector<Block> writes;
  std::vector<std::string> boxes;
  bool failWrite = false;

  bool WriteOut(DVDATAREC*, const std::uint8_t* data, std::uint32_t count) override {
    // Kept before the result is chosen, so a write made to fail is recorded too.
    writes.emplace_back(data, data + count);
    return !failWrite;
  }
  bool ReadIn(DVDATAREC*, std::uint8_t* buffer, std::uint32_t count) override {
    // A script that has run out is a failed read, which ends an exchange that reads further than
    // its test planned.
    if (replies.empty() || count != 56) return false;
    std::memcpy(buffer, replies.front().data(), 56);
    replies.pop_front();
    return true;
  }
  void WarnUser(const std::string& text) override { boxes.push_back(text); }
};

// The alert hook of the tests: how it answers and what it saw.
struct AlertAnswer {
  bool result = true;
  std::uint32_t discarded = 0;
  bool goOffline = false;
  std::vector<Block> seen;
} g_alert;

bool TestHandleAlert(DVDATAREC* record, std::uint8_t* alert, std::uint32_t* discarded) {
  // Copies the block as it is at the call, so a test sees what the exchange changed in it
  // beforehand.
  g_alert.seen.emplace_back(alert, alert + 56);
  *discarded = g_alert.discarded;
  if (g_alert.goOffline) record->dwOffline = 1;
  return g_alert.result;
}

const langmon::hooks::AlertHooks kTestHooks = {TestHandleAlert, nullptr};

class Exchange : public ::testing::Test {
 protected:
  void SetUp() override {
    clk::UseVirtualTime(true);
    std::memset(&record, 0, sizeof record);
    record.wTransport = dvrec::PT_DEVICE;
    // Start values that the replies used here replace, so a delay left untouched shows: speed 0x31
    // turns the 5 into 3, and 0x02 turns the switch to 0.
    record.dwReadDelayOn = 1;
    record.dwReadDelay = 5;
    g_alert = AlertAnswer();
    langmon::hooks::SetAlertHooks(&kTestHooks);
  }
  void TearDown() override {
    langmon::hooks::SetAlertHooks(nullptr);
    clk::UseVirtualTime(false);
  }
  bool Run() { return langmon::info::ProcessPrinterInfo(&record, device); }

  DVDATAREC record;
  ScriptedDevice device;
  testsupport::DebugCapture capture;
};

const Block kQuery = {0x1B, 0x80, 0x01, 0, 0, 0, 0, 0x81};

TEST_F(Exchange, FlowControlIsReadPastUntilTheReply) {
  device.replies = {Flow(), Flow(), Block(56, 0x55), Info("Finch", '0', "15", 0x31)};
  EXPECT_TRUE(Run());
  EXPECT_EQ(device.writes, (std::vector<Block>{kQuery}));
  EXPECT_EQ(record.wModel, 0x20);
  EXPECT_EQ(record.dwCaps[2], 0u);
  EXPECT_EQ(record.dwReadDelayOn, 1u);
  EXPECT_EQ(record.dwReadDelay, 3u);
  // One wait of 250 ms for each of the three blocks read past, the 0x55 block included, makes 750
  // ms of virtual time.
  EXPECT_EQ(clk::SleptMs(), 3u * 250);
  EXPECT_TRUE(device.boxes.empty());
}

TEST_F(Exchange, AlertsGoToHandleAlert) {
  // Handled, nothing discarded: read on.
  device.replies = {Alert(0x0C | 0x10), Info("Finch", '0', "2")};
  EXPECT_TRUE(Run());
  ASSERT_EQ(g_alert.seen.size(), 1u);
  // The alert went in with 0x1C; without the 0x0C bits the hook sees 0x10.
  EXPECT_EQ(g_alert.seen[0][9], 0x10) << "the cartridge-fault bits are cleared";
  EXPECT_EQ(record.wModel, 0x40);
  EXPECT_EQ(record.dwReadDelayOn, 0u);

  // Replies discarded: the query again.
  device = ScriptedDevice();
  g_alert.discarded = 1;
  device.replies = {Alert(0), Info("Finch", '0', "2")};
  EXPECT_TRUE(Run());
  EXPECT_EQ(device.writes, (std::vector<Block>{kQuery, kQuery}));

  // Not handled: the reply that follows is refused.
  device = ScriptedDevice();
  g_alert = AlertAnswer();
  g_alert.result = false;
  device.replies = {Alert(0), Info("Finch", '0', "2")};
  EXPECT_FALSE(Run());

  // The alert put the record off-line.
  device = ScriptedDevice();
  g_alert = AlertAnswer();
  g_alert.goOffline = true;
  device.replies = {Alert(0), Info("Finch", '0', "2")};
  EXPECT_FALSE(Run());
  // The information reply is still queued, so the exchange stopped at the alert without another
  // read, although the hook returned true.
  EXPECT_EQ(device.replies.size(), 1u);
}

TEST_F(Exchange, EndlessFlowControlGoesOffLine) {
  device.replies.assign(700, Flow());
  EXPECT_FALSE(Run());
  EXPECT_EQ(record.dwOffline, 1u);
  // 700 blocks less the 600 reads allowed leave 100.
  EXPECT_EQ(device.replies.size(), 100u);
  EXPECT_TRUE(capture.Has("ProcessPrinterInfo: No reply after 600 reads, off-line\n")) << capture.Text();
  int lines = 0;
  for (const std::string& line : capture.Lines()) lines += line == "ProcessPrinterInfo: Get AA pattern 100 times\n";
  // One line for each hundred flow-control blocks: 600 / 100 = 6.
  EXPECT_EQ(lines, 6);
}

TEST_F(Exchange, FailuresAndUnknownModels) {
  device.replies = {};
  EXPECT_FALSE(Run());
  EXPECT_TRUE(capture.Has("ProcessPrinterInfo: ReadIn fail\n"));
  device.failWrite = true;
  EXPECT_FALSE(Run());
  EXPECT_TRUE(capture.Has("ProcessPrinterInfo: WriteOut fail\n"));

  device = ScriptedDevice();
  // The speed byte 0x33 has the unknown low digit 3, the 0x3 of the debug line. Neither it nor the
  // unknown model fails the exchange.
  device.replies = {Info("Sparrow", 'o', "2", 0x33)};
  EXPECT_TRUE(Run());
  EXPECT_EQ(record.wModel, 0x10);
  EXPECT_EQ(device.boxes, (std::vector<std::string>{"Unknown model Sparrow. Assume this device to be Finch-I.\n"}));
  EXPECT_TRUE(capture.Has("ProcessPrinterInfo: Unknown USB speed 0x3\n")) << capture.Text();
  EXPECT_EQ(record.dwReadDelayOn, 0u);

  // Write2Prn: no device traffic, the model word stays 0.
  device = ScriptedDevice();
  // Clears the 0x10 left by the part above; otherwise the check for a model word of 0 would prove
  // nothing.
  std::memset(&record, 0, sizeof record);
  record.wTransport = dvrec::PT_PRNFILE;
  EXPECT_TRUE(Run());
  EXPECT_TRUE(device.writes.empty());
  EXPECT_EQ(record.wModel, 0);
}

}  // namespace
