/* Resource identifiers of the Windows program, shared by morvane.rc and src/ui:
   the dialog templates, the icon and every control the program refers to. Plain
   #defines so that the resource compiler reads this file too. */
#pragma once

#define IDD_MAIN 101
#define IDI_MORVANE 102
#define IDD_ABOUT 104
#define IDD_RAW_LAYOUT 105

#define IDC_UNITS_X 1000
#define IDC_UNITS_Y 1001
#define IDC_UNITS_Z 1002
#define IDC_HEIGHTFIELD_PATH 1003
#define IDC_FIELDS_X 1004
#define IDC_FIELDS_Y 1005
#define IDC_Z_LOW 1006
#define IDC_Z_HIGH 1007
#define IDC_INTERPOLATE 1010
#define IDC_FIELDS_X_SPIN 1012
#define IDC_FIELDS_Y_SPIN 1013
#define IDC_Z_HIGH_SPIN 1014
#define IDC_Z_LOW_SPIN 1015
#define IDC_UNITS_X_SPIN 1016
#define IDC_UNITS_Y_SPIN 1017
#define IDC_UNITS_Z_SPIN 1018
#define IDC_TEXTURE 1019
#define IDC_PREVIEW_PANE 1020
#define IDC_PREVIEW_BUTTON 1022
#define IDC_PROGRESS 1023
#define IDC_MODE_WIREFRAME 1024
#define IDC_MODE_TRIANGLE 1025
#define IDC_MODE_QUAD 1026
#define IDC_VERSION_LINE 1027

/* The controls that came after the first 39 of the main dialog, in template order. */
#define IDC_IMAGE_READ 1030
#define IDC_GAME_READY 1031
#define IDC_SUN_AZIMUTH 1032
#define IDC_SUN_AZIMUTH_SPIN 1033
#define IDC_SUN_ELEVATION 1034
#define IDC_SUN_ELEVATION_SPIN 1035
#define IDC_MAX_ERROR 1036
#define IDC_MAX_ERROR_SPIN 1037
#define IDC_FIT 1038
#define IDC_FIT_FOUND 1039
#define IDC_TARGET 1040
#define IDC_STEEP_TEXTURE 1041
#define IDC_STEEP_ANGLE 1042
#define IDC_STEEP_ANGLE_SPIN 1043
#define IDC_MODE_MESH 1044
#define IDC_BUDGET 1045
#define IDC_BUDGET_DETAILS 1046
#define IDC_DEFAULTS 1047
#define IDC_COMPILER 1048
#define IDC_COMPILER_PATH 1049
#define IDC_COMPILER_CLEAR 1050

/* The RAW layout dialog. */
#define IDC_RAW_FILE 1060
#define IDC_RAW_WIDTH 1061
#define IDC_RAW_WIDTH_SPIN 1062
#define IDC_RAW_HEIGHT 1063
#define IDC_RAW_HEIGHT_SPIN 1064
#define IDC_RAW_LITTLE_ENDIAN 1065
#define IDC_RAW_BIG_ENDIAN 1066

#define IDC_GENERATE 1
#define IDC_CLOSE 2
#define IDC_BROWSE 3
#define IDC_ABOUT 4

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
