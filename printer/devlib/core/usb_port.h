// The USB port number of a printer's port name ("USB001" is port 1).
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace langmon {

// "USB" (any case) followed by a decimal number: the number. Any other
// name (LPT1:, FILE:, a bare "USB") is no USB port: false.
bool UsbPortNumber(const dvrec::WideChar* port, std::uint32_t* number);

}  // namespace langmon
