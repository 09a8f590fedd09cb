// The scan-to catalog's target record AppBaseInfo and its job catalog record,
// shared by TargetApp and the scan dialog. The file form ("BaseInfo" stream)
// is always 1114 bytes; in memory the last field is the address of the
// extra data, so the record is 1114 bytes on i686 and 1118 on x86_64.
#pragma once

#include <cstddef>
#include <cstdint>

namespace appcat {

constexpr std::size_t kBaseInfoFileSize = 1114;  // the "BaseInfo" stream
constexpr std::size_t kJobCatalogSize = 6;       // the "Catalog" stream
constexpr std::size_t kNameBytes = 260;          // display name, paths, folder, file name
constexpr std::size_t kExeNameBytes = 32;
constexpr std::size_t kExtensionBytes = 8;

// Class bits the package gives a meaning to; any other bit is an ordinary
// application class.
constexpr std::uint32_t kClassSaveAsFile = 0x1;
constexpr std::uint32_t kClassPrinter = 0x2;
constexpr std::uint32_t kClassFax = 0x4;
constexpr std::uint32_t kClassMail = 0x8;
constexpr std::uint32_t kClassOffice = 0x200;
constexpr std::uint32_t kClassOcr = 0x1000;
constexpr std::uint32_t kClassImageApp = 0x1000000;
constexpr std::uint32_t kClassWallpaper = 0x10000000;

// Target ids (offset 24) the catalog library itself looks at.
constexpr std::uint16_t kFaxIdBase = 4001;  // fax printer n (from 1) is 4001 + n
constexpr std::uint16_t kIdKodakImaging = 4151;

}  // namespace appcat

#pragma pack(push, 1)
struct AppBaseInfo {
  std::uint16_t wReserved0;                      // kept as written
  std::uint32_t dwClass;                         // class bit
  std::uint8_t abReserved6[8];                   // kept as written
  std::uint32_t dwOfficeFormats;                 // 0x100 RTF, 0x200 TXT, 0x800 XLS, 0x1000 DOC
  std::uint32_t dwOutputFormat;                  // 1 BMP, 8 JPEG, or an office format bit
  std::uint16_t wJpegQuality;                    // 1..100
  std::uint16_t wTargetId;                       // TargetId
  char szDisplayName[appcat::kNameBytes];        // also the target's storage name
  char szExeName[appcat::kExeNameBytes];         // "psp.exe"
  char szExePath[appcat::kNameBytes];            // program path, or the printer name
  char szFolder[appcat::kNameBytes];             // drive and directory, ending in a backslash
  char szFileName[appcat::kNameBytes];           // program or output file name
  char szExtension[appcat::kExtensionBytes];     // ".bmp"
  std::uint32_t dwExtraSize;                     // bytes of extra data, 0 for none
  void* pExtraData;                              // in memory: the extra-data bytes; in the file: 1 or 0
};

struct JobCatalogRecord {
  std::uint16_t wJobCount;
  std::uint32_t dwContextValue;  // the scan context's value stored with the count
};
#pragma pack(pop)

static_assert(offsetof(AppBaseInfo, dwClass) == 2);
static_assert(offsetof(AppBaseInfo, dwOfficeFormats) == 14);
static_assert(offsetof(AppBaseInfo, dwOutputFormat) == 18);
static_assert(offsetof(AppBaseInfo, wJpegQuality) == 22);
static_assert(offsetof(AppBaseInfo, wTargetId) == 24);
static_assert(offsetof(AppBaseInfo, szDisplayName) == 26);
static_assert(offsetof(AppBaseInfo, szExeName) == 286);
static_assert(offsetof(AppBaseInfo, szExePath) == 318);
static_assert(offsetof(AppBaseInfo, szFolder) == 578);
static_assert(offsetof(AppBaseInfo, szFileName) == 838);
static_assert(offsetof(AppBaseInfo, szExtension) == 1098);
static_assert(offsetof(AppBaseInfo, dwExtraSize) == 1106);
static_assert(offsetof(AppBaseInfo, pExtraData) == 1110);
static_assert(sizeof(AppBaseInfo) == 1110 + sizeof(void*));
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(AppBaseInfo) == appcat::kBaseInfoFileSize);
#endif
static_assert(sizeof(JobCatalogRecord) == appcat::kJobCatalogSize);
