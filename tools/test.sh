#!/usr/bin/env bash
# Installs what the project needs, runs the README's run command as a
# newcomer would, then builds and runs every test twice:
# a plain build, each test program as one process with its tests shuffled
# and repeated (tools/shuffled-tests.sh), so that no test passes only
# because of what ran before it; then one under AddressSanitizer +
# UndefinedBehaviorSanitizer, each test a process of its own; last, the
# tests whose threads meet run under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

# The README's run command as a newcomer types it: a fresh build, no
# display, the sample printed.
tools/check-run-command.sh

jobs=$(nproc)
build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j "$jobs"
}

build build/plain
tools/shuffled-tests.sh build/plain "$jobs"

build build/sanitize -DLEXORA_SANITIZE=ON
# A test that hangs fails after five minutes instead of holding the run.
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt" \
  ctest --test-dir build/sanitize -j "$jobs" --output-on-failure --timeout 300

# ThreadSanitizer over the tests whose threads meet: reading aloud (its
# worker hands each step to the window thread by a cross-thread send and
# asks the engine about the caret while the window thread edits), the
# drag scroll, the desktop that threads share, the message queue's sends and posts across threads, and the
# reader module and its speaker, told by the speech library's thread when a
# text ends, its braille display, written while its own thread waits for
# the display's keys, and its reading keys, taken while that thread runs.
# Only the test programs that hold them are built.
tsan_tests='(^|/)(ReadAloudTest|CellKeyTest|ReadingKeyTest|SingleUnitTest|WpViewReadingTest'
tsan_tests+='|DragTest|DropTest|EdViewDragScrollTest|LxrViewReadingTest|DescribeCharClassTest'
tsan_tests+='|DescribeFormatTest|WindowMessageTest|CallerAssertTest|MessageLoopTest'
tsan_tests+='|SharedWindowTest|DesktopTest|ProcessAudioTest|ScopedAudioTest|SoundTest|SpeechdReaderTest'
tsan_tests+='|SpeechdSpeakerTest|TypingHeardTest|WpCtrlEditTest|ReaderBrailleTest|ReaderKeysTest)\.'
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXORA_TSAN=ON
cmake --build build/tsan -j "$jobs" --target platform_tests engine_tests views_tests app_tests \
  reader_module_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan-suppressions.txt" \
  ctest --test-dir build/tsan -j "$jobs" --output-on-failure --timeout 300 -R "$tsan_tests"
