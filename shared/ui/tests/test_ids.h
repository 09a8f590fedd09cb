// Resource ids of the window layer's test dialogs.
#pragma once

#define IDD_LAYER_TEST 100
#define IDD_DLL_TEST 200
#define IDD_PAGE_TEST 300
#define IDC_EDIT 1001
#define IDC_GO 1002
#define IDC_LABEL 1003
#define IDC_LINK 1004
