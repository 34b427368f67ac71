# Cross-building the Windows program (32-bit, runs on every Windows) with Debian's
# mingw-w64. The posix thread model is the one whose C++ library has std::thread
# and std::mutex. Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MORVALE_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MORVALE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVALE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVALE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MORVALE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable: no libstdc++, libgcc or winpthread DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run through Wine, in a prefix of the build tree's own: see
# MorvaleWindows.cmake, which knows the build tree.
