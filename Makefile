# KORVANTO Vude — build, run and test.
#   make build   everything (programs at build/vude and build/vude-eval)
#   make run     build, then start the app
#   make test    build, then every test layer
#   make series-pictures   redraw web/img/<series>.webp from the 3D models (commit the result)
BUILD   := build
WASM    := $(BUILD)/wasm
JOBS    ?= $(shell nproc)
export NODE_PATH := /usr/share/nodejs

.PHONY: all deps build wasm native run test test-core test-node test-e2e bench clean series-pictures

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

run: build
	$(BUILD)/vude

test: build test-core test-node test-e2e

test-core:
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-node:
	BUILD=$(BUILD) node --test --test-concurrency=$(JOBS) tests/node/

test-e2e:
	BUILD=$(BUILD) node --test --test-concurrency=4 tests/e2e/

series-pictures: build
	BUILD=$(BUILD) node scripts/draw-series-pictures.mjs

bench: build
	$(BUILD)/core/core_bench

clean:
	rm -rf $(BUILD)
