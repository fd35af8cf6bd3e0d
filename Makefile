# The two commands of the README, `make run` and `make test`; the installation with
# `make install` and `make uninstall` (PREFIX, default /usr/local, and DESTDIR), the Debian
# package with `make deb`; `make screenshot`, which redraws the pictures in docs/; and
# `make format` and `make lint`, which keep the house style.
.PHONY: all deps build run test bench install uninstall deb screenshot format lint clean

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

all: build

deps:
	@scripts/install-deps.sh

# The program alone: the tests and benchmarks are neither configured nor built.
build: deps
	@cmake --preset default -DQUENTARO_TESTS=OFF >/dev/null
	@cmake --build --preset default -j $(JOBS) --target quentaro

run: build
	@./build/quentaro

test:
	@scripts/install-deps.sh test
	cmake --preset default -DQUENTARO_TESTS=ON
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench:
	@scripts/install-deps.sh test
	@cmake --preset default -DQUENTARO_TESTS=ON >/dev/null
	@cmake --build --preset default -j $(JOBS)
	@for b in build/bench/*_bench; do echo "== $$b"; $$b; done

# The house style of .clang-format, applied to the tree in place.
format:
	@scripts/install-deps.sh format
	@find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format -i

# clang-tidy with the checks of .clang-tidy; fails on any finding.
lint:
	@scripts/install-deps.sh lint
	@scripts/lint.sh $(JOBS)

# The list of what was installed is kept apart from CMake's own, which every later
# installation (the tests' among them) writes anew.
install: deps
	@cmake --preset default -DQUENTARO_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null
	@cmake --build --preset default -j $(JOBS) --target quentaro
	DESTDIR="$(DESTDIR)" cmake --install build
	@cp build/install_manifest.txt build/installed_files.txt

uninstall:
	@DESTDIR="$(DESTDIR)" cmake -DMANIFEST=build/installed_files.txt -P cmake/uninstall.cmake

deb:
	@JOBS=$(JOBS) scripts/build-deb.sh

screenshot:
	@scripts/install-deps.sh test
	@cmake --preset default -DQUENTARO_TESTS=ON >/dev/null
	@cmake --build --preset default -j $(JOBS) --target quentaro quentaro_screenshot
	./build/tests/quentaro_screenshot docs

clean:
	rm -rf build build-asan build-deb
