# The two commands a newcomer needs: `make run` and `make test`.
PRESET ?= default

.PHONY: setup configure build test bench run docs clean format

# The base packages; a sanitizer or fuzzing preset needs the reliability list
# too.
setup:
	@./scripts/bootstrap $(if $(filter default,$(PRESET)),,reliability)

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

# The suite's install tests need the install list.
test: build
	@./scripts/bootstrap install
	@ctest --preset $(PRESET)

# Every benchmark under bench/, one table of figures against the anchors.
bench: build
	@./scripts/bootstrap bench
	@./bench/run $(BENCH_ARGS)

# The API documentation of the run time, in build/docs/html.
docs: configure
	@cmake --build --preset $(PRESET) --target docs

# Only what the player needs (the run time, the control module, the
# components, the player, its page and sample songs): no test or benchmark.
# `make run ARGS=song.wav` hands the player its command line.
run: configure
	@cmake --build --preset $(PRESET) --target player
	@./scripts/run $(ARGS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build build-asan
