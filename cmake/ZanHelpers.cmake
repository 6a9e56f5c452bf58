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

# The environment every test runs in: leak checking on, system libraries' own leaks suppressed. Mesa's software
# rasterizer runs on the calling thread (LP_NUM_THREADS=0): its worker threads still running while the leak
# checker scans at exit could crash the scan, and one thread also draws deterministically.
set(ZAN_TEST_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_init_order=1"
  "LSAN_OPTIONS=suppressions=${ZAN_LSAN_SUPPRESSIONS}:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "ALSOFT_DRIVERS=null"
  "LP_NUM_THREADS=0")

# Internal libraries are always linked whole so that static registrations (class registry, script tables) and
# the replaced global allocation operators survive static linking. Every executable marks all zan libraries
# whole-archive. Folders may name a library before the one it needs, so the links are made at the end of
# configuration: a dependency already reached through another listed one is dropped, because naming a library
# before one that needs it makes the linker see it twice (multiple definitions under --whole-archive).
function(_zan_closure out target)
  set(result)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(deps ${current} ZAN_REQUESTED_DEPS)
    if(NOT deps)
      continue()
    endif()
    foreach(dep IN LISTS deps)
      if(NOT dep IN_LIST result)
        list(APPEND result ${dep})
        list(APPEND pending ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_zan_finalize_links)
  get_property(targets GLOBAL PROPERTY ZAN_TARGETS)
  get_property(libraries GLOBAL PROPERTY ZAN_LIBRARIES)
  foreach(target IN LISTS targets)
    get_target_property(deps ${target} ZAN_REQUESTED_DEPS)
    if(NOT deps)
      continue()
    endif()
    foreach(dep IN LISTS deps)
      if(NOT TARGET ${dep})
        message(FATAL_ERROR "${target} names ${dep}, which no folder defines")
      endif()
    endforeach()
    set(reached)
    foreach(dep IN LISTS deps)
      _zan_closure(below ${dep})
      list(APPEND reached ${below})
    endforeach()
    get_target_property(type ${target} TYPE)
    set(scope PUBLIC)
    if(type STREQUAL "EXECUTABLE")
      set(scope PRIVATE)
    endif()
    foreach(dep IN LISTS deps)
      if(NOT dep IN_LIST reached)
        target_link_libraries(${target} ${scope} ${dep})
      endif()
    endforeach()
    if(type STREQUAL "EXECUTABLE")
      foreach(library IN LISTS libraries)
        set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${library} WHOLE_ARCHIVE)
      endforeach()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _zan_finalize_links)

function(_zan_request_links target)
  set_property(TARGET ${target} PROPERTY ZAN_REQUESTED_DEPS ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ZAN_TARGETS ${target})
endfunction()

function(zan_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${ZAN_ROOT})
  _zan_request_links(${name} ${ARG_DEPS})
  if(ARG_EXTERNAL)
    target_link_libraries(${name} PUBLIC ${ARG_EXTERNAL})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZAN_LIBRARIES ${name})
endfunction()

function(_zan_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${ZAN_ROOT})
  _zan_request_links(${name} ${ARG_DEPS})
  if(ARG_EXTERNAL)
    target_link_libraries(${name} PRIVATE ${ARG_EXTERNAL})
  endif()
endfunction()

# zan_test(name SOURCES ... DEPS ... [EXTERNAL ...] [OWN_MAIN] [NO_LEAK_CHECK] [PROPERTIES <test properties>...])
# NO_LEAK_CHECK runs the program without LeakSanitizer (AddressSanitizer and UBSan stay on); see its one user.
function(zan_test name)
  cmake_parse_arguments(ARG "OWN_MAIN;NO_LEAK_CHECK" "" "SOURCES;DEPS;EXTERNAL;PROPERTIES" ${ARGN})
  _zan_executable(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} EXTERNAL ${ARG_EXTERNAL})
  if(ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock)
  endif()
  # The environment goes in through env(1): a list given as a test property is flattened by test discovery,
  # and discovery itself then runs with the same sanitizer settings.
  set(environment ${ZAN_TEST_ENVIRONMENT})
  if(ARG_NO_LEAK_CHECK)
    list(TRANSFORM environment REPLACE "detect_leaks=1" "detect_leaks=0")
  endif()
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR env ${environment})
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
