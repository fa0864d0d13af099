# Running the cross-built programs under Wine: tests through CTest and test
# discovery at build time. The Wine prefix lives in the build folder (else Wine
# creates ~/.wine). The wineserver must already be running, started with its
# output away from CTest's pipes (scripts/wine-start.sh; `make windows` does it).
find_program(WINE_PROGRAM wine REQUIRED)
set(TARVEL_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
# The environment of every Wine process of the build's tests.
set(TARVEL_WINE_ENV env WINEPREFIX=${TARVEL_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVEL_WINE_ENV} ${WINE_PROGRAM})

# Any CTest run over this build folder (also one that takes it in from the
# Linux build) starts the wineserver first, the same way.
set(wine_start_file ${CMAKE_BINARY_DIR}/wine-start.cmake)
file(WRITE ${wine_start_file}
     "execute_process(COMMAND bash \"${CMAKE_SOURCE_DIR}/scripts/wine-start.sh\" \"${CMAKE_BINARY_DIR}\" OUTPUT_QUIET ERROR_QUIET)\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${wine_start_file})
