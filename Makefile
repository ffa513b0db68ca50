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

# Without a display (CI, a remote shell) the tests run under a virtual one, so the window tests run too.
test: deps
	cmake --preset $(TEST_PRESET)
	cmake --build --preset $(TEST_PRESET)
	@if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
	  xvfb-run -a -s '-screen 0 1280x720x24' ctest --preset $(TEST_PRESET); \
	else ctest --preset $(TEST_PRESET); fi

clean:
	rm -rf build
