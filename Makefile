# KORVANTO Vude — build, run and test.
#   make build   everything (programs at build/vude and build/vude-eval)
#   make run     build, then start the app
#   make test    build, then every test layer
#   make series-pictures   redraw web/img/<series>.webp from the 3D models (commit the result)
#   make win     the Windows program at build-win/KORVANTO Vude.exe (cross-built)
BUILD   := build
WASM    := $(BUILD)/wasm
WIN     := build-win
JOBS    ?= $(shell nproc)
# Debian's emscripten runs its JavaScript optimizer with the system's Node.js,
# which finds Debian's acorn only through this folder: set for em++ alone.
EM_ENV  := NODE_PATH=/usr/share/nodejs

.PHONY: all deps build wasm native run test test-core test-node test-e2e bench mutate assets fuzz series-pictures win test-win clean

all: build

$(BUILD)/.deps: scripts/deps.sh scripts/debian-packages.txt package-lock.json
	./scripts/deps.sh
	@mkdir -p $(BUILD) && touch $@

deps: $(BUILD)/.deps

wasm: deps
	@[ -f $(WASM)/build.ninja ] || $(EM_ENV) emcmake cmake -S . -B $(WASM) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	$(EM_ENV) cmake --build $(WASM) -j $(JOBS)

native: deps wasm
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

build: native

# The page's WebAssembly core comes from the Linux build; the rest is built
# for Windows.
win: deps wasm
	@[ -f $(WIN)/build.ninja ] || cmake -S . -B $(WIN) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/MingwW64.cmake -DVUDE_WASM_DIR=$(CURDIR)/$(WASM) >/dev/null
	cmake --build $(WIN) -j $(JOBS)

run: build
	$(BUILD)/vude --no-install

test: build test-core test-node test-e2e test-win

test-core:
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-node:
	BUILD=$(BUILD) node --test --test-concurrency=$(JOBS) tests/node/

test-e2e:
	BUILD=$(BUILD) node --test --test-concurrency=4 tests/e2e/

series-pictures: build
	BUILD=$(BUILD) node scripts/draw-series-pictures.mjs

# The Windows program and its tests under wine (a prefix per test file).
test-win: win
	WIN_BUILD=$(WIN) BUILD=$(BUILD) node --test --test-concurrency=4 tests/win/

bench: build
	$(BUILD)/core/core_bench

# Deliberate faults, one at a time, against the tests that must catch them.
mutate: deps
	node scripts/mutate.mjs

# The narration (web/voice.json, web/voice.mp3) and the music (web/bgm.mp3),
# made afresh from scripts/assets; the output is committed.
assets:
	python3 scripts/assets/make_voice.py web
	python3 scripts/assets/make_bgm.py web

# Fuzzing with libFuzzer under address and undefined-behaviour sanitizers:
# each target runs FUZZ_SECONDS over its seeds (new finds are kept in
# build/fuzz/corpus, crash cases in build/fuzz/crashes; a fixed crash case
# belongs in tests/fuzz/<target>/crashes, which `make test` replays).
FUZZ         := $(BUILD)/fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := core_call_fuzz host_request_fuzz
fuzz: deps
	@[ -f $(FUZZ)/build.ninja ] || CXX=clang++-14 cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUDE_FUZZ=ON >/dev/null
	cmake --build $(FUZZ) -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ)/corpus/$$t $(FUZZ)/crashes/$$t; \
	  $(FUZZ)/tests/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -max_len=16384 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ)/crashes/$$t/ \
	    $(FUZZ)/corpus/$$t tests/fuzz/$$t/seeds tests/fuzz/$$t/crashes || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(WIN)
