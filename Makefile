# The two commands a newcomer needs:
#   make run    install what is missing, build, start the station
#   make test   install what is missing, build, run every test
# `make test SANITIZE=1` builds with AddressSanitizer and
# UndefinedBehaviorSanitizer in its own build folder.
#
# `make fuzz` builds the fuzz targets with clang and libFuzzer in build-fuzz
# and runs each for FUZZ_SECONDS (60).
#
# `make test` (and so CI) fails on a compiler warning and on a source file
# that clang-format would change (`make format` fixes the latter).
# WERROR=0 lets a work-in-progress build through.

SANITIZE ?= 0
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz

ifeq ($(SANITIZE),1)
BUILD ?= build-asan
CMAKE_FLAGS += -DORKA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# The sanitizers make the compiler warn about code it cannot see through;
# the plain build is the one that guards against warnings.
WERROR ?= 0
# Build-time tools run sanitized too; Qt's own allocations kept for the
# process lifetime would otherwise fail them as leaks.
export ASAN_OPTIONS := detect_leaks=0
else
BUILD ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
WERROR ?= 1
CMAKE_FLAGS += -DORKA_WERROR=$(if $(filter 1,$(WERROR)),ON,OFF)

# The project's own C and C++ sources, the ones clang-format keeps in shape.
FORMAT_DIRS := script slideshow editor revar vidora vlc station tests bench tools fuzz
FORMAT_FILES = $(shell find $(FORMAT_DIRS) \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)

.PHONY: all bootstrap configure build test run bench fuzz clean format format-check

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: format-check build
	scripts/run-tests $(BUILD)

run: build
	scripts/run-station $(BUILD)

bench: build
	scripts/run-benchmarks $(BUILD)

# Its own build folder and compiler: the ordinary build and tests never need clang.
fuzz:
	@scripts/bootstrap fuzz
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

format: bootstrap
	@clang-format -i $(FORMAT_FILES)

format-check: bootstrap
	@echo "format-check: $(words $(FORMAT_FILES)) files"
	@clang-format --dry-run -Werror $(FORMAT_FILES)

clean:
	rm -rf build build-asan build-fuzz
