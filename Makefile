# Thin wrapper over the CMake presets. `make run` and `make test` install what is missing first.
PRESET      ?= release
BIN         := build/bin
BENCH_ARGS  ?=
FUZZ_SECONDS ?= 60
JOBS        ?= $(shell nproc)
# Extra cache settings for every configure, e.g. CONFIGURE_ARGS=-DVEYLA_WARNINGS_AS_ERRORS=ON (CI).
CONFIGURE_ARGS ?=
PREFIX      ?= /usr/local
DESTDIR     ?=

.PHONY: all deps configure build run test test-asan tidy bench fuzz screenshot install uninstall package clean \
        deps-windows windows test-windows package-windows screenshot-windows linux-cli \
        deps-web web run-web test-web package-web screenshot-web bench-web

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) $(CONFIGURE_ARGS) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@if [ -x $(BIN)/veyla ]; then exec $(BIN)/veyla; \
	 else echo "The window is not built yet (no $(BIN)/veyla)." >&2; exit 1; fi

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake --preset asan $(CONFIGURE_ARGS) >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# clang-tidy with the checks in .clang-tidy over the project's own sources, from the build's
# compile commands (the build also makes the files Qt generates); any finding fails.
tidy: build
	@run-clang-tidy -p build/$(PRESET) -j $(JOBS) -quiet -extra-arg=-Wno-unknown-warning-option '$(CURDIR)/(src|tests|bench|fuzz)/' \
	  >build/tidy.log 2>&1 || { grep -E -A3 '(warning|error):' build/tidy.log; exit 1; }
	@echo "clang-tidy: no findings"

# BENCH_ARGS go to every benchmark program; a filter that matches none of one program's
# benchmarks (exit status 1) is not a failure. Quote it for the shell: BENCH_ARGS='--benchmark_filter="A|B"'.
bench: build
	@status=0; for b in $(BIN)/veyla-bench-*; do [ -x "$$b" ] || continue; echo "== $$b"; \
	  "$$b" $(BENCH_ARGS) || { rc=$$?; [ $$rc -eq 1 ] || status=$$rc; }; done; exit $$status

# Each libFuzzer target for FUZZ_SECONDS from its seed corpus; any crash, leak or sanitizer
# report fails the run and leaves the input in build/fuzz/artifacts/.
FUZZ_TARGETS := decrypt_data read_message picture_decoder text_encoding des_kernels motion_photo
fuzz: deps
	@cmake --preset fuzz $(CONFIGURE_ARGS) >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@mkdir -p build/fuzz/artifacts
	@set -e; for t in $(FUZZ_TARGETS); do \
	  [ -x build/fuzz/bin/fuzz_$$t ] || { echo "fuzz_$$t was not built" >&2; exit 1; }; \
	  mkdir -p build/fuzz/corpus/$$t; echo "== fuzz_$$t ($(FUZZ_SECONDS) s)"; \
	  build/fuzz/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	    -artifact_prefix=build/fuzz/artifacts/$$t- -print_final_stats=1 \
	    build/fuzz/corpus/$$t fuzz/corpus/$$t 2>build/fuzz/$$t.log || { tail -40 build/fuzz/$$t.log; exit 1; }; \
	  grep -E '^stat::number_of_executed_units' build/fuzz/$$t.log || true; \
	done

# The window as it looks right after start-up, for the README (offscreen, no display needed),
# with the steps of a first hide and read numbered, and on a screen at 200 % (two device
# pixels to each of the window's).
screenshot: build
	@mkdir -p docs
	@QT_QPA_PLATFORM=offscreen $(BIN)/veyla-screenshot docs/window.png
	@QT_QPA_PLATFORM=offscreen $(BIN)/veyla-screenshot --steps docs/window-steps.png
	@QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 $(BIN)/veyla-screenshot docs/window-200.png

# Installs under $(PREFIX), below $(DESTDIR) when it is set (staged installs), and keeps the
# list of the files installed for `make uninstall` (where the tests' own installs never write).
install: build
	@DESTDIR="$(DESTDIR)" cmake --install build/$(PRESET) --prefix "$(PREFIX)"
	@cp build/$(PRESET)/install_manifest.txt build/installed-files.txt

# Removes exactly the files the last `make install` put in place; give the same DESTDIR.
uninstall:
	@DESTDIR="$(DESTDIR)" packaging/uninstall.sh build/installed-files.txt

# The Debian package, into build/package/veyla_<version>-<revision>_<arch>.deb.
package: build
	@cpack --config build/$(PRESET)/CPackConfig.cmake -B "$(CURDIR)/build/package"
	@rm -rf build/package/_CPack_Packages

# Windows: cross-built with mingw-w64 (preset `windows`, programs in build/windows/bin) and
# tested under Wine, in a Wine prefix below build/windows.
WINDOWS_PRESET ?= windows

deps-windows:
	@scripts/install-deps.sh windows

windows: deps-windows
	@cmake --preset $(WINDOWS_PRESET) $(CONFIGURE_ARGS) >/dev/null
	@cmake --build --preset $(WINDOWS_PRESET) -j $(JOBS)

# The Windows tests include a check across systems that runs the Linux veyla-cli too. A test
# program that fails is run once more: on a loaded machine Wine itself now and then fails a
# process start (CreateProcessW, ERROR_INTERNAL_ERROR) that the program under test never
# sees; a fault of ours fails both runs.
test-windows: windows linux-cli
	@ctest --preset $(WINDOWS_PRESET) -j $(JOBS) --repeat until-pass:2

# build/package/veyla-<version>-win64-setup.exe (installer) and veyla-<version>-win64.zip.
package-windows: windows
	@cmake --build --preset $(WINDOWS_PRESET) --target package-windows

linux-cli: deps
	@cmake --preset release $(CONFIGURE_ARGS) >/dev/null
	@cmake --build --preset release --target veyla-cli -j $(JOBS)

# The Win32 window as it looks right after start-up, frame and title bar included, drawn by
# Wine on a virtual display, for the README: at 100 %, 150 % and 200 %.
WINDOWS_WINE := build/$(WINDOWS_PRESET)/wine
screenshot-windows: windows
	@mkdir -p docs
	@scripts/wine-window-prefix.sh $(WINDOWS_WINE) scripts/wine-run.sh --prefix $(WINDOWS_WINE)
	@scripts/wine-run.sh --prefix $(WINDOWS_WINE) --display -- \
	  build/$(WINDOWS_PRESET)/bin/veyla-screenshot.exe 'Z:$(CURDIR)/docs/window-windows.png'
	@for scale in 150:144 200:192; do \
	  dpi=$${scale#*:}; \
	  scripts/wine-window-prefix.sh $(WINDOWS_WINE)-$$dpi --dpi $$dpi \
	    scripts/wine-run.sh --prefix $(WINDOWS_WINE)-$$dpi && \
	  VEYLA_WINE_SCREEN=3840x2160 scripts/wine-run.sh --prefix $(WINDOWS_WINE)-$$dpi --display -- \
	    build/$(WINDOWS_PRESET)/bin/veyla-screenshot.exe \
	    'Z:$(CURDIR)/docs/window-windows-'$${scale%:*}'.png' || exit 1; \
	done

# The page: the core in WebAssembly and the static page around it, in build/web (preset `web`).
# Its tests run in node and in the system's headless Chromium, driven by the npm runner pinned
# in package-lock.json (no browser is downloaded); the byte-for-byte checks run the Linux
# veyla-cli too.
WEB_PORT ?= 8080
WEB_BROWSER ?= $(firstword $(wildcard /usr/bin/chromium-headless-shell /usr/bin/chromium))
VERSION := $(shell awk '/^project/ { for (i = 1; i < NF; i++) if ($$i == "VERSION") print $$(i + 1) }' CMakeLists.txt)

deps-web:
	@scripts/install-deps.sh web

web: deps-web
	@cmake --preset web $(CONFIGURE_ARGS) >/dev/null
	@cmake --build --preset web -j $(JOBS)

run-web: web
	@echo "Veyla in the browser: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops it)"
	@cd build/web && exec python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 >/dev/null

node_modules/.package-lock.json: package-lock.json
	@PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error

test-web: web linux-cli node_modules/.package-lock.json
	@VEYLA_BROWSER=$(WEB_BROWSER) node --test --test-concurrency=1 tests/app/web/

# Measures the page against the native programs in one run: DES throughput, a 64 MiB hide,
# and the time until the page is usable, cold and cached.
bench-web: web linux-cli node_modules/.package-lock.json
	@VEYLA_BROWSER=$(WEB_BROWSER) node bench/app/web/page_bench.mjs

# The page at the desktop's size and a phone's (390 x 844), for the README.
screenshot-web: web node_modules/.package-lock.json
	@mkdir -p docs
	@VEYLA_BROWSER=$(WEB_BROWSER) node tests/app/web/screenshots.mjs docs/web.png docs/web-phone.png

# build/package/veyla-<version>-web.zip: the page's files, ready for any static host.
# The page's worker may fetch nothing under the page's policy, so it loads the WebAssembly from
# the .wasm.js scripts: the .wasm files stay out of the zip.
package-web: web
	@mkdir -p build/package
	@rm -f build/package/veyla-$(VERSION)-web.zip
	@cd build/web && zip -q -r -X ../package/veyla-$(VERSION)-web.zip . -x '*.wasm'
	@echo "build/package/veyla-$(VERSION)-web.zip"

clean:
	rm -rf build
