// ProcessPrinterInfo and the model table.
#include "printer/devlib/core/printer_info.h"

#include <cstring>

#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/status_protocol.h"
#include "shared/debug_print.h"

namespace langmon::info {
namespace {

// serial, variant (0: any), model word, capability words
struct Known {
  const char* serial;
  char variant;
  std::uint16_t model;
  std::uint32_t caps[3];
};
const Known kKnown[] = {
    {"10", 0, kFinch1, {0, 0, 0}},
    {"15", 0, kFinch2, {1, 1, 0}},
    {"2", 0, kFinch2Full, {1, 1, 1}},
    {"0", ' ', kFinch1, {0, 0, 0}},
    {"0", '0', kFinch1, {0, 0, 0}},
    {"0", '1', kFinch1, {0, 0, 0}},
    {"0", '2', kFinch2Full, {1, 1, 1}},
};

// The reply's characters for a box text; control bytes (a zero after a
// short name, say) are left out so the text runs to its end.
std::string Chars(const std::uint8_t* p, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] >= 0x20 && p[i] != 0x7F) s += static_cast<char>(p[i]);
  return s;
}

bool Matches(const std::uint8_t* serial, const char* prefix) {
  for (std::size_t i = 0; prefix[i] != '\0'; ++i)
    if (serial[i] != static_cast<std::uint8_t>(prefix[i])) return false;
  return true;
}

}  // namespace

ModelDecision DecideModel(const std::uint8_t* reply) {
  ModelDecision d = {kFinch1, {0, 0, 0}, std::string()};
  if (std::memcmp(reply + 16, "Finch", 5) != 0) {
    d.unknownText = "Unknown model " + Chars(reply + 16, 8) + ". Assume this device to be Finch-I.\n";
    return d;
  }
  const std::uint8_t* serial = reply + 40;
  for (const Known& k : kKnown) {
    if (Matches(serial, k.serial) && (k.variant == 0 || reply[21] == static_cast<std::uint8_t>(k.variant))) {
      d.model = k.model;
      std::memcpy(d.caps, k.caps, sizeof d.caps);
      return d;
    }
  }
  // A serial of no known model ("1" not followed by "0" or "5", "0" with
  // another variant too): Finch-I, as for any model not recognised.
  d.unknownText = "Unknown Finch model, model serial is " + Chars(serial, 3) + ". Assume this device to be Finch-I.\n";
  return d;
}

ReadDelay ReadDelayFor(std::uint8_t speed) {
  switch (speed & 0x0F) {
    case 1: return ReadDelay{true, static_cast<std::uint32_t>(speed >> 4), false};
    case 2: return ReadDelay{false, 0, false};
    default: return ReadDelay{false, 0, true};
  }
}

bool ProcessPrinterInfo(DVDATAREC* record, Device& device) {
  if (record->wTransport & dvrec::PT_PRNFILE) return true;
  std::uint8_t block[reply::kReplyBytes];
  const proto::QueryResult r =
      proto::RunQuery(record, proto::Query{"ProcessPrinterInfo", reply::kInfo, false, true}, block, device);
  if (!r.ok || r.alertFailed) return false;
  const ModelDecision d = DecideModel(block);
  if (!d.unknownText.empty()) device.WarnUser(d.unknownText);
  record->wModel = d.model;
  std::memcpy(record->dwCaps, d.caps, sizeof record->dwCaps);
  const ReadDelay delay = ReadDelayFor(block[54]);
  if (delay.unknownSpeed)
    dbg::DebugPrint("ProcessPrinterInfo: Unknown USB speed 0x%x\n", static_cast<unsigned>(block[54] & 0x0F));
  record->dwReadDelayOn = delay.on ? 1 : 0;
  record->dwReadDelay = delay.ms;
  return true;
}

}  // namespace langmon::info
