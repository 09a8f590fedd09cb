// StiBridge.dll over Wine's own Still Image service, which lists no device:
// no adapter, every request refused.
#include <gtest/gtest.h>

#include "scanner/stibridge/tests/aspi_dll.h"

namespace stibridge_test {
namespace {

TEST(WineSti, NoDeviceMeansNoAdapterAndInvalidRequests) {
  AspiDll dll(L"StiBridge.dll");
  ASSERT_EQ(dll.bound, 7);
  EXPECT_EQ(dll.GetASPI32SupportInfo(), 0x0100u);
  EXPECT_EQ(dll.GetASPI32SupportInfoEx(), 0x0100u);
  SRB_ExecSCSICmd srb = {};
  srb.hdr.SRB_Cmd = aspi::SC_EXEC_SCSI_CMD;
  EXPECT_EQ(dll.SendASPI32Command(&srb), 0x81u);
  EXPECT_EQ(srb.hdr.SRB_Status, aspi::SS_INVALID_HA);
  std::uint8_t buffer[4];
  std::uint32_t count = 4;
  EXPECT_EQ(dll.ASPIReadData(buffer, &count, nullptr), 0);
  EXPECT_EQ(dll.ASPIWriteCommand(buffer, 4, nullptr), 0);
}

}  // namespace
}  // namespace stibridge_test
