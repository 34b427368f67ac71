# The Windows window's tests: a real USER32 window under Wine on a virtual display
# of its own. The test program runs as one test, so the display and Wine's desktop
# start once for all its cases.

# The prefix of every test that shows a window; those tests take turns in it.
set(MORVALE_WINE_GUI_PREFIX ${CMAKE_BINARY_DIR}/wineprefix-gui)
set(MORVALE_WINE_GUI ${CMAKE_CURRENT_LIST_DIR}/wine_gui.sh)

# C.UTF-8 gives Wine a Western code page (1252): the window must read right
# without code page 936 being the system's.
morvale_add_test(morvale_app_window_tests
  SOURCES
    win32/window_harness.cpp
    win32/main_window_test.cpp
    win32/window_input_test.cpp
    win32/background_test.cpp
    win32/message_boxes_test.cpp
    win32/process_start_test.cpp
  DEPS morvale_app morvale_app_resources morvale_test_support GTest::gmock oleacc oleaut32 version
  LABELS app gui
  TIMEOUT 300
  WRAPPER env LC_ALL=C.UTF-8 ${MORVALE_WINE_GUI} ${MORVALE_WINE_GUI_PREFIX})
target_compile_definitions(morvale_app_window_tests PRIVATE
  UNICODE _UNICODE MORVALE_APP_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  MORVALE_EXPECTED_VERSION="${PROJECT_VERSION}")
set_tests_properties(morvale_app_window_tests PROPERTIES RESOURCE_LOCK wine_gui)

# End to end: the Windows program morvale_e2e, whose lookups the page server (a
# Linux program, built here with the build machine's own compiler) answers inside
# the test's own network namespace.

# It serves the pages as their definitions say, so the page definitions, the text
# module (with its Linux means, as that module lists them) and the loopback test
# server are compiled into it once more.
find_program(MORVALE_BUILD_MACHINE_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(e2e_page_server ${CMAKE_CURRENT_BINARY_DIR}/morvale_e2e_page_server)
get_target_property(page_definition_sources morvale_lookup_pages SOURCES)
list(TRANSFORM page_definition_sources PREPEND ${PROJECT_SOURCE_DIR}/src/lookup/)
get_property(text_sources GLOBAL PROPERTY MORVALE_TEXT_BUILD_MACHINE_SOURCES)
set(e2e_page_server_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e_page_server.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/http_test_server.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/socket_calls_posix.cpp
  ${page_definition_sources}
  ${text_sources})
add_custom_command(OUTPUT ${e2e_page_server}
  COMMAND ${MORVALE_BUILD_MACHINE_CXX} -std=c++20 -O2 -Wall -Wextra -pthread -I${PROJECT_SOURCE_DIR}/src
          -I${PROJECT_SOURCE_DIR}/tests ${e2e_page_server_sources} -o ${e2e_page_server}
  DEPENDS ${e2e_page_server_sources} ${PROJECT_SOURCE_DIR}/src/lookup/lookup_page.h
          ${PROJECT_SOURCE_DIR}/tests/support/http_test_server.h ${PROJECT_SOURCE_DIR}/tests/support/socket_calls.h
          ${PROJECT_SOURCE_DIR}/tests/support/page_files.h
  COMMENT "Building the end-to-end page server for the build machine")
add_custom_target(morvale_e2e_page_server ALL DEPENDS ${e2e_page_server})

# The window's description written out for the end-to-end script, by a program
# built likewise for the build machine.
set(describe_window ${CMAKE_CURRENT_BINARY_DIR}/morvale_describe_window)
add_custom_command(OUTPUT ${MORVALE_DESCRIBED_WINDOW}
  COMMAND ${MORVALE_BUILD_MACHINE_CXX} -std=c++20 -O2 -Wall -Wextra -I${PROJECT_SOURCE_DIR}/src
          -I${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/describe_window.cpp -o ${describe_window}
  COMMAND ${describe_window} ${describe_window_arguments} > ${MORVALE_DESCRIBED_WINDOW}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/describe_window.cpp ${CMAKE_CURRENT_SOURCE_DIR}/described_window.h
  COMMENT "Writing out the window's description for the end-to-end script")
add_custom_target(morvale_described_window ALL DEPENDS ${MORVALE_DESCRIBED_WINDOW})

add_test(NAME morvale_e2e_window
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/e2e_window_wine.sh ${MORVALE_WINE_GUI_PREFIX}
          $<TARGET_FILE:morvale_e2e> ${e2e_page_server} ${PROJECT_SOURCE_DIR}/tests/support/pages
          ${MORVALE_E2E_PORT} ${CMAKE_CURRENT_BINARY_DIR}/e2e_screenshot.png)
set_tests_properties(morvale_e2e_window PROPERTIES
  LABELS "e2e;app;gui" TIMEOUT 300 RESOURCE_LOCK wine_gui
  ENVIRONMENT MORVALE_DESCRIBED_WINDOW=${MORVALE_DESCRIBED_WINDOW})

# What the program imports is loaded before its window can appear: none of the
# libraries that only a command needs.
add_test(NAME morvale_program_imports
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/program_imports.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:morvale>)
set_tests_properties(morvale_program_imports PROPERTIES LABELS app TIMEOUT 30)
