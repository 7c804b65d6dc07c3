# Two commands do all the set-up on a fresh machine:
#   make run    install what building and playing need, build, start the game
#   make test   install that and the test tools, build, run every test (plain and sanitized)
#   make deb    build the Debian package (kakera_<version>_<arch>.deb in the build folder)
#   make test-releases   the plain suite on Debian 13 and unstable, each in a root of its own
#                        (RELEASES="debian13" for one); part of make test
BUILD      ?= build
SAN_BUILD  ?= build-san
FUZZ_BUILD ?= build-fuzz
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
# What other releases' roots, the web libraries and compiler results are kept in between runs.
KAKERA_CACHE ?= $(HOME)/.cache/kakera
export KAKERA_CACHE
RELEASES ?= debian13 unstable
# The test builds treat warnings as errors and keep compiler results (ccache, installed by
# the test set-up) in the cache, keyed by content, so a fresh clone builds fast.
TEST_CMAKE_FLAGS = -DKAKERA_WERROR=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_DIR ?= $(KAKERA_CACHE)/ccache
export CCACHE_BASEDIR ?= $(CURDIR)

.PHONY: all setup setup-test build run test test-plain test-san test-releases fuzz assets contact-sheet bench soak install deb clean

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

# Configured with the test flags before anything is built, so the game is compiled once
# (through the compiler cache) and the test tools a play-only set-up left out are found.
test-plain: setup-test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
		$(CMAKE_FLAGS) $(TEST_CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(SAN_BUILD)/build.ninja:
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAKERA_SANITIZE=ON -DKAKERA_BENCH=OFF \
		$(TEST_CMAKE_FLAGS) $(CMAKE_FLAGS)

# Leak detection is on for every sanitized test but these four. They start SDL's
# renderer, which loads the system's OpenGL/EGL drivers and unloads them again at
# SDL_Quit: what the drivers allocated then looks leaked (with the drivers kept
# loaded through LD_PRELOAD nothing leaks), and once a library is unloaded no
# suppression entry can name it. Our own leaks are caught by the other tests.
SAN_NO_LEAK_TESTS = ^(AssetDecoding\.EveryPictureDecodesToItsFileSize|AssetDecoding\.EverySoundDecodes|SdlKitWindow\.ClosingTheWindowEndsThePump|SdlKitWindow\.NoDisplayMeansKitInitFails)$$

test-san: setup-test $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) -E '^e2e_|$(SAN_NO_LEAK_TESTS)'
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) -R '$(SAN_NO_LEAK_TESTS)'

# The other releases' roots are made (when missing) in the background from the start:
# mostly downloading and unpacking, which the builds beside it hardly feel.
test: setup-test
	@mkdir -p $(BUILD)
	@echo "make test: making any missing release roots in the background ($(BUILD)/release-roots.log)"
	@bash scripts/releases.sh --roots $(RELEASES) >$(BUILD)/release-roots.log 2>&1 &
	$(MAKE) test-plain test-san fuzz test-web
	$(MAKE) test-releases

test-releases: setup-test
	bash scripts/releases.sh $(RELEASES)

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
# built once into the cache and kept there, keyed by the script that builds it.
WEB_BUILD ?= build-web
WEB_LIBS ?= $(KAKERA_CACHE)/web-libs-$(shell sha256sum scripts/web/build-libs.sh | cut -c1-12)
.PHONY: web test-web bench-web
web:
	@bash scripts/web/setup.sh
	JOBS=$(JOBS) nice -n 10 bash scripts/web/build-libs.sh $(WEB_LIBS)
	JOBS=$(JOBS) WEB_LIBS=$(WEB_LIBS) bash scripts/web/build-game.sh $(WEB_BUILD)

test-web: web
	python3 tests/web/browser_test.py $(WEB_BUILD)/site --bench $(WEB_BUILD)/bench-site

# The crowded boss frame in headless Chromium (software WebGL), 600 frames of the kit
# interleaved with 600 of the plain replay: one line. The build's output goes to
# $(WEB_BUILD)/bench-web-build.log, the frame times to $(WEB_BUILD)/bench-web.json.
# WEB_RENDERER=software times SDL's software renderer instead of WebGL.
WEB_RENDERER ?= accelerated
bench-web:
	@mkdir -p $(WEB_BUILD)
	@$(MAKE) --no-print-directory web WEB_BUILD=$(WEB_BUILD) WEB_LIBS=$(WEB_LIBS) >$(WEB_BUILD)/bench-web-build.log 2>&1 \
		|| { tail -n 40 $(WEB_BUILD)/bench-web-build.log; exit 1; }
	@python3 scripts/web/bench_web.py $(WEB_BUILD)/bench-site --renderer $(WEB_RENDERER) --json $(WEB_BUILD)/bench-web.json

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
