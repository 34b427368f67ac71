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

# morvale_add_test(name SOURCES ... [DEPS ...] [LABELS ...] [TIMEOUT s])
# builds one GoogleTest executable and registers its tests with CTest.
function(morvale_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  morvale_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # The label list travels through the discovery script as one argument, so its
  # separators must be escaped or every label after the first is lost.
  string(REPLACE ";" "\\;" labels "${ARG_LABELS}")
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
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${labels}"
    DISCOVERY_TIMEOUT 120
    DISCOVERY_MODE ${discovery_mode})
endfunction()
