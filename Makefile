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

.PHONY: all configure test play bench install clean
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

# A server (unless one already listens), three computer players, and you.
play: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target bell_server bell_client bell_bot
	@bash scripts/play.sh $(BUILD_DIR)

bench: all
	$(BUILD_DIR)/bell_bench $(BENCH_ARGS)

install: all
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf build build-*
