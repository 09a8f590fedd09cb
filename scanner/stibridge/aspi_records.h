// The published ASPI for Win32 request blocks as StiBridge reads and fills
// them, its status values and request flags, and the signatures of its
// exports (C call convention). The execute-SCSI block holds two addresses:
// 80 bytes on i686 as the interface publishes it, 88 on x86_64.
#pragma once

#include <cstddef>
#include <cstdint>

namespace aspi {

// SRB_Cmd
constexpr std::uint8_t SC_HA_INQUIRY = 0;
constexpr std::uint8_t SC_GET_DEV_TYPE = 1;
constexpr std::uint8_t SC_EXEC_SCSI_CMD = 2;

// SRB_Status
constexpr std::uint8_t SS_PENDING = 0;
constexpr std::uint8_t SS_COMP = 1;
constexpr std::uint8_t SS_ERR = 4;
constexpr std::uint8_t SS_INVALID_HA = 0x81;
constexpr std::uint8_t SS_NO_DEVICE = 0x82;
constexpr std::uint8_t SS_INVALID_SRB = 0xE0;

// SRB_HaStat and SRB_TargStat
constexpr std::uint8_t HASTAT_OK = 0;
constexpr std::uint8_t HASTAT_SEL_TO = 0x11;
constexpr std::uint8_t STATUS_GOOD = 0;
constexpr std::uint8_t STATUS_CHKCOND = 2;
constexpr std::uint8_t STATUS_BUSY = 8;
constexpr std::uint8_t STATUS_NO_DEVICE = 0x18;  // the target status of a device that cannot be opened

// SRB_Flags
constexpr std::uint8_t SRB_POSTING = 0x01;
constexpr std::uint8_t SRB_DIR_IN = 0x08;
constexpr std::uint8_t SRB_DIR_OUT = 0x10;
constexpr std::uint8_t SRB_EVENT_NOTIFY = 0x40;

constexpr std::uint8_t DTYPE_SCANNER = 6;
constexpr std::size_t SENSE_AREA = 16;

// SCSI operation codes the library looks at.
constexpr std::uint8_t SCSI_TEST_UNIT_READY = 0x00;
constexpr std::uint8_t SCSI_REQUEST_SENSE = 0x03;
constexpr std::uint8_t SCSI_READ10 = 0x28;

}  // namespace aspi

#pragma pack(push, 1)
struct SRB_Header {
  std::uint8_t SRB_Cmd;
  std::uint8_t SRB_Status;
  std::uint8_t SRB_HaId;
  std::uint8_t SRB_Flags;
  std::uint32_t SRB_Hdr_Rsvd;
};

struct SRB_HAInquiry {
  SRB_Header hdr;
  std::uint8_t HA_Count;
  std::uint8_t HA_SCSI_ID;
  std::uint8_t HA_ManagerId[16];
  std::uint8_t HA_Identifier[16];
  std::uint8_t HA_Unique[16];
  std::uint16_t HA_Rsvd1;
};

struct SRB_GDEVBlock {
  SRB_Header hdr;
  std::uint8_t SRB_Target;
  std::uint8_t SRB_Lun;
  std::uint8_t SRB_DeviceType;
  std::uint8_t SRB_Rsvd1;
};

// The post routine's type; SRB_PostProc holds it, or an event handle with
// SRB_EVENT_NOTIFY.
typedef void (*AspiPostProc)(void* srb);

struct SRB_ExecSCSICmd {
  SRB_Header hdr;
  std::uint8_t SRB_Target;
  std::uint8_t SRB_Lun;
  std::uint16_t SRB_Rsvd1;  // StiBridge's control word
  std::uint32_t SRB_BufLen;
  std::uint8_t* SRB_BufPointer;
  std::uint8_t SRB_SenseLen;
  std::uint8_t SRB_CDBLen;
  std::uint8_t SRB_HaStat;
  std::uint8_t SRB_TargStat;
  void* SRB_PostProc;
  std::uint8_t SRB_Rsvd2[20];
  std::uint8_t CDBByte[16];
  std::uint8_t SenseArea[aspi::SENSE_AREA];
};
#pragma pack(pop)

static_assert(sizeof(SRB_Header) == 8);
static_assert(offsetof(SRB_HAInquiry, HA_Count) == 8);
static_assert(offsetof(SRB_HAInquiry, HA_ManagerId) == 10);
static_assert(offsetof(SRB_HAInquiry, HA_Identifier) == 26);
static_assert(offsetof(SRB_HAInquiry, HA_Unique) == 42);
static_assert(sizeof(SRB_HAInquiry) == 60);
static_assert(offsetof(SRB_GDEVBlock, SRB_DeviceType) == 10);
static_assert(offsetof(SRB_ExecSCSICmd, SRB_Target) == 8);
static_assert(offsetof(SRB_ExecSCSICmd, SRB_Rsvd1) == 10);
static_assert(offsetof(SRB_ExecSCSICmd, SRB_BufLen) == 12);
static_assert(offsetof(SRB_ExecSCSICmd, SRB_BufPointer) == 16);
static_assert(offsetof(SRB_ExecSCSICmd, SRB_SenseLen) == 16 + sizeof(void*));
static_assert(offsetof(SRB_ExecSCSICmd, SRB_PostProc) == 20 + sizeof(void*));
static_assert(offsetof(SRB_ExecSCSICmd, CDBByte) == 40 + 2 * sizeof(void*));
static_assert(offsetof(SRB_ExecSCSICmd, SenseArea) == 56 + 2 * sizeof(void*));
static_assert(sizeof(SRB_ExecSCSICmd) == 72 + 2 * sizeof(void*));
#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(SRB_ExecSCSICmd, SRB_PostProc) == 24);
static_assert(offsetof(SRB_ExecSCSICmd, CDBByte) == 48);
static_assert(offsetof(SRB_ExecSCSICmd, SenseArea) == 64);
static_assert(sizeof(SRB_ExecSCSICmd) == 80);
#elif defined(_WIN64)
static_assert(offsetof(SRB_ExecSCSICmd, SRB_PostProc) == 28);
static_assert(offsetof(SRB_ExecSCSICmd, CDBByte) == 56);
static_assert(offsetof(SRB_ExecSCSICmd, SenseArea) == 72);
static_assert(sizeof(SRB_ExecSCSICmd) == 88);
#endif

// StiBridge's exports (C call convention on every target).
typedef std::uint32_t (*PFN_GetASPI32SupportInfo)(void);
typedef std::uint32_t (*PFN_GetASPI32SupportInfoEx)(void);
typedef std::uint32_t (*PFN_SendASPI32Command)(void* srb);
typedef std::int32_t (*PFN_ASPIReadData)(void* buffer, std::uint32_t* count, void* overlapped);
typedef std::int32_t (*PFN_ASPIWriteData)(void* buffer, std::uint32_t count, void* overlapped);
typedef std::int32_t (*PFN_ASPIReadCommand)(void* buffer, std::uint32_t* count, void* overlapped);
typedef std::int32_t (*PFN_ASPIWriteCommand)(void* buffer, std::uint32_t count, void* overlapped);
