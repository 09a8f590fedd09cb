// ToneGrid.dll under Wine: the 50 exports bound by name, and the scan
// dialog's calls through them on generated table files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scanner/tonegrid/tonegrid_api.h"
#include "shared/win/proc_lookup.h"
#include "tools/tonefilegen/tonefilegen.h"

namespace {

// The 48 names the scan dialog binds, in its order, then the other two.
const char* const kNames[] = {
    "NewToneGrid",         "FreeToneGrid",        "GetTableBit",         "InitTable",
    "GetTable",            "GetTableW",           "CombineOneTable",     "SetTPONegativeFlag",
    "MakeTPOGainTable",    "MakeTPOGainTableW",   "MakeTPOLevelTable",   "MakeTPOLevelTableW",
    "MakeTPOGammaTable",   "ResetTPOLevel",       "TPOAutoLevel",        "AdjustTPOAutoLevel",
    "TPOAutoLumiGamma",    "ResetTPOHistogram",   "GetTPOHistogram",     "StatistTPOHistogram",
    "MakeCISTable",        "MakeLevelTable",      "MakeLevelTableW",     "MakeCurveTable",
    "MakeCurveTableW",     "MakeColorBalanceTable", "MakeColorAdjustTable", "MakeBrightContrastTable",
    "MakeChromaTable",     "MakeFlavorTable",     "ResetMapHistogram",   "GetMapHistogram",
    "StatistMapHistogram", "HLStoRGB",            "SetDefGammaTable",    "SetDefCurveTable",
    "SetDefCurveTableEx",  "SetDefTableFlag",     "TPOAutoLumiGammaEx",  "TPOAWB",
    "MakeDefCurveTable",   "MakeDefCurveTableW",  "SetOriginal",         "ReadTable",
    "MakeToneGrid",        "LUT3DConvertImage",   "LUT3DConvertImageW",  "ReadTableEx",
    "GetAutoParameter",    "MakeFadedColorTable",
};
static_assert(sizeof kNames / sizeof kNames[0] == 50);

struct Dll {
  HMODULE module = LoadLibraryA("ToneGrid.dll");
  PFN_NewToneGrid NewToneGrid = qwin::ProcAddress<PFN_NewToneGrid>(module, "NewToneGrid");
  PFN_FreeToneGrid FreeToneGrid = qwin::ProcAddress<PFN_FreeToneGrid>(module, "FreeToneGrid");
  PFN_GetTableBit GetTableBit = qwin::ProcAddress<PFN_GetTableBit>(module, "GetTableBit");
  PFN_GetTable GetTable = qwin::ProcAddress<PFN_GetTable>(module, "GetTable");
  PFN_GetTableW GetTableW = qwin::ProcAddress<PFN_GetTableW>(module, "GetTableW");
  PFN_MakeLevelTable MakeLevelTable = qwin::ProcAddress<PFN_MakeLevelTable>(module, "MakeLevelTable");
  PFN_MakeCurveTable MakeCurveTable = qwin::ProcAddress<PFN_MakeCurveTable>(module, "MakeCurveTable");
  PFN_CombineOneTable CombineOneTable = qwin::ProcAddress<PFN_CombineOneTable>(module, "CombineOneTable");
  PFN_HLStoRGB HLStoRGB = qwin::ProcAddress<PFN_HLStoRGB>(module, "HLStoRGB");
  PFN_MakeBrightContrastTable MakeBrightContrastTable =
      qwin::ProcAddress<PFN_MakeBrightContrastTable>(module, "MakeBrightContrastTable");
  PFN_ResetMapHistogram ResetMapHistogram = qwin::ProcAddress<PFN_ResetMapHistogram>(module, "ResetMapHistogram");
  PFN_StatistMapHistogram StatistMapHistogram =
      qwin::ProcAddress<PFN_StatistMapHistogram>(module, "StatistMapHistogram");
  PFN_GetMapHistogram GetMapHistogram = qwin::ProcAddress<PFN_GetMapHistogram>(module, "GetMapHistogram");
  PFN_ReadTable ReadTable = qwin::ProcAddress<PFN_ReadTable>(module, "ReadTable");
  PFN_ReadTableEx ReadTableEx = qwin::ProcAddress<PFN_ReadTableEx>(module, "ReadTableEx");
  PFN_MakeToneGrid MakeToneGrid = qwin::ProcAddress<PFN_MakeToneGrid>(module, "MakeToneGrid");
  PFN_LUT3DConvertImage LUT3DConvertImage = qwin::ProcAddress<PFN_LUT3DConvertImage>(module, "LUT3DConvertImage");
  PFN_SetTPONegativeFlag SetTPONegativeFlag =
      qwin::ProcAddress<PFN_SetTPONegativeFlag>(module, "SetTPONegativeFlag");
};

const Dll& TheDll() {
  static const Dll dll;
  return dll;
}

// A fresh folder for generated table files.
std::string TempFolder(const char* name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = std::string(temp) + name + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  ASSERT_EQ(written, bytes.size());
}

std::vector<std::uint8_t> FileOf(tonefilegen::Kind kind, int depth, bool identity) {
  tonefilegen::FileSpec spec;
  spec.kind = kind;
  spec.depth = depth;
  spec.identity = identity;
  return tonefilegen::BuildFile(spec);
}

TEST(ToneGridDll, ExportsEveryName) {
  ASSERT_NE(TheDll().module, nullptr);
  for (const char* name : kNames)
    EXPECT_NE(qwin::ProcAddress<FARPROC>(TheDll().module, name), nullptr) << name;
}

TEST(ToneGridDll, TablesThroughTheExports) {
  const Dll& d = TheDll();
  ASSERT_NE(d.module, nullptr);
  ToneGridHandle out = reinterpret_cast<ToneGridHandle>(1);
  ToneGridHandle h = d.NewToneGrid(&out, 4);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(out, h);
  EXPECT_EQ(d.GetTableBit(h), 8);
  std::vector<std::uint8_t> bytes(4 * 1024);
  EXPECT_EQ(d.GetTable(h, bytes.data(), 10, 0x1), 0);
  EXPECT_EQ(bytes[1023], 255);
  EXPECT_EQ(bytes[401], 100);
  // 64-bit reals by value.
  d.MakeLevelTable(h, 0, 255, 0, 255, 1.5, 0);
  std::vector<std::uint16_t> level(4 * 256);
  d.GetTableW(h, level.data(), 8, 0x1);
  EXPECT_EQ(level[16], 40);
  EXPECT_EQ(level[128], 161);
  std::int32_t r = -1, g = -1, b = -1;
  d.HLStoRGB(h, 0.5, 0.5, 1.0, &r, &g, &b, 8);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 121);
  EXPECT_EQ(b, 0);
  d.MakeBrightContrastTable(h, 0, 50);
  d.CombineOneTable(h, 16);
  d.GetTable(h, bytes.data(), 8, 0x80);
  EXPECT_EQ(bytes[256 + 100], 73);  // G: brightness/contrast only
  EXPECT_EQ(d.SetTPONegativeFlag(h, 1), 1);
  // A null handle is refused by every export.
  EXPECT_EQ(d.GetTableBit(nullptr), 0);
  EXPECT_EQ(d.GetMapHistogram(nullptr, 0), nullptr);
  EXPECT_EQ(d.FreeToneGrid(nullptr), 0);
  EXPECT_EQ(d.FreeToneGrid(h), 0);
}

TEST(ToneGridDll, TableFilesMakeToneGridAndConversion) {
  const Dll& d = TheDll();
  ASSERT_NE(d.module, nullptr);
  const std::string dir = TempFolder("tonegrid_dll_test");
  for (auto kind : {tonefilegen::Kind::kReflective, tonefilegen::Kind::kPositive, tonefilegen::Kind::kNegative})
    WriteBytes(dir + tonefilegen::FileName("TX6200A", kind, false), FileOf(kind, 8, true));
  WriteBytes(dir + "short.bin", std::vector<std::uint8_t>(1000));

  ToneGridHandle h = d.NewToneGrid(nullptr, 8);
  ASSERT_NE(h, nullptr);
  std::vector<std::uint8_t> px = {10, 100, 250, 0, 128, 255};
  EXPECT_EQ(d.LUT3DConvertImage(h, px.data(), 6, 2, 1, 0), 0);
  EXPECT_EQ(d.ReadTable(h, (dir + "short.bin").c_str(), (dir + "short.bin").c_str()), 0);
  EXPECT_EQ(d.ReadTableEx(h, 7, dir.c_str(), "missing"), 0);
  EXPECT_EQ(d.ReadTableEx(h, 7, dir.c_str(), "TX6200A"), 1);

  // Display tables of a colour job: curves then the identity grid; the
  // contrast stretch is folded into the grid.
  ToneSettings s;
  std::memset(&s, 0, sizeof s);
  s.channelMode = 2;
  s.sourceType = 1;
  s.bottomUp = 1;
  s.lightness = 0.5;
  s.contrast = 50;
  for (int c = 0; c < 4; ++c) {
    s.levels[c] = {0, 255, 0, 255, 1.0f};
    s.curves[c].pointCount = 2;
    s.curves[c].points[1] = {255, 255};
  }
  s.scanCurveFlag = 1;
  s.colorGridFlag = 1;
  d.MakeToneGrid(h, nullptr, 0, 0, 0, nullptr, &s);
  EXPECT_EQ(d.LUT3DConvertImage(h, px.data(), 6, 2, 1, 1), 1);
  const std::uint8_t want[] = {0, 73, 255, 0, 129, 255};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(px[i], want[i]) << i;

  const ImageRect rect = {1, 0, 5, 0};
  d.StatistMapHistogram(h, px.data(), 6, 2, 1, &rect, 0, 1);
  EXPECT_EQ(d.GetMapHistogram(h, 1)[129], 1u);
  d.FreeToneGrid(h);
}

}  // namespace
