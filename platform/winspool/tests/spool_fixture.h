// Test fixture of the stand-in spooler's Windows tests: a fresh database with
// two printers of the package's driver, and small helpers over the API.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/winspool/admin/spooladmin.h"
#include "shared/quince_devmode.h"

namespace spooltest {

constexpr const wchar_t* kPrinter = L"TX6200 Printer";
constexpr const wchar_t* kOther = L"Other Printer";

inline std::vector<std::uint8_t> DefaultRecord() {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  const std::wstring name = kPrinter;
  std::memset(dm.dmPublic.dmDeviceName, 0, sizeof dm.dmPublic.dmDeviceName);
  for (std::size_t i = 0; i < name.size(); ++i) dm.dmPublic.dmDeviceName[i] = static_cast<std::uint16_t>(name[i]);
  const auto* b = reinterpret_cast<const std::uint8_t*>(&dm);
  return std::vector<std::uint8_t>(b, b + sizeof dm);
}

// Closes a printer handle at the end of a scope.
class Printer {
 public:
  explicit Printer(const wchar_t* name, DWORD access = 0) {
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
    ok_ = OpenPrinterW(const_cast<LPWSTR>(name), &h_, &defaults) != FALSE;
    error_ = ok_ ? 0 : GetLastError();
  }
  ~Printer() {
    if (ok_) ClosePrinter(h_);
  }
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return ok_; }
  DWORD error() const { return error_; }

 private:
  HANDLE h_ = nullptr;
  bool ok_ = false;
  DWORD error_ = 0;
};

class SpoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(spooladmin::Reset()) << GetLastError();
    spooladmin::PrinterSetup setup;
    setup.name = kPrinter;
    setup.driver_file = L"rasterdrv.dll";
    setup.data_file = L"QV28PD.dat";
    setup.config_file = L"driverui.dll";
    setup.monitor = L"langmon";
    setup.devmode = DefaultRecord();
    ASSERT_TRUE(spooladmin::AddPrinter(setup)) << GetLastError();
    spooladmin::PrinterSetup other;
    other.name = kOther;
    other.port = L"LPT1:";
    other.driver = L"Generic";
    other.attributes = PRINTER_ATTRIBUTE_LOCAL;  // printed jobs leave the queue
    ASSERT_TRUE(spooladmin::AddPrinter(other)) << GetLastError();
  }
};

// Runs a two-call size query (size, then data) of a Get/Enum function.
template <typename Call>
std::vector<BYTE> Query(Call call) {
  DWORD needed = 0;
  if (call(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    ADD_FAILURE() << "size query: error " << GetLastError();
    return {};
  }
  std::vector<BYTE> buf(needed);
  if (!call(buf.data(), needed, &needed)) {
    ADD_FAILURE() << "data query: error " << GetLastError();
    return {};
  }
  return buf;
}

inline std::wstring Wide(const char* s) { return std::wstring(s, s + std::strlen(s)); }

// The spooler's GetLastError after a call that must fail.
#define EXPECT_FAILS_WITH(call, error)                     \
  do {                                                     \
    SetLastError(0xDEADu);                                 \
    EXPECT_FALSE(call) << #call;                           \
    EXPECT_EQ(GetLastError(), DWORD{error}) << #call;      \
  } while (0)

}  // namespace spooltest
