# Tresslin: top-level commands. See README.md.
BUILD      ?= build/release
ASAN_BUILD ?= build/asan
TSAN_BUILD ?= build/tsan
JOBS       ?= $(shell nproc)
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build build-asan build-tsan test demo bench fuzz clean python python-site

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DTRESSLIN_SANITIZE=ON

$(TSAN_BUILD)/build.ninja:
	cmake -S . -B $(TSAN_BUILD) $(CMAKE_FLAGS) -DTRESSLIN_TSAN=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# ThreadSanitizer: the module, the command and the tests that run labels on
# many threads at once.
build-tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_threads

test: build build-asan build-tsan
	@echo "== tests: normal build"
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure
	@echo "== tests: AddressSanitizer and UndefinedBehaviorSanitizer build"
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest -j $(JOBS) --output-on-failure
	@echo "== tests: ThreadSanitizer build"
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest -j $(JOBS) -L threads --output-on-failure
	@echo "== tests: Python package, against the library of the normal build"
	$(MAKE) --no-print-directory python-site
	cd python && PYTHONPATH=$(abspath $(PYTHON_SITE)) TRESSLIN_CLI=$(abspath $(BUILD))/tresslin \
	  $(PYTHON) -m pytest -q -p no:cacheprovider

# The library and the command only; the tests are built by `make test`.
demo: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tresslin_cli tresslin_docs composited_picture
	@scripts/demo.sh $(BUILD)

clean:
	rm -rf build demo

# The Python package (python/), always with Debian's /usr/bin/python3:
# another python3 may come first on the PATH. `make python` installs the
# library into PYTHON_PREFIX and the package for that Python (Debian's pip
# asks for --break-system-packages to install outside a virtual
# environment; PIP_FLAGS= inside one). python-site installs both into
# $(BUILD)/python for the tests and the bench, the system untouched.
PYTHON        ?= /usr/bin/python3
PYTHON_PREFIX ?= /usr/local
PIP_FLAGS     ?= --break-system-packages
PYTHON_BUILD   = $(BUILD)/python
PYTHON_SITE    = $(PYTHON_BUILD)/site
PIP_OFFLINE    = $(PYTHON) -m pip install --no-build-isolation --no-index --disable-pip-version-check --root-user-action=ignore

python: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tresslin tresslin_cli tresslin_docs
	cmake --install $(BUILD) --prefix $(PYTHON_PREFIX)
	TRESSLIN_PREFIX=$(PYTHON_PREFIX) $(PIP_OFFLINE) $(PIP_FLAGS) ./python

python-site: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tresslin tresslin_cli tresslin_docs
	rm -rf $(PYTHON_BUILD)
	cmake --install $(BUILD) --prefix $(abspath $(PYTHON_BUILD))/prefix > /dev/null
	TRESSLIN_PREFIX=$(abspath $(PYTHON_BUILD))/prefix $(PIP_OFFLINE) --quiet --target $(abspath $(PYTHON_SITE)) ./python

# Benchmarks (bench/, Google Benchmark), built against the module of $(BUILD).
BENCH_BUILD ?= build/bench

# The peers (GNU barcode, bwip-js in bench/peers/) are installed when missing.
# Figures are medians of repetitions; the ratios follow the table.
BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

bench: build
	@scripts/install-bench-peers.sh
	cmake -S bench -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DTRESSLIN_LIBRARY_DIR=$(abspath $(BUILD))
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/tresslin_bench $(BENCH_FLAGS)
	bench/batch_road.sh $(BUILD)
	$(MAKE) --no-print-directory python-site
	$(PYTHON) bench/python_bench.py $(BUILD)

# libFuzzer targets (fuzz/*.cpp), built with clang; each runs FUZZ_SECONDS
# from its seed corpus fuzz/corpus/<name> when there is one (encode_qr:
# fuzz/corpus/encode_qr), else fuzz/corpus/<name up to the first "_">
# (bmp_decode: fuzz/corpus/bmp). New inputs go to $(FUZZ_BUILD)/corpus,
# findings to $(FUZZ_BUILD)/findings.
FUZZ_BUILD   ?= build/fuzz
FUZZ_SECONDS ?= 60

fuzz: deps
	cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@mkdir -p $(FUZZ_BUILD)/findings
	@for source in fuzz/*.cpp; do \
	  name=$$(basename $$source .cpp); \
	  seeds=fuzz/corpus/$$name; [ -d $$seeds ] || seeds=fuzz/corpus/$${name%%_*}; \
	  [ -d $$seeds ] || seeds=; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	  echo "== fuzz: $$name for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/$$name -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$name- \
	    $(FUZZ_BUILD)/corpus/$$name $$seeds || exit 1; \
	done
