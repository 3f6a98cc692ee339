# make play: set up, build and start the game.  make test: set up, build and run every test.
JOBS ?= $(shell nproc)
.PHONY: play test build deps bench sanitize tsan clean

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
	$(MAKE) sanitize tsan

sanitize: deps
	[ -f build-sanitize/build.ninja ] || cmake --preset sanitize
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

tsan: deps
	[ -f build-tsan/build.ninja ] || cmake --preset tsan
	cmake --build build-tsan -j $(JOBS) --target test_sdk test_game test_engine
	cd build-tsan && ctest --output-on-failure -R 'Threads' -j $(JOBS)

# A long random-play run: make soak SECONDS=3600 SEED=7 (a failing run leaves soak-SEED.scn).
.PHONY: soak
soak: build
	build/bin/rallybus_soak --seed $(or $(SEED),1) --seconds $(or $(SECONDS),1800) \
		--replay-out soak-$(or $(SEED),1).scn

bench: build
	for b in build/bin/bench_*; do $$b; done

clean:
	rm -rf build build-sanitize build-tsan
