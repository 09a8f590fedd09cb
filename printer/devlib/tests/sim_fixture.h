// The device library's tests against the printer simulator: a printer on a
// USB port of the stand-in spooler, the device's interface entry, the
// simulator serving its pipe, virtual time, and message dialogs answered
// from an in-process script (each answers 1 at its first poll unless a test
// sets its own).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/printersim/server/sim_server.h"
#include "platform/testsupport/debug_capture.h"
#include "platform/winspool/admin/spooladmin.h"
#include "shared/dvdatarec.h"

namespace lmtest {

constexpr const wchar_t* kPrinter = L"TX6200 Sim";

// The message ids shown so far, in order; waits up to 5 s for at least
// `atLeast` of them (the off-line dialog shows from a thread of its own).
std::vector<std::uint32_t> DialogsShown(std::size_t atLeast = 0);
// Waits up to 5 s until `count` dialogs have been deleted, which is the
// last a dialog's own thread does with the script: one still to come would
// show in the next test's.
bool DialogsEnded(std::size_t count);

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The printer on `port` and the device's interface linked on port
  // number `devicePort`, the simulator running `script`; `monitor` names
  // the printer driver's language monitor (none: the spooler despools).
  void StartDevice(const std::string& script = std::string(), const wchar_t* port = L"USB001",
                   DWORD devicePort = 1, const wchar_t* monitor = nullptr);
  // The simulator started again after StartDevice, a printer as new in
  // `script`'s state on the same pipe (the printer and the device's entry
  // kept).
  void RestartDevice(const std::string& script);
  // A script line for the running simulator.
  void Sim(const std::string& line);
  // Opens a record for kPrinter through the device path.
  bool Open(DVDATAREC* record);
  // One of the simulator's counters.
  std::uint64_t Counter(std::uint64_t psim::Counters::*member);
  // Waits up to 30 s for an alignment packet, then checks that the printer
  // holds the values A to D (a right cartridge other than the photo one).
  void ExpectAlignmentStored(int a, int b, int c, int d);

  psim::Server sim;
  testsupport::DebugCapture capture;
  // The printer's attributes for StartDevice (the set-up helper keeps
  // printed jobs by default).
  DWORD printerAttributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS;
  // The printer's default DEVMODE for StartDevice (empty: none).
  std::vector<std::uint8_t> printerDevmode;
  std::wstring pipe;
};

}  // namespace lmtest
