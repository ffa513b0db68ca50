# The two set-up commands: `make play` builds and starts the game, `make test` builds and runs every test.
# Both install what the machine is missing first (Debian packages, through apt-get).
PRESET ?= release
TEST_PRESET ?= dev
ARGS ?=
# One test at a time per core: the presets' fixed job count would starve each test on a small machine
# and run its clock into the time-out.
TEST_JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# `make fuzz` runs every fuzz target this long (seconds), each on a copy of its seed corpus.
FUZZ_SECONDS ?= 300
# Extra libFuzzer flags; CI fixes the seed so that what it finds comes back on a rerun.
FUZZ_FLAGS ?=
FUZZ_TARGETS = $(basename $(notdir $(wildcard fuzz/*.cpp)))

.PHONY: play test deps build clean fuzz fuzz-ci fuzz-crashes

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
	  xvfb-run -a -s '-screen 0 1280x720x24' ctest --preset $(TEST_PRESET) -j $(TEST_JOBS); \
	else ctest --preset $(TEST_PRESET) -j $(TEST_JOBS); fi

# Fails when any target finds a crash; the input is kept in build/fuzz/findings/<target>/ (commit it under
# fuzz/crashes/<target>/ until the fix lands). The corpus grows in build/fuzz/work/, not in fuzz/corpus/.
# The targets run side by side, one per core (FUZZ_JOBS to choose); only they are built, not the game.
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	./scripts/fuzz.sh $(FUZZ_SECONDS) $(FUZZ_FLAGS)

# The short run for CI.
fuzz-ci:
	$(MAKE) fuzz FUZZ_SECONDS=30 FUZZ_FLAGS=-seed=1

# Replays the kept crash inputs (fuzz/crashes/<target>/): fails while any of them still crashes its target.
fuzz-crashes: deps
	cmake --preset fuzz
	cmake --build --preset fuzz --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@failed=""; for t in $(FUZZ_TARGETS); do for f in $$(ls fuzz/crashes/$$t/* 2>/dev/null); do \
	  if ./build/fuzz/fuzz/fuzz_$$t -timeout=10 -rss_limit_mb=2048 $$f >/dev/null 2>&1; then echo "fixed:   $$f"; \
	  else echo "crashes: $$f"; failed=1; fi; \
	done; done; [ -z "$$failed" ]

clean:
	rm -rf build
