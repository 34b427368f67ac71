# The program's identity outside its window, said once for the program, its
# packaging and the checks of both.
#
# Run as a script (cmake -P this file), it prints the two as shell assignments,
# for scripts that check a package: MORVALE_APP_ID=... and MORVALE_ICON_SIZES="...".

# The application id names the desktop entry, the icon and the metainfo, and the
# program gives it to Wayland compositors, so that all of them point at one another.
set(MORVALE_APP_ID "io.github.morvale.morvale")

# The icon's image sizes, in pixels: the program's icon holds one image of each,
# and the package installs each into the hicolor theme, where launchers and task
# bars look for them.
set(MORVALE_ICON_SIZES 16 24 32 48 256)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  string(REPLACE ";" " " sizes "${MORVALE_ICON_SIZES}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "MORVALE_APP_ID=${MORVALE_APP_ID}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "MORVALE_ICON_SIZES=\"${sizes}\"")
endif()
