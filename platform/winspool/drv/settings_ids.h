// Ids of the printer settings dialog (winspool.rc), which the scan dialog's
// tests also find its controls by.
#pragma once

#define IDD_PRINTER_SETTINGS 1
#define IDC_SETTINGS_PRINTER 100
#define IDC_SETTINGS_ORIENTATION 101
#define IDC_SETTINGS_PORTRAIT 102
#define IDC_SETTINGS_LANDSCAPE 103
#define IDC_SETTINGS_COPIES_LABEL 104
#define IDC_SETTINGS_COPIES 105
