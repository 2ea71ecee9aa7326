/* Resource identifiers of the Windows program, shared by morvane.rc and src/ui.
   The control identifiers live with the core so that the settings read-out and
   the dialog name the same controls. */
#pragma once

#include "../src/model/ControlIds.h"

#define IDD_MAIN 101
#define IDI_MORVANE 102
#define IDD_ABOUT 104

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
