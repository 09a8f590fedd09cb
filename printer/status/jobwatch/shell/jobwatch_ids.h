// Resource and control ids of the job status window.
#pragma once

#define IDD_PRNSTAT 102
#define IDI_JOBWATCH 128

#define IDC_PRINTER_PORT 1000
#define IDC_DOCUMENT 1001
#define IDC_PAGE 1002
#define IDC_COPY 1003
#define IDC_PROGRESS 1004
#define IDC_STATUS 1005
#define IDC_ABORT 1006
#define IDC_SEPARATOR 1007
