# Set-up, build and test in one place. Every target installs what is
# missing first, so a fresh Debian machine needs nothing else.

BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-sanitize
TSAN_DIR       ?= build-tsan
BENCH_DIR      ?= build-bench
FUZZ_DIR       ?= build-fuzz
JOBS           ?= $(shell nproc)
CMAKE_FLAGS    ?=

DEB_PACKAGES := cmake ninja-build g++ make python3 \
                libgtest-dev libgmock-dev libbenchmark-dev \
                zlib1g-dev liblzo2-dev nettle-dev libncurses-dev \
                clang libclang-rt-dev qstat python3-cryptography

# Only the benchmarks use these: the allocators set beside the chunk pools,
# the interpreter the console script is compared with and the graph library
# the path searches are compared with; strace, which the longest-frame
# script reads the main thread's ticks with.
BENCH_PACKAGES := libjemalloc2 libmimalloc2.0 lua5.4 libboost-graph-dev strace

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# The servers the tools and tests start for themselves (the map builder of
# make run and make run-folder, every test, the benchmarks' set-up) listen
# on 127.0.0.1 at ports they draw from PORTS_FROM up to the range the
# system hands out for port 0, or up to 65412 when fewer than 1,000 ports
# lie below that range (tests/support/reserved_ports.py; a benchmark run by
# hand reads GAMEHOST_PORTS_FROM).
PORTS_FROM ?= $(or $(GAMEHOST_PORTS_FROM),10000)
ifneq ($(shell case "$(PORTS_FROM)" in ('' | *[!0-9]*) ;; (*) [ "$(PORTS_FROM)" -ge 1024 ] && [ "$(PORTS_FROM)" -le 65000 ] && echo ok ;; esac),ok)
$(error PORTS_FROM=$(PORTS_FROM) is not a port from 1024 to 65000)
endif
export GAMEHOST_PORTS_FROM := $(PORTS_FROM)

.PHONY: all deps build test test-shuffled test-sanitize test-thread-sanitize bench fuzz fuzz-regress clean run run-folder \
        run-programs soak

all: build

# Another install may hold the package manager's locks (a second make on a
# fresh machine, the system's own upgrades): make deps waits for them up to
# APT_LOCK_WAIT seconds (tools/install_packages.sh).
APT_LOCK_WAIT ?= 600

deps:
	@SUDO="$(SUDO)" sh tools/install_packages.sh "$(APT_LOCK_WAIT)" $(DEB_PACKAGES) $(EXTRA_PACKAGES)

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Each test program whole, in one process, shuffled with five seeds: a test
# that passes only in a process of its own leaks state into the next one.
test-shuffled: build
	JOBS=$(JOBS) bash tests/run_whole_shuffled.sh $(BUILD_DIR)

$(SANITIZE_DIR)/build.ninja:
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DGAMEHOST_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)

test-sanitize: deps $(SANITIZE_DIR)/build.ninja
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The transport's tests, whose receive thread shares the server with the main
# thread, under ThreadSanitizer (every allocation on the C heap).
$(TSAN_DIR)/build.ninja:
	cmake -S . -B $(TSAN_DIR) -G Ninja -DGAMEHOST_TSAN=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)

test-thread-sanitize: deps $(TSAN_DIR)/build.ninja
	cmake --build $(TSAN_DIR) -j $(JOBS) --target transport_tests transport_host
	cd $(TSAN_DIR) && export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  GAMEHOST_SOURCE_DIR=$(CURDIR) && net/transport/transport_tests && \
	  ctest --output-on-failure -R '^transport_(blackbox|flood|stall)$$'

$(BENCH_DIR)/build.ninja:
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAMEHOST_BUILD_BENCH=ON -DGAMEHOST_BUILD_TESTS=OFF $(CMAKE_FLAGS)

bench: EXTRA_PACKAGES = $(BENCH_PACKAGES)
bench: deps $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@echo "Benchmarks are in $(BENCH_DIR)/bench/"

$(FUZZ_DIR)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DGAMEHOST_BUILD_FUZZ=ON -DGAMEHOST_BUILD_TESTS=OFF $(CMAKE_FLAGS)

fuzz: deps $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# Every fuzz target over its seed corpus, as a regression test.
fuzz-regress: fuzz
	fuzz/run-regressions.sh $(FUZZ_DIR)

# The soak (tests/soak/soak.py): the server on the demo mod for
# $(SOAK_MINUTES) minutes with $(SOAK_CLIENTS) clients joining and leaving,
# junk datagrams, server-browser queries and a remote administrator.
# SOAK_FLAGS passes further options, see tests/soak/soak.py --help: for
# instance SOAK_FLAGS='--players=12 --loss=0.1' lets 12 of the clients play
# (spawn, walk, fire) while the server drops a tenth of what it sends.
SOAK_MINUTES ?= 10
SOAK_CLIENTS ?= 24
SOAK_FLAGS   ?=

soak: build
	python3 tests/soak/soak.py --gamehost $(BUILD_DIR)/program/gamehost \
	  --minutes $(SOAK_MINUTES) --clients $(SOAK_CLIENTS) $(SOAK_FLAGS)

# Runs the server on the demo mod in the working folder $(RUN_DIR), laid
# out by mods/run_demo.sh: every run refreshes the copy there from the
# repository's mods/demo/ but keeps the run folder's settings, logs and
# path-finding maps, and packs the content before every start. While a
# server runs in $(RUN_DIR) the folder is left alone and the start is
# refused. Ctrl-C stops the server. ARGS goes to the server's command line
# (make run ARGS='+statusMonitor 1'). Only the two programs it runs are
# built; make test builds everything.
# run-folder does the same but starts no server: the folder a service
# manager runs the server in (tools/gamehost.service). Run by a user who
# cannot write the build folder (the service's), it builds nothing and
# prepares the folder for the programs built there.
RUN_DIR ?= $(BUILD_DIR)/run
ARGS    ?=

run-programs: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS) --target gamehost demo_path_maps

run: run-programs
	mods/run_demo.sh $(BUILD_DIR)/program/gamehost $(BUILD_DIR)/program/demo_path_maps $(RUN_DIR) $(ARGS)

run-folder: deps $(BUILD_DIR)/build.ninja
	@if [ -w "$(BUILD_DIR)" ] && { [ ! -e "$(BUILD_DIR)/.ninja_log" ] || [ -w "$(BUILD_DIR)/.ninja_log" ]; }; then \
	  echo "cmake --build $(BUILD_DIR) -j $(JOBS) --target gamehost demo_path_maps"; \
	  cmake --build $(BUILD_DIR) -j $(JOBS) --target gamehost demo_path_maps; \
	else \
	  for program in $(BUILD_DIR)/program/gamehost $(BUILD_DIR)/program/demo_path_maps; do \
	    [ -f "$$program" ] && [ -x "$$program" ] || { \
	      echo "make run-folder: $$program is not built, and this user cannot write $(BUILD_DIR) to build it: run make run-programs as its owner first" >&2; \
	      exit 1; }; \
	  done; \
	  echo "make run-folder: this user cannot write $(BUILD_DIR): the folder is prepared for the programs built there (make run-programs as its owner builds them anew)"; \
	fi
	mods/run_demo.sh --prepare $(BUILD_DIR)/program/gamehost $(BUILD_DIR)/program/demo_path_maps $(RUN_DIR)

# Removes the build folders, but never a run folder inside them: neither
# $(RUN_DIR) (even empty) nor any other folder holding a run's settings/,
# logs/ or process id file, laid out as make run lays one out in
# mods/<mod>/ (RUN_DIR=build/run2 say) or by hand, running or stopped. Its
# settings (join password, the console's passwords, map list, ban list),
# logs and process id file are the operator's; a build folder that holds
# one loses everything else. A test's leftovers in a folder CMake made,
# however deep, are no run folder (but where a server runs), and a RUN_DIR
# that is a build folder keeps only its mods/ (tools/clean_builds.sh). A
# server in a run folder runs on: its restart between maps starts the
# running program again, not the file.
clean:
	@bash tools/clean_builds.sh "$(CURDIR)" "$(abspath $(RUN_DIR))" \
	  $(foreach folder,$(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR) $(BENCH_DIR) $(FUZZ_DIR),"$(abspath $(folder))")
