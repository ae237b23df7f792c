# KORVANTO Vude — build, run and test.
#   make build   everything (programs at build/vude and build/vude-eval)
#   make run     build, then start the app
#   make test    build, then every test layer
#   make win     the Windows program at build-win/KORVANTO Vude.exe (cross-built)
BUILD   := build
WASM    := $(BUILD)/wasm
WIN     := build-win
JOBS    ?= $(shell nproc)
export NODE_PATH := /usr/share/nodejs

.PHONY: all deps build wasm native run test test-core test-node test-e2e bench clean win test-win

all: build

$(BUILD)/.deps: scripts/deps.sh scripts/debian-packages.txt package-lock.json
	./scripts/deps.sh
	@mkdir -p $(BUILD) && touch $@

deps: $(BUILD)/.deps

wasm: deps
	@[ -f $(WASM)/build.ninja ] || emcmake cmake -S . -B $(WASM) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(WASM) -j $(JOBS)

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
	$(BUILD)/vude

test: build test-core test-node test-e2e test-win

test-core:
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-node:
	BUILD=$(BUILD) node --test --test-concurrency=$(JOBS) tests/node/

test-e2e:
	BUILD=$(BUILD) node --test --test-concurrency=4 tests/e2e/

# The Windows program and its tests under wine (a prefix per test file).
test-win: win
	WIN_BUILD=$(WIN) BUILD=$(BUILD) node --test --test-concurrency=4 tests/win/

bench: build
	$(BUILD)/core/core_bench

clean:
	rm -rf $(BUILD) $(WIN)
