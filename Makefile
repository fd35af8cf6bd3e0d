# The two commands of the README: `make run` and `make test`.
.PHONY: all deps build run test bench format lint clean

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

bench: build
	@for b in build/bench/*_bench; do echo "== $$b"; $$b; done

# The house style of .clang-format, applied to the tree in place.
format:
	@scripts/install-deps.sh format
	@find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format -i

# clang-tidy with the checks of .clang-tidy; fails on any finding.
lint:
	@scripts/install-deps.sh lint
	@scripts/lint.sh $(JOBS)

clean:
	rm -rf build build-asan
