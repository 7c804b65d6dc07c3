# Two commands do all the set-up on a fresh machine:
#   make run    install what building and playing need, build, start the game
#   make test   install that and the test tools, build, run every test (plain and sanitized)
#   make deb    build the Debian package (kakera_<version>_<arch>.deb in the build folder)
BUILD      ?= build
SAN_BUILD  ?= build-san
FUZZ_BUILD ?= build-fuzz
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: all setup setup-test build run test test-plain test-san fuzz assets contact-sheet bench soak install deb clean

all: build

setup:
	@bash scripts/setup.sh

setup-test:
	@bash scripts/setup.sh --test

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/kakera

test-plain: setup-test build
	cmake $(BUILD)  # looks again for the test tools a play-only set-up left out
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(SAN_BUILD)/build.ninja:
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAKERA_SANITIZE=ON -DKAKERA_BENCH=OFF $(CMAKE_FLAGS)

test-san: setup-test $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) -E '^e2e_'

test: test-plain test-san fuzz test-web

fuzz: setup-test
	bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

assets:
	bash art/generate.sh

contact-sheet:
	bash art/contact_sheet.sh

bench: setup-test build
	cmake $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	bash scripts/bench.sh $(BUILD)

soak: setup-test
	bash scripts/soak.sh

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

deb: build
	cd $(BUILD) && cpack -G DEB
	@if command -v lintian >/dev/null; then lintian --fail-on error $(BUILD)/kakera_*.deb; fi

# The game in a web browser: the page in $(WEB_BUILD)/site, the SDL family for WebAssembly
# built once into $(WEB_BUILD)/libs and kept there.
WEB_BUILD ?= build-web
.PHONY: web test-web
web:
	@bash scripts/web/setup.sh
	JOBS=$(JOBS) nice -n 10 bash scripts/web/build-libs.sh $(WEB_BUILD)/libs
	JOBS=$(JOBS) bash scripts/web/build-game.sh $(WEB_BUILD)

test-web: web
	python3 tests/web/browser_test.py $(WEB_BUILD)/site

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
