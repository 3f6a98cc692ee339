# make play: set up, build and start the game.  make test: set up, build and run every test.
JOBS ?= $(shell nproc)
# make fuzz SECONDS=600: run each fuzz target (data files, promotion feed) by hand for SECONDS
# (default 600); make test runs them for a few seconds each.
# make install PREFIX=/usr [DESTDIR=/tmp/stage]: the game, its data, desktop entry, icon and
# AppStream file under PREFIX (inside DESTDIR when given).
PREFIX ?= /usr/local
.PHONY: play test build deps bench sanitize tsan fuzz fuzz-build fuzz-smoke soak promo-demo clean install format docs

deps:
	@scripts/install-deps.sh

build/build.ninja: | deps
	cmake --preset default

build: deps build/build.ninja
	cmake --build build -j $(JOBS)

play: build
	scripts/play.sh

test: build
	cd build && ctest --output-on-failure -j $(JOBS)
	$(MAKE) sanitize tsan fuzz-smoke

sanitize: deps
	[ -f build-sanitize/build.ninja ] || cmake --preset sanitize
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

tsan: deps
	[ -f build-tsan/build.ninja ] || cmake --preset tsan
	cmake --build build-tsan -j $(JOBS) --target test_sdk test_game test_engine
	cd build-tsan && TSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/tsan.supp ctest --output-on-failure -R 'Threads' -j $(JOBS)

fuzz-build: deps
	[ -f build-fuzz/build.ninja ] || cmake --preset fuzz
	cmake --build build-fuzz -j $(JOBS)

fuzz: fuzz-build
	scripts/fuzz.sh $(or $(SECONDS),600)
	scripts/fuzz-promo.sh $(or $(SECONDS),600)

fuzz-smoke: fuzz-build
	scripts/fuzz.sh 20
	scripts/fuzz-promo.sh 10

# A long random-play run: make soak SECONDS=3600 SEED=7 (a failing run leaves soak-SEED.scn).
soak: build
	build/bin/rallybus_soak --seed $(or $(SEED),1) --seconds $(or $(SECONDS),1800) \
		--replay-out soak-$(or $(SEED),1).scn

install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

bench: build
	for b in build/bin/bench_*; do $$b; done

# The game against the local promotion server and its sample feed.
promo-demo: build
	build/bin/promo-server --port 8765 & server=$$!; \
	trap "kill $$server" EXIT; build/bin/rallybus --promo-server http://127.0.0.1:8765

# Formats every C++ file of the tree with the pinned clang-format (make test fails on drift).
format: deps
	scripts/check-format.sh --fix

clean:
	rm -rf build build-sanitize build-tsan build-fuzz

# The screens' object list in docs/scenarios.md, made again from the screen tables.
docs: build
	build/bin/screen-objects --update docs/scenarios.md
