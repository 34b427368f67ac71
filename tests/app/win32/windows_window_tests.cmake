# The Windows window's tests: a real USER32 window under Wine on a virtual display
# of its own. The test program runs as one test, so the display and Wine's desktop
# start once for all its cases.

# The prefix of every test that shows a window; those tests take turns in it.
set(MORVALE_WINE_GUI_PREFIX ${CMAKE_BINARY_DIR}/wineprefix-gui)
set(MORVALE_WINE_GUI ${CMAKE_CURRENT_LIST_DIR}/wine_gui.sh)

add_executable(morvale_window_tests
  win32/window_harness.cpp
  win32/main_window_test.cpp
  win32/window_input_test.cpp
  win32/background_test.cpp
  win32/message_boxes_test.cpp)
target_include_directories(morvale_window_tests PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(morvale_window_tests PRIVATE
  morvale_app morvale_app_resources GTest::gmock GTest::gtest GTest::gtest_main)
target_compile_definitions(morvale_window_tests PRIVATE
  UNICODE _UNICODE MORVALE_APP_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
morvale_warnings(morvale_window_tests)

# C.UTF-8 gives Wine a Western code page (1252): the window must read right
# without code page 936 being the system's.
add_test(NAME morvale_window_tests
  COMMAND env LC_ALL=C.UTF-8 ${MORVALE_WINE_GUI} ${MORVALE_WINE_GUI_PREFIX} $<TARGET_FILE:morvale_window_tests>)
set_tests_properties(morvale_window_tests PROPERTIES
  LABELS "app;gui" TIMEOUT 300 RESOURCE_LOCK wine_gui
  FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]" PASS_REGULAR_EXPRESSION "\\[  PASSED  \\]")
