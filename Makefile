# The two commands a newcomer needs:
#   make run    install what is missing, build, start the station
#   make test   install what is missing, build, run every test
# `make test SANITIZE=1` builds with AddressSanitizer and
# UndefinedBehaviorSanitizer in its own build folder.

SANITIZE ?= 0
JOBS ?= $(shell nproc)

ifeq ($(SANITIZE),1)
BUILD ?= build-asan
CMAKE_FLAGS += -DORKA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# Build-time tools run sanitized too; Qt's own allocations kept for the
# process lifetime would otherwise fail them as leaks.
export ASAN_OPTIONS := detect_leaks=0
else
BUILD ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif

.PHONY: all bootstrap configure build test run bench clean format

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	scripts/run-tests $(BUILD)

run: build
	scripts/run-station $(BUILD)

bench: build
	scripts/run-benchmarks $(BUILD)

format:
	find script slideshow editor revar vidora vlc station tests bench tools \
	    \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 -r clang-format -i

clean:
	rm -rf build build-asan
