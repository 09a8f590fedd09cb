// Resource ids of the dialog controls' test dialog.
#pragma once

#define IDD_CONTROLS 300
#define IDC_PICTURE 1584
#define IDC_TEXT 1585
#define IDC_SEPARATOR 1577
#define IDC_LINK 1578
#define IDC_PROGRESS 1558
#define IDC_RIGHT 1582
