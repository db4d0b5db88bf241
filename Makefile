# The two commands a newcomer needs: `make run` and `make test`.
PRESET ?= default

.PHONY: setup configure build test run clean format

setup:
	@./scripts/bootstrap

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

test: build
	@ctest --preset $(PRESET)

run: build
	@./scripts/run

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build build-asan
