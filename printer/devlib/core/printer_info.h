// The printer information exchange of every opening of a device record:
// the information reply decides the model word, the capability words and
// the USB read delay.
#pragma once

#include <cstdint>
#include <string>

#include "printer/devlib/core/device_host.h"
#include "printer/devlib/core/model_words.h"
#include "shared/dvdatarec.h"

namespace langmon::info {

struct ModelDecision {
  std::uint16_t model;
  std::uint32_t caps[3];
  // The box that tells the user the device was not recognised (empty: none).
  std::string unknownText;
};

// The model of an information reply (56 bytes): a name other than "Finch"
// or a serial the table does not know is taken as Finch-I after a box.
ModelDecision DecideModel(const std::uint8_t* reply);

struct ReadDelay {
  bool on;
  std::uint32_t ms;
  bool unknownSpeed;  // the low nibble was neither 1 nor 2 (then off)
};
// Byte 54: low nibble 1 full speed with the high nibble as the read delay,
// 2 high speed without one.
ReadDelay ReadDelayFor(std::uint8_t speed);

// What the exchange needs of the device library (tests script it).
using Device = DeviceHost;

// Sends the information query and reads until the information reply:
// alerts go to HandleAlert, flow control and other blocks are read past,
// 250 ms apart. FALSE (with the record off-line) after
// reply::kMaxReadsWithoutReply reads without the reply. Write2Prn records
// exchange nothing.
bool ProcessPrinterInfo(DVDATAREC* record, Device& device);

}  // namespace langmon::info
