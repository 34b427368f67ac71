# Shared build settings for every Morvale target.

# Warnings for our own code; third-party headers come in as SYSTEM includes.
function(morvale_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         -Wno-missing-field-initializers)
endfunction()

# morvale_add_library(name SOURCES ... [DEPS ...]) makes one module library.
function(morvale_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  morvale_warnings(${name})
endfunction()

# morvale_add_test(name [LOOPBACK] SOURCES ... [DEPS ...] [LABELS ...] [TIMEOUT s]
#                  [WRAPPER command ...])
# builds one GoogleTest executable and registers its tests with CTest. Its name is
# morvale_<module>_tests or morvale_<module>_<subject>_tests, the module being the
# folder under tests/ (lookupd for tests/server). LOOPBACK is for tests that fetch
# from servers on loopback: it compiles the loopback test environment into the
# program (a library would drop its unreferenced registration). WRAPPER runs the
# whole program as one test through the command, which gets the program's path as
# its last argument: for tests that share a costly set-up, such as a display.
function(morvale_add_test name)
  cmake_parse_arguments(ARG "LOOPBACK" "TIMEOUT" "SOURCES;DEPS;LABELS;WRAPPER" ${ARGN})
  if(NOT name MATCHES "^morvale_[a-z]+(_[a-z0-9]+)*_tests$")
    message(FATAL_ERROR "morvale_add_test: ${name} is not named morvale_<module>[_<subject>]_tests")
  endif()
  if(ARG_LOOPBACK)
    list(APPEND ARG_SOURCES ${PROJECT_SOURCE_DIR}/tests/support/loopback_test_environment.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  morvale_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(ARG_WRAPPER)
    add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}"
      FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]" PASS_REGULAR_EXPRESSION "\\[  PASSED  \\]")
    return()
  endif()
  include(GoogleTest)
  # Under Wine the list of tests is asked for when ctest runs, not at build time:
  # a first run may have to make the Wine prefix, and a build should not depend
  # on Wine being quick.
  if(CMAKE_CROSSCOMPILING)
    set(discovery_mode PRE_TEST)
  else()
    set(discovery_mode POST_BUILD)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    DISCOVERY_TIMEOUT 120
    DISCOVERY_MODE ${discovery_mode})
  # The labels go on the discovered tests afterwards, from a script that CTest reads
  # after the discovered list: passed among the discovery's properties, every label
  # after the first is lost on the way.
  if(ARG_LABELS)
    set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${label_script} "if(DEFINED ${name}_TESTS)
  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
  endif()
endfunction()
