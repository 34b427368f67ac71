# Settings of the Windows build (cross-built with mingw-w64, see
# mingw-w64-i686.cmake): Windows 7 API level, GoogleTest built for the target from
# Debian's sources, and the tests run under Wine in this build tree's own prefix.

add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)

# Each build tree has its own Wine prefix, made on first use.
set(MORVALE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${MORVALE_WINE_PREFIX})

# morvale_windows_googletest() builds GoogleTest and GoogleMock for the target and
# names them as find_package(GTest) does on Linux.
macro(morvale_windows_googletest)
  set(MORVALE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${MORVALE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # GoogleTest's own build names gtest and gtest_main as GTest::...; GoogleMock's it does not.
  foreach(library gmock gmock_main)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
endmacro()
