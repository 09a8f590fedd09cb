// Control ids of driverui's dialogs in the resource library. Some ids name
// different controls in different dialogs: 1012 is the fit box of the main
// page and the first colour-mode button of the colour dialog; 1054 a
// document-type picture and the colour preview; 1055 and 1056 document-type
// pictures and the cyan and magenta ink bars; 1062 the brightness field and
// the black bar's frame; 1105 the poster preview and the hyperlink.
#pragma once

// Main page (101)
#define IDC_QUALITY_DRAFT 1000
#define IDC_QUALITY_NORMAL 1001
#define IDC_QUALITY_FINE 1002
#define IDC_QUALITY_BEST 1003
#define IDC_MEDIA 1007
#define IDC_PAPER 1008
#define IDC_BORDERLESS 1009
#define IDC_DOC_COLOR 1010
#define IDC_DOC_MONO 1011
#define IDC_FIT 1012
#define IDC_PORTRAIT 1017
#define IDC_LANDSCAPE 1018
#define IDC_REVERSE 1023
#define IDC_COLLATE 1024
#define IDC_COPIES 1027
#define IDC_COPIES_SPIN 1028
#define IDC_COLOR_ADJUST 1039
#define IDC_SAVE_DEFAULT 1040
#define IDC_ORIENT_ICON 1051
#define IDC_ORDER_ICON 1052
#define IDC_DOC_ICON1 1053
#define IDC_DOC_ICON2 1054
#define IDC_DOC_ICON3 1055
#define IDC_DOC_ICON4 1056
#define IDC_BORDERLESS_ICON 1067

// Colour adjustment (105)
#define IDC_MODE_1 1012
#define IDC_MODE_2 1013
#define IDC_MODE_3 1014
#define IDC_VIVID 1015
#define IDC_BRIGHTNESS 1019
#define IDC_CONTRAST 1020
#define IDC_SATURATION 1021
#define IDC_TONE 1022
#define IDC_PREVIEW 1054
#define IDC_BRIGHTNESS_NUM 1062
#define IDC_CONTRAST_NUM 1063
#define IDC_SATURATION_NUM 1064
#define IDC_TONE_NUM 1065
#define IDC_RESET 1083

// Custom paper size (108)
#define IDC_UNIT_MM 1043
#define IDC_UNIT_INCH 1044
#define IDC_WIDTH 1046
#define IDC_LENGTH 1047
#define IDC_WIDTH_LABEL 1049
#define IDC_LENGTH_LABEL 1050

// Ink and maintenance page (102)
#define IDC_NOZZLE_CHECK 1032
#define IDC_CLEANING 1033
#define IDC_ALIGNMENT 1034
#define IDC_INK_ALERT 1035
#define IDC_BAR_CYAN 1055
#define IDC_BAR_MAGENTA 1056
#define IDC_BAR_BLACK 1058
#define IDC_COLOR_FRAME 1059
#define IDC_BAR_YELLOW 1060
#define IDC_BLACK_FRAME 1062
#define IDC_LABEL_COLOR 1068
#define IDC_LABEL_BLACK 1069
#define IDC_LABEL_MAINT 1070
#define IDC_WEB_SITE 1076
#define IDC_SUPPORT 1077
#define IDC_LINK 1105

// Layout page (109)
#define IDC_WM_ADD 1088
#define IDC_WM_DELETE 1089
#define IDC_APPLY_NOW 1091
#define IDC_NUP 1092
#define IDC_NUP_2 1093
#define IDC_NUP_4 1094
#define IDC_NUP_6 1095
#define IDC_PAGE_BORDER 1096
#define IDC_POSTER_2 1097
#define IDC_POSTER_3 1098
#define IDC_POSTER_4 1099
#define IDC_ROTATE 1100
#define IDC_MIRROR 1101
#define IDC_WATERMARK 1102
#define IDC_NUP_ICON 1103
#define IDC_POSTER 1104
#define IDC_POSTER_ICON 1105
