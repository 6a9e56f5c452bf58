# Build helpers shared by every folder.
include(GoogleTest)

set(ZAN_ROOT ${CMAKE_SOURCE_DIR})
# Per test case under CTest. Generous: a drawing test takes about a second alone, but far longer on a loaded
# machine, as Mesa's softpipe driver makes each GL context slowly.
set(ZAN_TEST_TIMEOUT 300)

add_compile_options(-Wall -Wextra)
if(ZAN_WERROR)
  add_compile_options(-Werror)
endif()

if(ZAN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# ThreadSanitizer build of the programs that run code on several threads (clang; not combinable with
# ZAN_SANITIZE). scripts/test builds it in build/tsan.
option(ZAN_TSAN "Build with ThreadSanitizer (clang)" OFF)
if(ZAN_TSAN)
  if(ZAN_SANITIZE)
    message(FATAL_ERROR "ZAN_TSAN and ZAN_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(ZAN_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every program of a sanitizer build (ThreadSanitizer too) carries its sanitizer settings and its leak and race
# suppressions (tests/support/SanitizerDefaults.cpp), so it behaves the same run by hand, under a debugger, spawned
# by a test or under CTest. The test programs set their driver environment themselves (tests/support/TestMain.cpp).
set(ZAN_SANITIZER_DEFAULTS ${ZAN_ROOT}/tests/support/SanitizerDefaults.cpp)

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

function(zan_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${ZAN_ROOT})
  _zan_link(${name} PUBLIC ${ARG_DEPS})
  if(ARG_EXTERNAL)
    target_link_libraries(${name} PUBLIC ${ARG_EXTERNAL})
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
  if(ZAN_SANITIZE OR ZAN_TSAN)
    target_sources(${name} PRIVATE ${ZAN_SANITIZER_DEFAULTS})
  endif()
endfunction()

# zan_test(name SOURCES ... DEPS ... [EXTERNAL ...] [PROPERTIES <test properties>...]): a GoogleTest program with
# the project's test main (tests/support: environment defaults, live-object check), one CTest test per test case.
# Run by hand it behaves the same: `build/test/tests/<folder>/<name> --gtest_filter=...` on an X display.
function(zan_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXTERNAL;PROPERTIES" ${ARGN})
  if(NOT ARG_DEPS)
    set(ARG_DEPS zan_core) # the test main's live-object check
  endif()
  _zan_executable(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} EXTERNAL ${ARG_EXTERNAL})
  target_link_libraries(${name} PRIVATE zan_test_main GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ZAN_TEST_TIMEOUT} ${ARG_PROPERTIES})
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
