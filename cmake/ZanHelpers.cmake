# Build helpers shared by every folder.
include(GoogleTest)

set(ZAN_ROOT ${CMAKE_SOURCE_DIR})
set(ZAN_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/lsan.supp)
set(ZAN_TEST_TIMEOUT 120)

add_compile_options(-Wall -Wextra)
if(ZAN_WERROR)
  add_compile_options(-Werror)
endif()

if(ZAN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZAN_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The environment every test runs in: leak checking on, system libraries' own leaks suppressed.
set(ZAN_TEST_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_init_order=1"
  "LSAN_OPTIONS=suppressions=${ZAN_LSAN_SUPPRESSIONS}:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "ALSOFT_DRIVERS=null")

# Internal libraries are always linked whole so that static registrations (class registry, script tables) and
# the replaced global allocation operators survive static linking.
function(_zan_link_internal target scope)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
endfunction()

function(zan_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${ZAN_ROOT})
  _zan_link_internal(${name} PUBLIC ${ARG_DEPS})
  if(ARG_EXTERNAL)
    target_link_libraries(${name} PUBLIC ${ARG_EXTERNAL})
  endif()
endfunction()

function(_zan_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${ZAN_ROOT})
  _zan_link_internal(${name} PRIVATE ${ARG_DEPS})
  if(ARG_EXTERNAL)
    target_link_libraries(${name} PRIVATE ${ARG_EXTERNAL})
  endif()
endfunction()

# zan_test(name SOURCES ... DEPS ... [EXTERNAL ...] [OWN_MAIN])
function(zan_test name)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  _zan_executable(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} EXTERNAL ${ARG_EXTERNAL})
  if(ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ZAN_TEST_TIMEOUT} ENVIRONMENT "${ZAN_TEST_ENVIRONMENT}")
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
