# The two set-up commands: `make play` builds and starts the game, `make test` builds and runs every test.
# Both install what the machine is missing first (Debian packages, through apt-get).
PRESET ?= release
TEST_PRESET ?= dev
ARGS ?=

.PHONY: play test deps build clean

deps:
	@./scripts/install-deps.sh

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

play: build
	./build/$(PRESET)/downtown $(ARGS)

test: deps
	cmake --preset $(TEST_PRESET)
	cmake --build --preset $(TEST_PRESET)
	ctest --preset $(TEST_PRESET)

clean:
	rm -rf build
