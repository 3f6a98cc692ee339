# make play: set up, build and start the game.  make test: set up, build and run every test.
JOBS ?= $(shell nproc)
.PHONY: play test build deps bench sanitize tsan clean fuzz-promo-smoke fuzz-promo promo-demo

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
	$(MAKE) fuzz-promo-smoke

sanitize: deps
	[ -f build-sanitize/build.ninja ] || cmake --preset sanitize
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

tsan: deps
	[ -f build-tsan/build.ninja ] || cmake --preset tsan
	cmake --build build-tsan -j $(JOBS) --target test_sdk test_game test_engine
	cd build-tsan && ctest --output-on-failure -R 'Threads' -j $(JOBS)

bench: build
	for b in build/bin/bench_*; do $$b; done

# The promotion feed fuzzer (clang's libFuzzer): ~10 s in make test, longer by hand.
FUZZ_PROMO := build-fuzz-promo/promo_feed_fuzz
$(FUZZ_PROMO): tests/fuzz/PromoFeedFuzz.cpp src/game/promo/CPFeedFilter.cpp src/engine/XmlDocument.cpp | deps
	mkdir -p build-fuzz-promo
	clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -Isrc $^ \
		$$(pkg-config --cflags --libs pugixml) -o $@
fuzz-promo-smoke: $(FUZZ_PROMO)
	rm -rf build-fuzz-promo/corpus && cp -r tests/fuzz/promo-feed-seeds build-fuzz-promo/corpus
	$(FUZZ_PROMO) -max_total_time=10 -max_len=65536 build-fuzz-promo/corpus
fuzz-promo: $(FUZZ_PROMO)
	mkdir -p build-fuzz-promo/corpus && cp -n tests/fuzz/promo-feed-seeds/* build-fuzz-promo/corpus/
	$(FUZZ_PROMO) -max_total_time=$${SECONDS_TO_RUN:-600} -max_len=1048576 -jobs=$${FUZZ_JOBS:-4} build-fuzz-promo/corpus

# The game against the local promotion server and its sample feed.
promo-demo: build
	build/bin/promo-server --port 8765 & server=$$!; \
	trap "kill $$server" EXIT; build/bin/rallybus --promo-server http://127.0.0.1:8765

clean:
	rm -rf build build-sanitize build-tsan build-fuzz-promo
