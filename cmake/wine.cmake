# Running the cross-built programs under Wine: tests through CTest and test
# discovery at build time. The Wine prefix lives in the build folder (else Wine
# creates ~/.wine). The wineserver must already be running, started with its
# output away from CTest's pipes (scripts/wine-start.sh; `make windows` does it).
#
# The loader of the programs' own architecture: where 32-bit Wine is installed
# too, the `wine` command is the 32-bit loader, which starts a 64-bit program
# only through a 32-bit start.exe of its own. That costs about 80 ms a start,
# and the program then sits on start.exe's desktop rather than the one its
# AppDefaults name (the window tests' virtual desktop). Debian keeps the
# loaders in /usr/lib/wine.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  find_program(TARVEL_WINE_LOADER NAMES wine64 wine HINTS /usr/lib/wine REQUIRED)
else()
  find_program(TARVEL_WINE_LOADER NAMES wine HINTS /usr/lib/wine REQUIRED)
endif()
# Every Wine process of the tests runs with the address-space layout fixed
# (setarch -R; the processes Wine starts from it inherit that). Wine's loader
# is linked at 0x7d000000, and the kernel puts a 64-bit program's heap anywhere
# in the 1 GB after it (here, Linux 6.18: from 0x7d0f5000 to 0xbcfa6000 in 2000
# starts). About one start in 6000 the heap then lies on 0x7ffe0000, the
# address Windows keeps for its shared user data, and Wine gives up before the
# program runs: "failed to map the shared user data", exit status 1 with no
# output, or error 1359 from CreateProcess. Wine's preloader would reserve that
# address before any heap exists, but Debian ships Wine without one.
find_program(TARVEL_SETARCH setarch REQUIRED)
set(TARVEL_WINE_FIXED_LAYOUT ${TARVEL_SETARCH} -R)
set(TARVEL_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
# The environment of every Wine process of the build's tests (and its fixed
# layout); WINE names the loader for the test scripts. The 32-bit edition's prefix is a 32-bit Windows.
set(TARVEL_WINE_ENV env WINEPREFIX=${TARVEL_WINEPREFIX} WINEARCH=${TARVEL_WINDOWS_EDITION}
    WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= WINE=${TARVEL_WINE_LOADER} ${TARVEL_WINE_FIXED_LAYOUT})
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVEL_WINE_ENV} ${TARVEL_WINE_LOADER})

# Any CTest run over this build folder (also one that takes it in from the
# Linux build) starts the wineserver first, the same way.
set(wine_start_file ${CMAKE_BINARY_DIR}/wine-start.cmake)
file(WRITE ${wine_start_file}
     "execute_process(COMMAND bash \"${CMAKE_SOURCE_DIR}/scripts/wine-start.sh\" \"${CMAKE_BINARY_DIR}\" ${TARVEL_WINDOWS_EDITION} OUTPUT_QUIET ERROR_QUIET)\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${wine_start_file})
