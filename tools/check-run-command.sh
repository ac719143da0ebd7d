#!/usr/bin/env bash
# Runs the README's run command as a newcomer would: nothing built before
# it (a build folder of its own, emptied first) and no display, so that it
# builds, installs and prints the sample. It must end with 0, and the
# sample's PDF must hold the sample's text.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/newcomer
sample=docs/sample.txt
pdf=docs/sample.pdf
rm -rf "$build" "$pdf"
env -u DISPLAY LEXORA_RUN_BUILD="$build" tools/run.sh

# Blanks and line breaks fall where the page lays them; the words must not.
words() { tr -d ' \t\r\n\f'; }
expected=$(iconv -f CP932 -t UTF-8 "$sample" | words)
printed=$(pdftotext -enc UTF-8 "$pdf" - | words)
if [ "$printed" != "$expected" ]; then
  echo "The run command's PDF does not hold the sample's text." >&2
  echo "expected: $expected" >&2
  echo "printed:  $printed" >&2
  exit 1
fi
echo "The run command built, installed and printed the sample."
