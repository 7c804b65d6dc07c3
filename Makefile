# Two commands do all the set-up on a fresh machine:
#   make run    install what is missing, build, start the game
#   make test   install what is missing, build, run every test (plain and sanitized)
BUILD      ?= build
SAN_BUILD  ?= build-san
FUZZ_BUILD ?= build-fuzz
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: all setup build run test test-plain test-san fuzz assets contact-sheet bench soak install clean

all: build

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/kakera

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(SAN_BUILD)/build.ninja:
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAKERA_SANITIZE=ON -DKAKERA_BENCH=OFF $(CMAKE_FLAGS)

# Leak detection is on for every sanitized test but these four. They start SDL's
# renderer, which loads the system's OpenGL/EGL drivers and unloads them again at
# SDL_Quit: what the drivers allocated then looks leaked (with the drivers kept
# loaded through LD_PRELOAD nothing leaks), and once a library is unloaded no
# suppression entry can name it. Our own leaks are caught by the other tests.
SAN_NO_LEAK_TESTS = ^(AssetDecoding\.EveryPictureDecodesToItsFileSize|AssetDecoding\.EverySoundDecodes|SdlKitWindow\.ClosingTheWindowEndsThePump|SdlKitWindow\.NoDisplayMeansKitInitFails)$$

test-san: setup $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) -E '^e2e_|$(SAN_NO_LEAK_TESTS)'
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) -R '$(SAN_NO_LEAK_TESTS)'

test: test-plain test-san fuzz

fuzz: setup
	bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

assets:
	bash art/generate.sh

contact-sheet:
	bash art/contact_sheet.sh

bench: build
	bash scripts/bench.sh $(BUILD)

soak: setup
	bash scripts/soak.sh

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
