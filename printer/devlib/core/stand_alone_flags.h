// The bits of the device record's stand-alone flags word: the status
// monitor's dialogs shown once while their condition lasts, kept by its
// abort check and its polling loop.
#pragma once

#include <cstdint>

namespace langmon::proto::sm::shown {

constexpr std::uint32_t kBlackLow = 0x01;
constexpr std::uint32_t kColourLow = 0x02;
constexpr std::uint32_t kBlackOut = 0x04;
constexpr std::uint32_t kColourOut = 0x08;
constexpr std::uint32_t kBlackMissing = 0x10;
constexpr std::uint32_t kColourMissing = 0x20;
constexpr std::uint32_t kCartFault = 0x40;
constexpr std::uint32_t kPrinterError = 0x80;
constexpr std::uint32_t kUnsupportedPhoto = 0x200;

}  // namespace langmon::proto::sm::shown
