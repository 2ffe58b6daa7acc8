# The front door: everything real happens in CMake.
comma := ,
SANITIZE ?=
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),)
BUILD_DIR ?= build
else
BUILD_DIR ?= build-$(subst $(comma),-,$(SANITIZE))
endif

.PHONY: all configure test clean

all: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

configure:
	@cmake -S . -B $(BUILD_DIR) -DSANITIZE=$(SANITIZE) >/dev/null

test: all
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-*
