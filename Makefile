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

.PHONY: all configure test thread-safety play host package package-windows bench bench-bots install clean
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

# The server's sources compiled by clang with its thread-safety analysis, as
# errors: any access to shared state without the lock its annotation names
# fails. Nothing is linked. clang knows no execution charset but UTF-8, so it
# reads a copy converted to CP949, whose literals hold the bytes the checks on
# their lengths expect.
THREAD_SAFETY_DIR = build-thread-safety
thread-safety:
	@bash scripts/setup.sh build thread-safety
	@bash scripts/cp949_sources.sh $(THREAD_SAFETY_DIR) text platform shared server bot
	ls $(THREAD_SAFETY_DIR)/server/*.cpp | xargs -P $(JOBS) -n 1 clang++ -std=c++17 -fsyntax-only \
	  -I$(THREAD_SAFETY_DIR) -Wall -Wextra -Wno-invalid-source-encoding -Wthread-safety -Werror=thread-safety

# bell_play: a server with computer players (BOTS=0..3, 3 by default;
# LEVEL=match|easy|normal|hard, match by default) and you, on PORT=N (4040 by
# default), or ADDRESS=host[:port] to join a table elsewhere. make host: the
# same table without a local client, until Ctrl-C. Ctrl-C is the way out of
# both, so it ends them quietly. The build is quiet here: the first thing a
# player sees is the launcher.
PLAY_OPTIONS = $(if $(BOTS),--computer-players $(BOTS)) $(if $(LEVEL),--level $(LEVEL)) $(if $(PORT),--port $(PORT)) \
  $(ADDRESS)
play host: configure
	@bash scripts/build_quietly.sh $(BUILD_DIR) $(JOBS) bell_play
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
