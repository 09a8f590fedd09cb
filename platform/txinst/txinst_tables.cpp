// The package as the stand-in uninstaller knows it.
#include "platform/txinst/txinst_tables.h"

namespace txinst {

// Holds only constant names, which the uninstaller joins to folders or hands to the spooler, the
// registry and the removal library. The hardware ids are walked by their fixed count of 3, while
// the file lists are walked up to their closing null, so a list without it would be read past its
// end.
const char* const kHardwareIds[3] = {"USBPRINT\\VantorTX6200_Series_MFP9E3C", "USB\\VID_1F3E&PID_6A17&MI_00",
                                     "USB\\VID_1F3E&PID_6A17&MI_01"};
const char kInfTexts[] = "USBPRINT\\VantorTX6200_Series_MFP9E3C,USB\\VID_1F3E&PID_6A17";

const char kDriverName[] = "Vantor TX6200 Series MFP";
const char kMonitorName[] = "TX6200 Language Monitor";
const char kPrintProcessorName[] = "jobproc";

// TXInst02.dll is the uninstaller itself: it is loaded while it runs, so its deletion is put off
// to the next restart.
const char* const kSystemFiles[] = {
    "printhook.dll", "scanhook.dll",  "PrintAssist02Ex.dll", "PrintAssist02.dll", "ScanAssist02Ex.dll",
    "ScanAssist02.dll", "langmon.dll", "inkwatch.exe",       "Polyglot.dll",      "install.msg",
    "StiBridge.dll",  "Uninst02.ico", "PurgeDev.dll",        "FinchII",           "TXInst02.dll",
    nullptr};
const char* const kDriverFiles[] = {
    "rasterdrv.dll", "driverui.dll", "QV28RES.dll",  "QV28PD.dat",  "colorpipe.dll", "inkcolor.dll",
    "Halftone.dll",  "rasterpack.dll", "profstore.dll", "pagelayout.dll", "overlay.dll", "pageexport.dll",
    "Lingua.dll",    "jobwatch.exe", "QV28HLP.MSG",   "QV28MSG.MSG",    "QV28UPD.dat", "QV28UPD.ini",
    "QV28UP2.dat",   "QV28UP3.dat",  nullptr};
const char* const kProcessorFiles[] = {"jobproc.dll", nullptr};
// An entry may lie deeper than its folder: with C:\Windows the first becomes
// C:\Windows\Twain_32\Corvina6.
const char* const kWindowsFiles[] = {"Twain_32\\Corvina6", "pconfig.dat", nullptr};

const char kDesktopLink[] = "TX6200 Scan.lnk";
const char kProgramsFolder[] = "Vantor TX6200";

const char kPackageKey[] = "SOFTWARE\\Vantor TX6200 Multifunction";
const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunValue[] = "MFP_TX6200";

}  // namespace txinst
