# The front door: everything real happens in CMake.
comma := ,
MAKEFLAGS += --no-print-directory
SANITIZE ?=
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),)
BUILD_DIR ?= build
else
BUILD_DIR ?= build-$(subst $(comma),-,$(SANITIZE))
endif

.PHONY: all configure test play host package package-windows bench bench-bots install clean
PREFIX ?= /usr/local

all: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Every way in checks first that the machine has what it needs (and installs
# it where it may); make test also what the tests run.
configure:
	@bash scripts/setup.sh build
	@cmake -S . -B $(BUILD_DIR) -DSANITIZE=$(SANITIZE) >/dev/null

test:
	@bash scripts/setup.sh test
	@$(MAKE) all
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# bell_play: a server with computer players (BOTS=0..3, 3 by default;
# LEVEL=easy|normal|hard) and you, or ADDRESS=a.b.c.d to join a table
# elsewhere. make host: the same table without a local client, until Ctrl-C.
# Ctrl-C is the way out of both, so it ends them quietly.
PLAY_OPTIONS = $(if $(BOTS),--computer-players $(BOTS)) $(if $(LEVEL),--level $(LEVEL)) $(ADDRESS)
play host: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target bell_play
	@$(BUILD_DIR)/bell_play $(PLAY_OPTIONS) $(if $(filter host,$@),--host)

bench: all
	$(BUILD_DIR)/bell_bench $(BENCH_ARGS)

# A Debian package of the programs, their manual pages, the README and the
# server's systemd unit, from a release build of its own.
package:
	@bash scripts/setup.sh build package
	@cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr -DBELL_PROGRAM_DIR=games >/dev/null
	@cmake --build build-package -j $(JOBS)
	@cd build-package && cpack >/dev/null
	@ls build-package/*.deb

# The Windows setup program and a portable .zip of the same, cross-built.
package-windows:
	@bash scripts/setup.sh build windows installer
	@cmake -S . -B build-package-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-package-windows -j $(JOBS)
	@cd build-package-windows && cpack >/dev/null
	@ls build-package-windows/bell-game-*.exe build-package-windows/bell-game-*.zip

# The computer players' levels over many games: a table of ring wins.
bench-bots: all
	$(BUILD_DIR)/bot_levels_bench

# The prefix is set at configure time: the server's unit names the path.
install:
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@$(MAKE) all
	cmake --install $(BUILD_DIR)

clean:
	rm -rf build build-*

# Windows: the programs and their unit tests cross-built with MinGW-w64, and
# the tests run under wine (see tests/windows/run.sh).
WINDOWS_BUILD_DIR ?= build-windows
.PHONY: windows test-windows
windows:
	@bash scripts/setup.sh build windows
	@cmake -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)

test-windows:
	@bash scripts/setup.sh test windows
	@$(MAKE) windows all
	bash tests/windows/run.sh $(WINDOWS_BUILD_DIR) $(BUILD_DIR) $(JOBS)
