# The two commands of the README: `make run` and `make test`; `make web` and `make web-serve`
# build and serve the same program as a web page.
.PHONY: all deps build run test bench clean web web-serve web-test web-bench

JOBS ?= $(shell nproc)

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

run: build
	@./build/quentaro

test:
	@scripts/install-deps.sh test
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	@$(MAKE) --no-print-directory web-test

# The page in build-web/site/: Emscripten's tools need NODE_PATH to find their modules.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web:
	@scripts/install-deps.sh web
	@$(WEB_ENV) emcmake cmake --preset web >/dev/null
	@$(WEB_ENV) cmake --build --preset web -j $(JOBS)

web-serve: web
	@echo "quentaro in the browser: http://127.0.0.1:8000/ (Ctrl+C stops the server)"
	@python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site

# The page's tests in headless Chromium, driven by the npm packages pinned in tests/web/; the
# simulated program's screen dump is their reference.
web-test: web
	@cmake --preset default >/dev/null
	@cmake --build --preset default --target screen_dump -j $(JOBS) >/dev/null
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null
	cd tests/web && node --test --test-concurrency=1

web-bench: web
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null
	@node bench/web_bench.mjs

bench: build
	@for b in build/bench/*_bench; do echo "== $$b"; $$b; done
	@echo "== the page (make web-bench)"
	@$(MAKE) --no-print-directory web-bench

clean:
	rm -rf build build-asan build-web tests/web/node_modules
