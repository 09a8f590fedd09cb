// A colorpipe that records what the graphics driver hands it (tests only):
// every call, each band's rectangle and a digest of its bits, and the
// settings record of CHR_StartDoc and CHR_ResetPDEV.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "printer/render/tests/fake_colorpipe/fake_colorpipe.h"

namespace {

FakeColorpipeLog g_log;
int g_fail_call = 0;  // 1-based call number that fails
int g_calls = 0;
char g_job = 0;

bool Next() { return ++g_calls != g_fail_call; }

void Add(const char* text) {
  size_t used = strlen(g_log.calls);
  size_t n = strlen(text);
  if (used + n + 2 < sizeof g_log.calls) {
    memcpy(g_log.calls + used, text, n);
    g_log.calls[used + n] = ' ';
    g_log.calls[used + n + 1] = 0;
  }
}

std::uint32_t Fnv(const BYTE* p, DWORD n) {
  std::uint32_t h = 2166136261u;
  for (DWORD i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

}  // namespace

extern "C" {

void* WINAPI CHR_StartDoc(void* settings, HANDLE, DWORD) {
  Add("StartDoc");
  memcpy(g_log.settings, settings, sizeof g_log.settings);
  return Next() ? &g_job : nullptr;
}

BOOL WINAPI CHR_ResetPDEV(void*, void* settings, HANDLE) {
  Add("ResetPDEV");
  memcpy(g_log.settings, settings, sizeof g_log.settings);
  return Next();
}

BOOL WINAPI CHR_StartPage(void*) {
  Add("StartPage");
  return Next();
}

BOOL WINAPI CHR_WritePrinter(void*, RECT* band, BYTE* bits, DWORD count) {
  Add("Band");
  if (g_log.bandCount < kFakeMaxBands) {
    FakeBand& b = g_log.bands[g_log.bandCount];
    b.rect = *band;
    b.bytes = count;
    b.digest = Fnv(bits, count);
    // The first pixel of the band's top row, for orientation checks.
    LONG rows = band->bottom - band->top;
    DWORD stride = rows > 0 ? count / static_cast<DWORD>(rows) : 0;
    if (rows > 0) memcpy(b.topLeft, bits + static_cast<size_t>(stride) * (rows - 1), 3);
  }
  ++g_log.bandCount;
  return Next();
}

BOOL WINAPI CHR_EndPage(void*) {
  Add("EndPage");
  return Next();
}

BOOL WINAPI CHR_EndDoc(void*) {
  Add("EndDoc");
  return Next();
}

FakeColorpipeLog* WINAPI FakeColorpipeLogFor(int fail_call) {
  if (fail_call >= 0) {
    memset(&g_log, 0, sizeof g_log);
    g_calls = 0;
    g_fail_call = fail_call;
  }
  return &g_log;
}

}  // extern "C"
