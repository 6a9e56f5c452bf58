# Build helpers shared by every folder.

set(ZAN_ROOT ${CMAKE_SOURCE_DIR})
# Per test program run under CTest (each program runs whole, in order and shuffled). Generous: the drawing programs
# take a minute alone on a software GL driver and far longer on a loaded machine.
set(ZAN_TEST_TIMEOUT 1800)

add_compile_options(-Wall -Wextra)
if(ZAN_WERROR)
  add_compile_options(-Werror)
endif()

# AddressSanitizer + UBSan (ZAN_SANITIZE) and libFuzzer's coverage (ZAN_FUZZ, clang) combine: one build serves the
# test programs and the fuzz targets; only a fuzz target links libFuzzer's main.
if(ZAN_SANITIZE OR ZAN_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZAN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZAN_FUZZ needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
# ThreadSanitizer build of the programs that run code on several threads (clang; not combinable with
# ZAN_SANITIZE). scripts/test builds it in build/tsan.
option(ZAN_TSAN "Build with ThreadSanitizer (clang)" OFF)
if(ZAN_TSAN)
  if(ZAN_SANITIZE OR ZAN_FUZZ)
    message(FATAL_ERROR "ZAN_TSAN cannot be combined with ZAN_SANITIZE or ZAN_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# lld links the whole-archive test programs several times faster than the default linker.
option(ZAN_LLD "Link with lld when it is installed" ON)
if(ZAN_LLD)
  find_program(ZAN_LLD_PROGRAM ld.lld)
  if(ZAN_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Every program of a sanitizer build (ThreadSanitizer too) carries its sanitizer settings and its leak and race
# suppressions (tests/support/SanitizerDefaults.cpp), so it behaves the same run by hand, under a debugger, spawned
# by a test or under CTest, and keeps the GL driver loaded until the leak check has run (tests/support/GLDriverPin.cpp).
# The test programs set their driver environment themselves (tests/support/TestMain.cpp).
set(ZAN_SANITIZER_DEFAULTS ${ZAN_ROOT}/tests/support/SanitizerDefaults.cpp ${ZAN_ROOT}/tests/support/GLDriverPin.cpp)

# Internal libraries are always linked whole, so that static registrations (class registry, script tables) and the
# replaced global allocation operators survive static linking: every link to a zan library goes through
# WHOLE_ARCHIVE, the same feature everywhere (CMake refuses one library linked with two features).
# DEPS lists libraries top-down, each before the ones it needs: CMake keeps a target's own order and would name a
# library again after one listed before it that needs it, which under whole-archive is a "multiple definition" link
# error.
function(_zan_link target scope)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
endfunction()

# Precompiled headers shared by every target of a kind: an object library that only builds the header, made at its
# first use. A target that reuses it must be compiled with the same options (clang refuses a mismatched header).
set(ZAN_LIBRARY_PCH_HEADERS <algorithm> <cmath> <cstddef> <cstdint> <cstring> <string> <vector>)
set(ZAN_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstring> <filesystem> <fstream> <string>
    <vector>)
function(_zan_shared_pch name headers)
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} OBJECT ${ZAN_ROOT}/cmake/Precompiled.cpp)
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# zan_library(name SOURCES ... DEPS ... [EXTERNAL ...] [HOT]): one folder's static library. HOT libraries (the
# solver and collision loops, the renderer's image loops, the vector and matrix maths every layer calls) are
# optimised in Debug builds too: scenario tests step them thousands of times, which at -O0 under the sanitizers takes
# minutes. Their arithmetic inner loops also go without libFuzzer's edge counters (CoverageIgnore.txt).
function(zan_library name)
  cmake_parse_arguments(ARG "HOT" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${ZAN_ROOT})
  _zan_link(${name} PUBLIC ${ARG_DEPS})
  if(ARG_EXTERNAL)
    target_link_libraries(${name} PUBLIC ${ARG_EXTERNAL})
  endif()
  if(ARG_HOT)
    target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O1>)
    if(ZAN_FUZZ)
      target_compile_options(${name} PRIVATE -fsanitize-coverage-ignorelist=${ZAN_ROOT}/cmake/CoverageIgnore.txt)
    endif()
  endif()
  # The standard headers most engine files include, precompiled (clang builds: with them precompiled, GCC 12 reports
  # a false array-bounds overflow inside std::string's move). Libraries compiled with the common options share one
  # header, parsed once per build; a HOT library's optimisation level needs its own.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    if(ARG_HOT)
      target_precompile_headers(${name} PRIVATE ${ZAN_LIBRARY_PCH_HEADERS})
    else()
      _zan_shared_pch(zan_library_pch "${ZAN_LIBRARY_PCH_HEADERS}")
      target_precompile_headers(${name} REUSE_FROM zan_library_pch)
    endif()
  endif()
endfunction()

function(_zan_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${ZAN_ROOT})
  _zan_link(${name} PRIVATE ${ARG_DEPS})
  if(ARG_EXTERNAL)
    target_link_libraries(${name} PRIVATE ${ARG_EXTERNAL})
  endif()
  if(ZAN_SANITIZE OR ZAN_FUZZ OR ZAN_TSAN)
    target_sources(${name} PRIVATE ${ZAN_SANITIZER_DEFAULTS})
  endif()
endfunction()

# The compile options of test code.
function(_zan_test_options target)
  if(ZAN_FUZZ)
    # Coverage counters serve the fuzz targets' exploration of engine code; test code needs none.
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  if(ZAN_SANITIZE)
    # UBSan checks the engine's code; on the test code itself its checks cost a quarter of the build and find
    # nothing the engine's own checks would miss. AddressSanitizer stays on everywhere.
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# zan_test(name SOURCES ... DEPS ... [EXTERNAL ...] [LABEL label] [HOLD_DISPLAY] [PROPERTIES <test properties>...]):
# a GoogleTest program with the project's test main (tests/support: environment defaults, live-object check), CTest
# label "test" unless LABEL names another. HOLD_DISPLAY, for programs whose tests open windows: SDL's video and GL
# library stay loaded across the tests (tests/support/DisplayHold.cpp). CTest runs it whole twice, in order (test
# `name`) and shuffled (`name.shuffled`): state one test leaves for another shows only there. One test case by hand:
# `build/test/tests/<folder>/<name> --gtest_filter=...` on an X display.
function(zan_test name)
  cmake_parse_arguments(ARG "HOLD_DISPLAY" "LABEL" "SOURCES;DEPS;EXTERNAL;PROPERTIES" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL test)
  endif()
  if(NOT ARG_DEPS)
    set(ARG_DEPS zan_core) # the test main's live-object check
  endif()
  _zan_executable(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} EXTERNAL ${ARG_EXTERNAL})
  target_link_libraries(${name} PRIVATE zan_test_main GTest::gtest)
  if(ARG_HOLD_DISPLAY)
    target_link_libraries(${name} PRIVATE zan_test_display)
  endif()
  _zan_test_options(${name})
  # GoogleTest's header and the standard headers most tests include, parsed once per build.
  if(NOT TARGET zan_test_pch)
    _zan_shared_pch(zan_test_pch "${ZAN_TEST_PCH_HEADERS}")
    target_link_libraries(zan_test_pch PRIVATE GTest::gtest)
    _zan_test_options(zan_test_pch)
  endif()
  target_precompile_headers(${name} REUSE_FROM zan_test_pch)
  if(NOT (ZAN_SANITIZE OR ZAN_FUZZ OR ZAN_TSAN) AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Without the other sanitizers a test program still checks for leaks, with LeakSanitizer alone (no cost but the
    # scan at exit), under the same suppressions. GCC's runtime is a shared library, under which the engine's own
    # operator new is kept; clang's static runtime defines its own, which clashes with it at link time.
    target_sources(${name} PRIVATE ${ZAN_SANITIZER_DEFAULTS})
    target_link_options(${name} PRIVATE -fsanitize=leak)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle)
  set_tests_properties(${name} ${name}.shuffled PROPERTIES TIMEOUT ${ZAN_TEST_TIMEOUT} LABELS ${ARG_LABEL} ${ARG_PROPERTIES})
endfunction()

# zan_bench(name SOURCES ... DEPS ...): Google Benchmark program, run by hand (scripts/bench), not by CTest.
function(zan_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  _zan_executable(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} EXTERNAL ${ARG_EXTERNAL})
  target_link_libraries(${name} PRIVATE benchmark::benchmark)
endfunction()

# zan_fuzz(name SOURCES ... DEPS ...): libFuzzer target, clang fuzz build only.
function(zan_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  _zan_executable(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} EXTERNAL ${ARG_EXTERNAL})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
  endif()
  add_dependencies(fuzz_all ${name})
endfunction()
