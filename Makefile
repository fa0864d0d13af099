# make run   - set up, build and start the window
# make test  - set up, build and run every test (the core also under ASan/UBSan,
#              the Windows edition under Wine)
# make windows - cross-build the Windows edition into build-windows/ (64-bit)
#                and build-windows-x86/ (32-bit), each with its installer and
#                portable archive

BUILD      ?= build
ASAN_BUILD ?= build-asan
WIN_BUILD  ?= build-windows
WIN32_BUILD ?= build-windows-x86
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# The sanitizer build uses the other compiler, so that both check the code.
ASAN_CXX   ?= clang++

# The project's own builds treat warnings as errors. The native build also
# takes Debian's hardening flags, as a Debian package build would.
WERROR     := -DTARVEL_WERROR=ON
BUILDFLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

.PHONY: all setup configure build run test test-sanitize windows windows-build wine-start clean

all: build

setup:
	@bash scripts/setup.sh

# The Linux build's CTest takes in the Windows build's tests (when built).
configure: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR) \
	    -DTARVEL_WINDOWS_TESTS="$(abspath $(WIN_BUILD));$(abspath $(WIN32_BUILD))" \
	    -DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)" >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target tarvel-repair
	./$(BUILD)/src/tarvel-repair

# A build folder made with another compiler starts afresh: CMake would drop
# its cache on the change and, with it, the sanitizer options.
test-sanitize: setup
	@grep -s '^CMAKE_CXX_COMPILER:' $(ASAN_BUILD)/CMakeCache.txt | grep -qF '$(ASAN_CXX)' || rm -rf $(ASAN_BUILD)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_CXX_COMPILER=$(ASAN_CXX) -DCMAKE_BUILD_TYPE=Debug $(WERROR) \
	    -DTARVEL_CORE_ONLY=ON -DTARVEL_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# Test discovery runs the Windows test programs under Wine at build time, so
# the wineserver is started first.
# The window's pictures are drawn by a tool of the Linux build (it has Qt).
# windows-build stops short of the packages: `make test` has its install
# check make and try them in a scratch folder of its own.
WIN_CONFIGURE = $(WERROR) -DCMAKE_BUILD_TYPE=Release \
	    -DTARVEL_PICTURES_TOOL=$(abspath $(BUILD))/src/shell/tools/tarvel-export-icons
windows-build: configure wine-start
	cmake --build $(BUILD) -j $(JOBS) --target tarvel-export-icons
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(WIN_CONFIGURE) >/dev/null
	cmake --build $(WIN_BUILD) -j $(JOBS)
	cmake -S . -B $(WIN32_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake $(WIN_CONFIGURE) >/dev/null
	cmake --build $(WIN32_BUILD) -j $(JOBS)

windows: windows-build
	for dir in $(WIN_BUILD) $(WIN32_BUILD); do \
	    (cd $$dir && { cpack >cpack.log 2>&1 || { cat cpack.log; exit 1; }; }) || exit 1; \
	done
	@ls $(WIN_BUILD)/tarvel-repair-*-win64-setup.exe $(WIN_BUILD)/tarvel-repair-*-win64.zip \
	    $(WIN32_BUILD)/tarvel-repair-*-win32-setup.exe $(WIN32_BUILD)/tarvel-repair-*-win32.zip

wine-start:
	@bash scripts/wine-start.sh $(WIN_BUILD)
	@bash scripts/wine-start.sh $(WIN32_BUILD) win32

# The sanitizer run comes first so that the full suite's summary ends the
# output; it counts the Linux and the Windows tests (under Wine, whose
# CTest file starts the wineserver itself).
test: test-sanitize windows-build build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WIN_BUILD) $(WIN32_BUILD)
