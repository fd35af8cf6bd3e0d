# The two commands of the README, `make run` and `make test`; `make check`, the quick loop of
# the tests that need no sound server and no browser; the installation with
# `make install` and `make uninstall` (PREFIX, default /usr/local, and DESTDIR), the Debian
# package with `make deb`; `make screenshot`, which redraws the pictures in docs/; and
# `make format` and `make lint`, which keep the house style; `make fuzz`, which runs the fuzz
# targets for FUZZ_SECONDS each; `make web` and `make web-serve` (PORT=, HOST=), which build and
# serve the same program as a web page, and `make web-test` and `make web-bench`, its tests and figures.
.PHONY: all deps build run check test fuzz bench install uninstall deb screenshot format lint clean \
	web web-serve web-test web-bench

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# How long `make fuzz` runs each fuzz target; `make test` runs each for 10 s.
# The audio tests play through private sound servers whose session managers now and then take
# longer than a test allows to link a new stream; a failed one runs once more, and its first
# failure stays in the log.
AUDIO_RETRY ?= --repeat until-pass:2
FUZZ_SECONDS ?= 60

all: build

deps:
	@scripts/install-deps.sh

# The program alone: the tests and benchmarks are neither configured nor built.
build: deps
	@cmake --preset default -DQUENTARO_TESTS=OFF >/dev/null
	@cmake --build --preset default -j $(JOBS) --target quentaro

run: build
	@./build/quentaro

# The quick loop while changing the code: the default build with its tests, and every test of
# it that needs no sound server and no browser. `make test` stays the whole gate.
check:
	@scripts/install-deps.sh check
	@cmake --preset default -DQUENTARO_TESTS=ON >/dev/null
	@cmake --build --preset default -j $(JOBS)
	@ctest --preset default -j $(JOBS) -LE audio

test:
	@scripts/install-deps.sh test
	@scripts/pipewire-alsa-plugin.sh
	cmake --preset default -DQUENTARO_TESTS=ON
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS) -LE audio
	ctest --preset default -L audio $(AUDIO_RETRY)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) -LE audio
	ctest --preset asan -L audio $(AUDIO_RETRY)
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS) --target quentaro_tests quentaro_audio_tests
	ctest --preset tsan -j $(JOBS) -LE audio
	ctest --preset tsan -L audio $(AUDIO_RETRY)
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzzers.sh 10
	@$(MAKE) --no-print-directory web-test

fuzz:
	@scripts/install-deps.sh fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzzers.sh $(FUZZ_SECONDS)

bench:
	@scripts/install-deps.sh bench
	@scripts/pipewire-alsa-plugin.sh
	@cmake --preset default -DQUENTARO_TESTS=ON >/dev/null
	@cmake --build --preset default -j $(JOBS)
	@for b in build/bench/*_bench; do echo "== $$b"; $$b; done
	@echo "== the page (make web-bench)"
	@$(MAKE) --no-print-directory web-bench

# The house style applied to the tree in place: the C++ by .clang-format, the JavaScript by
# Prettier (.prettierrc.json), pinned with the browser tests' npm packages.
format:
	@scripts/install-deps.sh format
	@find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format -i
	@scripts/js-style.sh format

# clang-tidy with the checks of .clang-tidy, ESLint with tests/web/eslint.config.mjs, and
# Prettier's check of the layout; fails on any finding.
lint:
	@scripts/install-deps.sh lint
	@scripts/lint.sh $(JOBS)
	@scripts/js-style.sh lint

# The list of what was installed is kept apart from CMake's own, which every later
# installation (the tests' among them) writes anew. Under sudo the build folder is given back
# to the user who ran it, whether the installation succeeds or not, so that `make run` and
# `make test` can still write to it.
install: deps
	@trap '[ "$$(id -u)" -ne 0 ] || [ -z "$${SUDO_UID:-}" ] || [ ! -d build ] || chown -R -h "$$SUDO_UID:$$SUDO_GID" build' EXIT; \
	cmake --preset default -DQUENTARO_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null && \
	cmake --build --preset default -j $(JOBS) --target quentaro && \
	DESTDIR="$(DESTDIR)" cmake --install build && \
	cp build/install_manifest.txt build/installed_files.txt

uninstall:
	@DESTDIR="$(DESTDIR)" cmake -DMANIFEST=build/installed_files.txt -P cmake/uninstall.cmake

deb:
	@JOBS=$(JOBS) scripts/build-deb.sh

screenshot:
	@scripts/install-deps.sh test
	@cmake --preset default -DQUENTARO_TESTS=ON >/dev/null
	@cmake --build --preset default -j $(JOBS) --target quentaro quentaro_screenshot
	./build/tests/quentaro_screenshot docs

# The page in build-web/site/: Emscripten's tools need NODE_PATH to find their modules.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web:
	@scripts/install-deps.sh web
	@$(WEB_ENV) emcmake cmake --preset web >/dev/null
	@$(WEB_ENV) cmake --build --preset web -j $(JOBS)

# PORT (8000) and HOST (127.0.0.1; 0.0.0.0 to reach the page from a phone on the same network).
PORT ?= 8000
HOST ?= 127.0.0.1
web-serve: web
	@python3 scripts/web-serve.py build-web/site "$(PORT)" "$(HOST)"

# The page's tests in headless Chromium, driven by the npm packages pinned in tests/web/; the
# simulated program's screen dump and the program's own --export are their references.
web-test: web
	@cmake --preset default -DQUENTARO_TESTS=ON >/dev/null
	@cmake --build --preset default --target screen_dump quentaro -j $(JOBS) >/dev/null
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null
	cd tests/web && node --test --test-concurrency=1

# The figures, and the pictures of the page on a phone in docs/.
web-bench: web
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null
	@node bench/web_bench.mjs
	@node bench/web_first_screen.mjs
	@node bench/web_screenshots.mjs docs

clean:
	rm -rf build build-asan build-tsan build-deb build-fuzz build-web tests/web/node_modules
