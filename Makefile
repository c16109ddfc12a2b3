# Two entry points for a fresh machine: `make test` and `make demo`.
# `make install PREFIX=DIR` installs (DESTDIR is honoured), `make uninstall`
# removes what the last install listed, `make deb` builds the Debian packages.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
SANBUILD ?= build-san
PREFIX ?= /usr/local

.PHONY: all setup build build-san test test-fast test-san demo install uninstall deb test-deb clean

all: build

setup:
	@bash tools/setup.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(SANBUILD)/CMakeCache.txt:
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DKOYO_SANITIZE=ON

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

build-san: setup $(SANBUILD)/CMakeCache.txt
	cmake --build $(SANBUILD) -j $(JOBS)

# Every test, in a normal build and again under ASan and UBSan.
test: build build-san
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SANBUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# Only the normal build's tests, for quick iterations.
test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@bash tools/demo.sh $(BUILD)

# Only the tool and the library are built for an installation, not the tests.
install: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target kanafix_tool kanafix_shared
	cmake --install $(BUILD) --prefix $(PREFIX)
	@echo "kanafix is installed under $(DESTDIR)$(PREFIX); the files are listed in $(BUILD)/install_manifest.txt"

uninstall:
	@bash tools/uninstall.sh $(BUILD)/install_manifest.txt

# The packages kanafix, libkanafix-dev and python3-kanafix, built from a copy
# of the tree, into the folder DEBS.
DEBS ?= $(CURDIR)/debs
deb: setup
	@bash tools/build_deb.sh $(DEBS)

# Builds the packages, installs them with apt-get and repairs the examples
# with what was installed (root only; CI runs it).
test-deb: setup
	@bash tests/package/deb_test.sh $(DEBS)

clean:
	rm -rf $(BUILD) $(SANBUILD)
