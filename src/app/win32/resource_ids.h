#pragma once
// Numbers of the program's resources, shared by morvale.rc and the code that loads
// them. Plain macros, since the resource compiler reads this file too.

/// The program icon: images of 256, 48, 32, 24 and 16 pixels.
#define MORVALE_ICON_RESOURCE 1

/// The window's background picture, the JPEG as it is (RCDATA).
#define MORVALE_BACKGROUND_RESOURCE 2

/// The background picture's top-left corner, cut from it as a JPEG of its own
/// when the program is built (RCDATA).
#define MORVALE_BACKGROUND_CORNER_RESOURCE 3
