# Running the cross-built programs under Wine: tests through CTest and test
# discovery at build time. The Wine prefix lives in the build folder (else Wine
# creates ~/.wine). The wineserver must already be running, started with its
# output away from CTest's pipes (scripts/wine-start.sh; `make windows` does it).
find_program(WINE_PROGRAM wine REQUIRED)
set(TARVEL_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${TARVEL_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= ${WINE_PROGRAM})
