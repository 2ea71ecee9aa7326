/* The program's version, in one place for the version resource and the code. */
#pragma once

#define MORVANE_FILE_VERSION 1, 1, 0, 2
#define MORVANE_FILE_VERSION_TEXT "1, 1, 0, 2"
#define MORVANE_PRODUCT_VERSION 1, 0, 0, 0
#define MORVANE_PRODUCT_VERSION_TEXT "1, 0, 0, 0"
#define MORVANE_VERSION_DOTTED "1.1.0.2"
