# System packages the engine links (installed by scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)

if(ZAN_TESTS OR ZAN_ROUTE_TESTS)
  find_package(GTest REQUIRED)
  # The X test extension: the GUI's end-to-end test moves the real pointer and presses its buttons.
  pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst x11)
endif()
if(ZAN_BENCH)
  find_package(benchmark REQUIRED)
endif()
