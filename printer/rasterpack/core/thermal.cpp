// Thermal exchange at job start: the sensor reply, the environment
// temperature and the thermal table sent to devices that take one.
#include <cmath>
#include <cstring>

#include "printer/rasterpack/core/commands.h"
#include "printer/rasterpack/core/device_tables.h"
#include "printer/rasterpack/core/output_paths.h"
#include "shared/clock.h"
#include "shared/command_packet.h"
#include "shared/debug_print.h"
#include "shared/swath_state.h"

namespace rasterpack {
namespace {

// Asks the device for its thermal data and turns the reply into a temperature index from 0 to 50
// and, for devices that take one, a table to send back. GetTSR and DumpThermalTable both write the
// read command first and then wait in AwaitReply, which moves a reply found behind a flow-control
// packet to the start of the buffer. The fixed offsets read afterwards therefore hold for both
// layouts. ExpectedReading models the sensor, and the temperature is found by searching its
// values.
constexpr int kTemperatures = 51;
constexpr int kLevelEntries = 100;

enum class ReplyForm { kStatus, kArrived, kOther };
enum class Wait { kArrived, kNoThermalData, kGiveUp };

bool Is(const std::uint8_t* p, std::uint8_t a, std::uint8_t b) { return p[0] == a && p[1] == b; }

// The device may answer with a status reply or an alert instead, and either
// may come behind an 8-byte flow-control packet AA AA ...
ReplyForm Classify(std::uint8_t* reply) {
  if ((Is(reply, 0x1B, 0x81) || Is(reply, 0x1B, 0x91)) && reply[2] == 0x02) return ReplyForm::kStatus;
  bool flowControl = Is(reply, 0xAA, 0xAA) && reply[8] == 0x1B;
  if (flowControl && (reply[9] == 0x81 || reply[9] == 0x91)) {
    // Source and target overlap, hence memmove. The move reads bytes 8 to 23, so the buffer needs
    // at least 24 bytes.
    std::memmove(reply, reply + 8, 16);
    return ReplyForm::kStatus;
  }
  if (Is(reply, 0x1B, 0xC1) && reply[2] == 0x00) return ReplyForm::kArrived;
  if (flowControl && reply[9] == 0xC1) {
    std::memmove(reply, reply + 8, 16);
    return ReplyForm::kArrived;
  }
  return ReplyForm::kOther;
}

// Reads until a reply of a known form arrives. A failed read, an off-line
// device or a device that keeps sending something else ends the wait: the
// job start must not hang on a device that stopped answering.
Wait AwaitReply(DVDATAREC* record, std::uint8_t* reply, const char* readFailText, const char* noReplyText) {
  for (int reads = 0; reads < kThermalMaxReads; ++reads) {
    if (record->dwOffline) return Wait::kGiveUp;
    // Cleared before each read so that bytes of an earlier reply cannot be classified again after
    // a short read.
    std::memset(reply, 0, kThermalReplyBytes);
    if (!ReadInPort(record, reply, kThermalReplyBytes)) {
      dbg::DebugPrint("%s", readFailText);
      return Wait::kGiveUp;
    }
    switch (Classify(reply)) {
      case ReplyForm::kStatus: return Wait::kNoThermalData;
      case ReplyForm::kArrived: return Wait::kArrived;
      case ReplyForm::kOther: clk::Sleep(kThermalPollMs); break;
    }
  }
  dbg::DebugPrint("%s", noReplyText);
  return Wait::kGiveUp;
}

// Grows linearly with the reply's calibration byte: k = 0 gives 2.004008, k = 170 twice that.
double Multiplier(int k) { return (1.0 + k / 170.0) * 2.004008; }

// Converting NaN or an out-of-range double to int is undefined in C++, so NaN becomes 0 and large
// values stop at the int limits.
int Truncate(double v) {
  if (!(v == v)) return 0;
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483647.0) return -2147483647;
  return static_cast<int>(v);
}

double Limit(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Drops the fraction rather than rounding: 99.9 gives 99, -3.2 gives 0 and 300.7 gives 255.
std::uint8_t ClampToByte(double v) {
  int t = Truncate(v);
  return static_cast<std::uint8_t>(t < 0 ? 0 : (t > 255 ? 255 : t));
}

// The thermistor is taken in parallel with 619 ohms, so 619 ohms in the table count as 309.5. The
// result grows with the resistance; the searches below rely on it falling as t rises.
double ExpectedReading(int t, int k) {
  double r = tables::kThermistorOhms[t];
  double rp = r * 619.0 / (r + 619.0);
  return (rp * Multiplier(k) * 0.001 - 1.0) * 170.0;
}

// Bytes 8 and up of the reply may be used only after a 1, which needs both a data reply and the
// 0xF1 mark in byte 7.
int GetTSR(DVDATAREC* record, std::uint8_t* reply) {
  cmdpkt::CommandPacket read = cmdpkt::MakePacket(cmdpkt::CMD_THERMAL_READ);
  if (!WriteOutPort(record, read.bytes, sizeof read.bytes)) {
    dbg::DebugPrint("GetTSR: WriteToMon fail\n");
    return 0;
  }
  Wait w = AwaitReply(record, reply, "GetTSR: ReadInPort fail\n", "GetTSR: No thermal reply\n");
  return (w == Wait::kArrived && reply[7] == 0xF1) ? 1 : 0;
}

int GetEnvTemp(DVDATAREC* record, std::uint16_t* temperature) {
  *temperature = 0;
  std::uint8_t reply[kThermalReplyBytes];
  if (!GetTSR(record, reply)) {
    dbg::DebugPrint("GetEnvTemp: GetTSR fail\n");
    return 0;
  }
  int k = reply[8];
  double x = reply[9];
  double v[kTemperatures];
  for (int t = 0; t < kTemperatures; ++t) v[t] = ExpectedReading(t, k);
  // A reading above the first entry lies on the cold side of the table; the index stays 0 and the
  // call still succeeds.
  if (x > v[0]) return 1;
  if (x < v[50]) {
    *temperature = 50;
    return 1;
  }
  for (int t = 0; t < 50; ++t) {
    // No interpolation: with v[20] = 90 and v[21] = 86, a reading of 88 gives 20. So does exactly
    // 86, since the lower interval is tested first.
    if (v[t] >= x && x >= v[t + 1]) {
      *temperature = static_cast<std::uint16_t>(t);
      return 1;
    }
  }
  dbg::DebugPrint("CPGMarmot::GetEnvTemp: Fail to look up table\n");
  return 0;
}

int DumpThermalTable(DVDATAREC* record) {
  std::uint8_t reply[kThermalReplyBytes];
  cmdpkt::CommandPacket read = cmdpkt::MakePacket(cmdpkt::CMD_THERMAL_READ);
  WriteOutPort(record, read.bytes, sizeof read.bytes);
  switch (AwaitReply(record, reply, "DumpThermalTable: ReadInPort fail\n", "DumpThermalTable: No thermal reply\n")) {
    case Wait::kGiveUp: return 0;
    // A status reply means there is nothing to compute, which counts as success; only giving up on
    // the wait returns 0.
    case Wait::kNoThermalData: return 1;
    case Wait::kArrived: break;
  }
  if (reply[7] != 0xF1) return 1;

  const int k = reply[8];
  const int x = reply[9];
  const int h1 = reply[10], h2 = reply[11];
  const int first = reply[12], last = reply[13];
  const double m = Multiplier(k);

  std::uint8_t temps[kTemperatures];
  // Compared as bytes here, unlike in GetEnvTemp, so neighbouring entries can be equal and the
  // first matching interval wins. The same bytes are sent at the end.
  for (int t = 0; t < kTemperatures; ++t) temps[t] = ClampToByte(ExpectedReading(t, k));

  int i = 50;
  if (temps[0] < x) {
    i = 0;
  } else if (temps[50] > x) {
    i = 50;
  } else {
    for (int t = 0; t < 50; ++t) {
      if (temps[t] >= x && x >= temps[t + 1]) {
        i = t;
        break;
      }
    }
  }
  record->pSwathState->wEnvTemp = static_cast<std::uint16_t>(i);

  // With h1 = 0, i = 25 and k = 0 this is 333300 / (333 * 2.004008), about 499.4. From h1 = 20 the
  // same case would pass 550 and is cut there.
  const double v1 = Limit((h1 * 5.88 + 1000.0) * 333.3 / ((i + 308) * m), 450.0, 550.0);
  const double v2 = Limit((h2 * 5.88 + 1000.0) * 333.3 / ((i + 308) * m), 450.0, 550.0);

  // The device names the index range; the tables hold 100 entries.
  std::uint8_t p1[kLevelEntries] = {};
  std::uint8_t p2[kLevelEntries] = {};
  // An inverted range gives no entries and 0 to 120 is cut to 100. Unfilled entries stay zero, and
  // both tables go out at full size.
  int entries = last >= first ? last - first + 1 : 0;
  if (entries > kLevelEntries) entries = kLevelEntries;
  for (int e = 0; e < entries; ++e) {
    int j = first + e;
    // This undoes the formula for v1: unless the limit cut it, the entry at j = i comes back to
    // about h1. With h1 = 0, i = 25 and k = 0, j = 45 gives 10.
    p1[e] = ClampToByte((v1 * m * (j + 308) - 333300.0) * 0.0005102551071433674);
    p2[e] = ClampToByte((v2 * m * (j + 308) - 333300.0) * 0.0005102551071433674);
  }

  // The limits above keep v1 - 400 and v2 - 400 within 50 to 150, so they fit a byte; 499.4 is
  // sent as 99.
  cmdpkt::CommandPacket table = cmdpkt::MakePacket(
      cmdpkt::CMD_THERMAL_TABLE, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(last),
      ClampToByte((m - 2.0) * 100.0), ClampToByte(v1 - 400.0), ClampToByte(v2 - 400.0));
  if (!WriteOutPort(record, table.bytes, sizeof table.bytes)) return 0;
  if (!WriteOutPort(record, p1, sizeof p1)) return 0;
  if (!WriteOutPort(record, p2, sizeof p2)) return 0;
  // Starts at index 1: the reading for index 0 is not sent, which leaves 50 bytes.
  if (!WriteOutPort(record, temps + 1, 50)) return 0;
  return 1;
}

}  // namespace rasterpack
