// What the recording colorpipe of the driver tests keeps.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr int kFakeMaxBands = 64;

struct FakeBand {
  RECT rect;
  DWORD bytes;
  std::uint32_t digest;
  BYTE topLeft[3];
};

struct FakeColorpipeLog {
  char calls[4096];  // call names separated by blanks
  int bandCount;
  FakeBand bands[kFakeMaxBands];
  BYTE settings[392];
};

// FakeColorpipeLogFor(n): clears the log and makes the n-th call from now
// fail (0: none); -1 only returns the log.
using FakeColorpipeLogForFn = FakeColorpipeLog*(WINAPI*)(int fail_call);
