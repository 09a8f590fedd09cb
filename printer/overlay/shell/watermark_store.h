// Reading one watermark record from the settings store through profstore,
// loaded from the driver folder for the one read.
#pragma once

#include <cstdint>

#include "shared/watermark_record.h"

namespace overlay {

// How often an open that failed on a store held by someone else is tried
// again, and how long it waits between tries (about a second in all).
constexpr int kStoreOpenAttempts = 5;
constexpr std::uint32_t kStoreRetryMs = 250;

// Fills the 608 bytes of the record stored under `index`; any failure leaves
// them zero (mode 0 draws nothing). True when a record was read.
bool ReadWatermarkRecord(std::int32_t index, std::uint8_t* bytes);

}  // namespace overlay
