// The printer information: the model table with its unknown models, the
// read delay, and the exchange over scripted replies (alerts, flow control,
// the bound on reads without the reply, Write2Prn).
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/printer_info.h"
#include "printer/devlib/tests/fake_host.h"
#include "shared/clock.h"

namespace {

using Block = std::vector<std::uint8_t>;
using langmon::info::ModelDecision;

// Builds a 56-byte information reply that is zero outside the fields set here, so the model and
// serial texts end at the first zero byte after them. A five-letter model such as "Finch" fills
// offsets 16 to 20.
Block Info(const std::string& model, char variant, const std::string& serial, std::uint8_t speed = 0x02) {
  Block b(56, 0);
  b[0] = 0x1B, b[1] = 0x81, b[2] = 0x01;
  std::memcpy(&b[16], model.data(), model.size());
  // Written after the model text and directly behind its fifth letter. A longer name loses its
  // sixth letter to the variant, so the caller passes that letter again: "Sparrow" goes with 'o'
  // and stays whole.
  b[21] = static_cast<std::uint8_t>(variant);
  std::memcpy(&b[40], serial.data(), serial.size());
  b[54] = speed;
  return b;
}

// A block of the same length as a reply, told apart by its first three bytes; the exchange has to
// read past it.
Block Flow() {
  Block b(56, 0);
  b[0] = b[1] = b[2] = 0xAA;
  return b;
}

// Variant and serial decide together: serial "0" gives 0x40 with variant '2', 0x10 with '1', and
// an unknown model with '9'. Unknown combinations still get a usable decision, word 0x10 with no
// capabilities, plus the text for the box.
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
    EXPECT_EQ(std::vector<std::uint32_t>(d.caps, d.caps + 3), std::vector<std::uint32_t>(c.caps, c.caps + 3))
        << c.serial;
    // An empty text means that the model is known. For "Robin" the expected text says "Robin0",
    // because the variant byte continues the model name in the reply.
    EXPECT_EQ(d.unknownText, c.box);
  }
}

// The low half of the byte selects: 1 turns the delay on, 2 turns it off, other values are unknown
// and leave it off. The high half gives the milliseconds only when the delay is on, so 0x31 means
// 3 ms while 0x52 means none.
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

using ScriptedDevice = lmtest::FakeHost;

// Runs the whole exchange against a scripted device. The record lives as long as the test, so a
// second Run() starts from what the first one left in it.
class Exchange : public ::testing::Test {
 protected:
  void SetUp() override {
    clk::UseVirtualTime(true);
    std::memset(&record, 0, sizeof record);
    record.wTransport = dvrec::PT_DEVICE;
    // Starting values that differ from what the replies in these tests carry, so a test can tell
    // that the exchange wrote both fields.
    record.dwReadDelayOn = 1;
    record.dwReadDelay = 5;
    langmon::msgdlg::UseScript("");
  }
  // Script and clock mode are set through free functions and outlive the fixture object, so they
  // are put back here for the next test.
  void TearDown() override {
    langmon::msgdlg::ClearScript();
    clk::UseVirtualTime(false);
  }
  bool Run() { return langmon::info::ProcessPrinterInfo(&record, device); }

  DVDATAREC record;
  ScriptedDevice device;
  testsupport::DebugCapture capture;
};

// The last byte is the sum of those after the first: 0x80 + 0x01 = 0x81. The panel resume expected
// below follows the same sum, 0x90 + 0x11 = 0xA1.
const Block kQuery = {0x1B, 0x80, 0x01, 0, 0, 0, 0, 0x81};

TEST_F(Exchange, FlowControlIsReadPastUntilTheReply) {
  // The 0x55 block is neither flow control nor a reply and has to be passed over as well.
  device.replies = {Flow(), Flow(), Block(56, 0x55), Info("Finch", '0', "15", 0x31)};
  EXPECT_TRUE(Run());
  // One query only: reading past other blocks must not send it again.
  EXPECT_EQ(device.writes, (std::vector<Block>{kQuery}));
  EXPECT_EQ(record.wModel, 0x20);
  EXPECT_EQ(record.dwCaps[2], 0u);
  EXPECT_EQ(record.dwReadDelayOn, 1u);
  EXPECT_EQ(record.dwReadDelay, 3u);
  // Each of the three blocks before the reply costs a wait of 250 ms, 750 in all.
  EXPECT_EQ(clk::SleptMs(), 3u * 250);
  EXPECT_TRUE(device.boxes.empty());
}

TEST_F(Exchange, AlertsGoToHandleAlert) {
  const Block paperOut = lmtest::Status(0x04, 0x0C | 0x10, 0x42, 0, true);
  const Block ready = lmtest::Status(0x01, 0, 0x42, 0, true);
  // The alert ends in ready: read on. Its cartridge-fault bits are not this
  // exchange's business (no fault wizard).
  device.replies = {lmtest::Status(0x04, 0x0C, 0x42, 0, true), ready, Info("Finch", '0', "2")};
  EXPECT_TRUE(Run());
  EXPECT_EQ(record.wModel, 0x40);
  EXPECT_EQ(record.dwReadDelayOn, 0u);
  EXPECT_EQ(langmon::msgdlg::ScriptLog(),
            (std::vector<std::string>{"show 0x50000", "delete 0x50000"}));

  // A reply swallowed by the wait for the user: the query again.
  langmon::msgdlg::UseScript("* 2");
  // A fresh device drops the earlier writes and replies, so the counts below belong to this run
  // alone.
  device = ScriptedDevice();
  // The alert opens the dialog, the wait reads the first information block as it looks for the
  // printer's state, and ready ends it. The second information block answers the repeated query.
  device.replies = {lmtest::Status(0x04, 0, 0x42, 0, true), Info("Finch", '0', "2"), ready, Info("Finch", '0', "2")};
  EXPECT_TRUE(Run());
  ASSERT_EQ(device.writes.size(), 3u) << "query, panel resume (answer 2), query";
  EXPECT_EQ(device.writes[1], (Block{0x1B, 0x90, 0x11, 0, 0, 0, 0, 0xA1}));
  EXPECT_EQ(device.writes[2], kQuery);
  langmon::msgdlg::UseScript("");

  // Not handled (a printer error of kind 4): the exchange fails.
  device = ScriptedDevice();
  device.replies = {paperOut, Info("Finch", '0', "2")};
  EXPECT_FALSE(Run());
  EXPECT_EQ(record.dwDeviceAbort, 1u);

  // The alert put the record off-line (its wait could not read).
  device = ScriptedDevice();
  // The record is shared between the runs, so the abort left by the previous one has to be
  // cleared.
  record.dwDeviceAbort = 0;
  // Nothing follows the alert, so the next read, made inside the alert's wait, is the one that
  // fails.
  device.replies = {lmtest::Status(0x04, 0, 0x42, 0, true)};
  EXPECT_FALSE(Run());
  EXPECT_TRUE(capture.Has("HandleAlert: ReadIn fail\n")) << capture.Text();
}

TEST_F(Exchange, EndlessFlowControlGoesOffLine) {
  // More blocks than the bound allows: 600 are read and 100 must be left, which pins the bound
  // exactly.
  device.replies.assign(700, Flow());
  EXPECT_FALSE(Run());
  EXPECT_EQ(record.dwOffline, 1u);
  EXPECT_EQ(device.replies.size(), 100u);
  EXPECT_TRUE(capture.Has("ProcessPrinterInfo: No reply after 600 reads, off-line\n")) << capture.Text();
  // Has() only tells that a line is present, so the repeats are counted here: one line per 100
  // flow blocks, six for 600 reads.
  int lines = 0;
  for (const std::string& line : capture.Lines()) lines += line == "ProcessPrinterInfo: Get AA pattern 100 times\n";
  EXPECT_EQ(lines, 6);
}

TEST_F(Exchange, FailuresAndUnknownModels) {
  device.replies = {};
  EXPECT_FALSE(Run());
  EXPECT_TRUE(capture.Has("ProcessPrinterInfo: ReadIn fail\n"));
  // The query is written before anything is read, so the same empty device now fails one step
  // earlier.
  device.failWrite = true;
  EXPECT_FALSE(Run());
  EXPECT_TRUE(capture.Has("ProcessPrinterInfo: WriteOut fail\n"));

  device = ScriptedDevice();
  // In speed 0x33 the low half, 3, is unknown. The delay that SetUp turned on must end up off.
  device.replies = {Info("Sparrow", 'o', "2", 0x33)};
  EXPECT_TRUE(Run());
  EXPECT_EQ(record.wModel, 0x10);
  EXPECT_EQ(device.boxes, (std::vector<std::string>{"Unknown model Sparrow. Assume this device to be Finch-I.\n"}));
  EXPECT_TRUE(capture.Has("ProcessPrinterInfo: Unknown USB speed 0x3\n")) << capture.Text();
  EXPECT_EQ(record.dwReadDelayOn, 0u);

  // Write2Prn: no device traffic, the model word stays 0.
  device = ScriptedDevice();
  // Clears the model word of the run before, so that the 0 expected below comes from this run.
  std::memset(&record, 0, sizeof record);
  record.wTransport = dvrec::PT_PRNFILE;
  EXPECT_TRUE(Run());
  EXPECT_TRUE(device.writes.empty());
  EXPECT_EQ(record.wModel, 0);
}

}  // namespace
