// Tables of the stand-in spooler (see spool_tables.h).
#include "platform/winspool/core/spool_tables.h"

namespace qspool {

// The datatypes of the system's own print processor (WinPrint) on
// Windows 2000/XP.
const char16_t* const kDatatypes[] = {
    u"RAW",
    u"RAW [FF appended]",
    u"RAW [FF auto]",
    u"NT EMF 1.003",
    u"NT EMF 1.006",
    u"NT EMF 1.007",
    u"NT EMF 1.008",
    u"TEXT",
};

// Fields of the wide DEVMODE (dmSpecVersion 0x401) by dmFields bit. Bits
// that share a union (position and orientation, display flags and n-up)
// name the same bytes.
//  DM_ bit     offset  bytes
const DevmodeField kDevmodeFields[] = {
    {0x00000001, 76, 2},   // dmOrientation
    {0x00000002, 78, 2},   // dmPaperSize
    {0x00000004, 80, 2},   // dmPaperLength
    {0x00000008, 82, 2},   // dmPaperWidth
    {0x00000010, 84, 2},   // dmScale
    {0x00000020, 76, 8},   // dmPosition (display devices)
    {0x00000040, 180, 4},  // dmNup
    {0x00000080, 84, 4},   // dmDisplayOrientation
    {0x20000000, 88, 4},   // dmDisplayFixedOutput
    {0x00000100, 86, 2},   // dmCopies
    {0x00000200, 88, 2},   // dmDefaultSource
    {0x00000400, 90, 2},   // dmPrintQuality
    {0x00000800, 92, 2},   // dmColor
    {0x00001000, 94, 2},   // dmDuplex
    {0x00002000, 96, 2},   // dmYResolution
    {0x00004000, 98, 2},   // dmTTOption
    {0x00008000, 100, 2},  // dmCollate
    {0x00010000, 102, 64}, // dmFormName
    {0x00020000, 166, 2},  // dmLogPixels
    {0x00040000, 168, 4},  // dmBitsPerPel
    {0x00080000, 172, 4},  // dmPelsWidth
    {0x00100000, 176, 4},  // dmPelsHeight
    {0x00200000, 180, 4},  // dmDisplayFlags
    {0x00400000, 184, 4},  // dmDisplayFrequency
    {0x00800000, 188, 4},  // dmICMMethod
    {0x01000000, 192, 4},  // dmICMIntent
    {0x02000000, 196, 4},  // dmMediaType
    {0x04000000, 200, 4},  // dmDitherType
    {0x08000000, 212, 4},  // dmPanningWidth
    {0x10000000, 216, 4},  // dmPanningHeight
};

}  // namespace qspool
