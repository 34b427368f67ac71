# The Linux window's tests: the Qt window offscreen and on a display of its own,
# the program, and the program end to end on a virtual display.
find_package(Qt6 REQUIRED COMPONENTS Test)

morvale_add_test(morvale_app_window_tests
  SOURCES qt/offscreen_app.cpp qt/leak_suppressions.cpp qt/main_window_test.cpp qt/background_test.cpp
          qt/message_boxes_test.cpp
  DEPS morvale_app Qt6::Test
  LABELS app gui)
target_compile_definitions(morvale_app_window_tests PRIVATE
  MORVALE_APP_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  MORVALE_APP_ASSETS="${PROJECT_SOURCE_DIR}/src/app/assets")

morvale_add_test(morvale_app_program_tests
  SOURCES qt/program_test.cpp qt/leak_suppressions.cpp qt/x11_test_display.cpp
  DEPS morvale_app Qt6::Test GTest::gmock
  LABELS app gui
  TIMEOUT 180)

# End to end: morvale_e2e with the fixture pages served on loopback.
add_executable(morvale_describe_window describe_window.cpp)
target_include_directories(morvale_describe_window PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
morvale_warnings(morvale_describe_window)
add_custom_command(OUTPUT ${MORVALE_DESCRIBED_WINDOW}
  COMMAND morvale_describe_window ${describe_window_arguments} > ${MORVALE_DESCRIBED_WINDOW}
  DEPENDS morvale_describe_window
  COMMENT "Writing out the window's description for the end-to-end scripts")
add_custom_target(morvale_described_window ALL DEPENDS ${MORVALE_DESCRIBED_WINDOW})

add_executable(morvale_e2e_page_server e2e_page_server.cpp)
target_link_libraries(morvale_e2e_page_server PRIVATE morvale_lookup_pages morvale_test_support)
morvale_warnings(morvale_e2e_page_server)

add_test(NAME morvale_e2e_window
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/qt/e2e_window.sh $<TARGET_FILE:morvale_e2e>
          $<TARGET_FILE:morvale_e2e_page_server> ${PROJECT_SOURCE_DIR}/tests/support/pages
          ${MORVALE_E2E_PORT} ${CMAKE_CURRENT_BINARY_DIR}/e2e_screenshot.png)
set_tests_properties(morvale_e2e_window PROPERTIES LABELS "e2e;app;gui" TIMEOUT 240
  ENVIRONMENT MORVALE_DESCRIBED_WINDOW=${MORVALE_DESCRIBED_WINDOW})

# A screen reader's view of the window through AT-SPI, on the end-to-end set-up:
# every box's name, the labels' relations, and the boxes' texts after a command.
add_test(NAME morvale_e2e_screen_reader
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/qt/screen_reader.sh $<TARGET_FILE:morvale_e2e>
          $<TARGET_FILE:morvale_e2e_page_server> ${PROJECT_SOURCE_DIR}/tests/support/pages ${MORVALE_E2E_PORT})
set_tests_properties(morvale_e2e_screen_reader PROPERTIES LABELS "e2e;app;gui" TIMEOUT 120
  ENVIRONMENT MORVALE_DESCRIBED_WINDOW=${MORVALE_DESCRIBED_WINDOW})

# The program joins the session bus that exists and never starts one of its own.
add_test(NAME morvale_session_bus COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/qt/session_bus.sh $<TARGET_FILE:morvale>)
set_tests_properties(morvale_session_bus PROPERTIES LABELS "app;gui" TIMEOUT 180)

# The same run under valgrind memcheck, which takes minutes: only when asked for
# (label valgrind, `ctest --preset valgrind`), and never in a sanitizer build,
# whose program valgrind cannot run.
if(NOT MORVALE_SANITIZE)
  add_test(NAME morvale_valgrind_window
    COMMAND ${PROJECT_SOURCE_DIR}/tests/valgrind_window.sh $<TARGET_FILE:morvale_e2e>
            $<TARGET_FILE:morvale_e2e_page_server> ${PROJECT_SOURCE_DIR}/tests/support/pages
            ${MORVALE_E2E_PORT} ${CMAKE_CURRENT_BINARY_DIR}/valgrind_window.log)
  set_tests_properties(morvale_valgrind_window PROPERTIES LABELS valgrind TIMEOUT 900
    ENVIRONMENT MORVALE_DESCRIBED_WINDOW=${MORVALE_DESCRIBED_WINDOW})
endif()
