# Entry points: `make run` builds the release programs and converts the sample drawing;
# `make test` builds with AddressSanitizer and UBSan and runs every unit test and every fuzz
# target over its committed seeds and regressions (a fixed, repeatable gate);
# `make fuzz-smoke` explores with libFuzzer (clang build, FUZZ_SECONDS per target); it is not
# part of `make test`.

JOBS        ?= $(shell nproc)
GENERATOR   := -G Ninja
RELEASE_DIR := build/release
ASAN_DIR    := build/asan
FUZZ_DIR    := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: run test deps release asan fuzz fuzz-smoke screenshots clean

deps:
	@scripts/install-deps.sh

release: deps
	cmake -S . -B $(RELEASE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DMIREVAL_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: release
	scripts/run-demo.sh $(RELEASE_DIR)/bin

asan: deps
	cmake -S . -B $(ASAN_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVAL_SANITIZE=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMIREVAL_FUZZ=ON -DMIREVAL_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz-smoke: fuzz
	scripts/fuzz-smoke.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# The fuzz replays (label fuzz-replay) set their own sanitizer options.
test: asan
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# Pictures of the dialogs for review (offscreen), built in the program's order: build/screens/
# main-empty.png, main-list.png, main-running.png, main-done.png, end-box.png (the box at
# that run's end), row-details.png (a converted row's details), main-stopping.png,
# main-stopped.png, about.png, options-1.png to options-5.png and colour-popup.png in the flat
# look, main-plain.png and options-plain-1.png to options-plain-5.png in the plain look of
# Chinese-language systems, and main-scale2.png at scale factor 2 on a 1600 x 1000 screen.
screenshots: deps
	cmake -S . -B $(ASAN_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVAL_SANITIZE=ON
	cmake --build $(ASAN_DIR) -j $(JOBS) --target mireval_screens init_data
	QT_QPA_PLATFORM=offscreen MIREVAL_DATA_DIR=$(ASAN_DIR)/bin $(ASAN_DIR)/bin/mireval_screens build/screens

clean:
	rm -rf build
