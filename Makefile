# Two entry points: `make demo` and `make test`. Everything else is CMake.
JOBS ?= $(shell nproc)
GENERATOR := -G Ninja

.PHONY: demo test deps build build-asan build-tsan release install package clean

deps:
	scripts/install-deps

build: deps
	cmake -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

# Clang with address + undefined-behaviour sanitizers; also builds the fuzz targets.
build-asan: deps
	cmake -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZEMBRIO_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)

# The thread sanitizer watches the process tests (threads under the interpreter lock), the window
# tests whose processes draw and erase while the GUI thread paints, the dialogs a stop closes, and the
# network objects, whose network thread starts the processes that take what arrives: the hand-over to the
# GUI thread is our own, so the sanitizer sees it even though Qt is not built for it; the voices of music
# and the MIDI-file player, which share the synthesizer between threads; and the media players and sound
# files, whose waits cross the media framework's threads. (It cannot watch tests that start programs: its
# runtime fails in a multi-threaded fork. Nor the web windows' tests: the browser engine's threads are not
# built for it; see tests/CMakeLists.txt.)
build-tsan: deps
	cmake -S . -B build-tsan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZEMBRIO_TSAN=ON
	cmake --build build-tsan -j $(JOBS) --target test_runtime test_graphics test_controls test_media test_net

# What we ship and benchmark: -O3, link-time optimisation across the whole library, profile-guided
# optimisation, and no assertions (NDEBUG). The programs are built twice: instrumented, to run the training
# programs (scripts/train-profile), then again with the profiles they wrote. Only the programs and the
# benchmarks are built here; the tests run in the trees above.
RELEASE_TARGETS := zembrio zembrio-run zembrio-pack zembrio-demo bench_values bench_reader bench_evaluator bench_processes bench_music
release: deps
	cmake -S . -B build-release $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
	  -DZEMBRIO_PGO=generate
	cmake --build build-release -j $(JOBS) --target zembrio-run
	scripts/train-profile build-release
	cmake -S . -B build-release -DZEMBRIO_PGO=use
	cmake --build build-release -j $(JOBS) --target $(RELEASE_TARGETS)

# Installs the programs, the desktop entry, the MIME types, the icon, the manual pages and the examples
# under PREFIX (DESTDIR is honoured); build/install_manifest.txt lists what was installed.
PREFIX ?= /usr/local
install: build
	cmake --install build --prefix $(PREFIX) --strip

# The Debian package, written to build/package/.
package: build
	scripts/make-package build build/package

demo: build
	./build/bin/zembrio-demo

test: build build-asan build-tsan
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" ctest --output-on-failure -E 'WebWindows' -R 'Processes|ControlFlow|GlobalLock|GuiThread|ShapeAnim|GrObject|SurfaceTool|ToolMode|WindowCommands|PopupMenu|MouseEvents|RuntimeEnd|Dialogs|Slider|TextBox|MusicPrimitives|MidiFilePlayer|NetObjects|NetHostilePeer|MediaPlayers|SoundFilesTest'

clean:
	rm -rf build build-asan build-tsan build-release
