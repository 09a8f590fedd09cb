// The message ids the device library's checks and alerts show (they are
// also the shared job record's status codes), and the answers it reads.
#pragma once

#include <cstdint>

namespace langmon::msgid {

// Warnings (bits of the SkipDialog mask).
constexpr std::uint32_t kLeftMissing = 1;
constexpr std::uint32_t kRightMissing = 2;
constexpr std::uint32_t kColourLow = 4;
constexpr std::uint32_t kBlackLow = 8;
constexpr std::uint32_t kBothLow = 16;

constexpr std::uint32_t kNoError = 0x10000;  // a status only
constexpr std::uint32_t kOffline = 0x20000;
constexpr std::uint32_t kNotReady = 0x30000;  // closes itself when the device is back
constexpr std::uint32_t kPaperJam = 0x40000;
constexpr std::uint32_t kPaperOut = 0x50000;
constexpr std::uint32_t kPrinterError = 0x60000;
constexpr std::uint32_t kCoverOpen = 0x70000;
constexpr std::uint32_t kBusy = 0x80000;
constexpr std::uint32_t kWrongSize = 0x90000;
constexpr std::uint32_t kPhotoCartAlone = 0xa0000;
constexpr std::uint32_t kNoCartridge = 0xb0000;
constexpr std::uint32_t kWizardStart = 0xc0000;
constexpr std::uint32_t kWizardBlackOut = 0xd0000;
constexpr std::uint32_t kWizardColourOut = 0xe0000;
constexpr std::uint32_t kLeftFault = 0xf0000;
constexpr std::uint32_t kRightFault = 0x100000;
constexpr std::uint32_t kBothFault = 0x110000;
constexpr std::uint32_t kColourOut = 0x120000;
constexpr std::uint32_t kBlackOut = 0x130000;
constexpr std::uint32_t kBothOut = 0x140000;
constexpr std::uint32_t kWaitCartridge = 0x150000;
constexpr std::uint32_t kWaitInk = 0x160000;
constexpr std::uint32_t kAlignmentError = 0x170000;
// The maintenance sequences (langmon's and the status monitor's).
constexpr std::uint32_t kAskTestPage = 0x1a0000;
constexpr std::uint32_t kPrintingTestPage = 0x1b0000;
constexpr std::uint32_t kLookAtTestPage = 0x1c0000;
constexpr std::uint32_t kCleaning = 0x1d0000;
constexpr std::uint32_t kCleaningDone = 0x1e0000;
constexpr std::uint32_t kAskAlignment = 0x200000;
constexpr std::uint32_t kAlignScanSheet = 0x210000;
constexpr std::uint32_t kAlignmentDone = 0x220000;
constexpr std::uint32_t kPrintingSheet = 0x230000;
constexpr std::uint32_t kAlignValues = 0x250000;
constexpr std::uint32_t kAligning = 0x240000;
constexpr std::uint32_t kAllDone = 0x260000;
constexpr std::uint32_t kCancelling = 0x270000;  // a status only
constexpr std::uint32_t kUnsupportedPhoto = 0x310000;  // the status monitor's

// Answers.
constexpr std::int32_t kStop = 1;
constexpr std::int32_t kGoOn = 2;
constexpr std::int32_t kRescan = 3;  // the maintenance sequences
constexpr std::int32_t kByHand = 4;
constexpr std::int32_t kClean = 5;
constexpr std::int32_t kAlign = 6;
constexpr std::int32_t kScanRunning = 10;  // the callers' status polling
constexpr std::int32_t kScanFailed = 11;
constexpr std::int32_t kScanError = 12;

}  // namespace langmon::msgid
