# The two everyday commands: `make run` and `make test`.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build run test bench screenshots clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVANT_TESTS=OFF
	cmake --build build -j$(JOBS)

# Starts the desktop program; without a display it says so and names vantc.
run: build
	./build/Vantrel $(ARGS)

# A new test folder is built by Ninja (less overhead per target than make's recursion over
# two hundred targets); a folder made earlier keeps the generator it was made with.
TEST_GENERATOR = $(if $(wildcard build-test/CMakeCache.txt),,-G Ninja)

test: deps
	cmake -S . -B build-test $(TEST_GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVANT_SANITIZE=ON -DVANT_TESTS=ON
	cmake --build build-test -j$(JOBS)
	cd build-test && ctest --output-on-failure -j$(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVANT_TESTS=OFF -DVANT_BENCH=ON
	cmake --build build-bench -j$(JOBS)
	bash bench/run-all.sh build-bench

# Pictures of the desktop program's windows (light/dark, scale 1/2) in build/screenshots/.
screenshots: build
	bash scripts/screenshots.sh build

clean:
	rm -rf build build-test build-bench
