#!/usr/bin/env bash
# Installs what the program needs, builds what `cmake --install` lays
# out, installs it under build/run/install and starts it: on $DISPLAY when
# there is one, with the files given (none: a new document). Without a
# display it prints the sample document to a PDF instead and says where
# the PDF is. LEXORA_RUN_BUILD names another build folder (the tests run
# this command in one of their own).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

build=${LEXORA_RUN_BUILD:-build/run}
prefix=$PWD/$build/install
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEXORA_WERROR=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target installable
cmake --install "$build" >/dev/null

if [ -n "${DISPLAY:-}" ]; then
  exec "$prefix/bin/lexora" "$@"
fi
sample=$PWD/docs/sample.txt
"$prefix/bin/lexora" /p "$sample"
echo "No display: printed $sample to ${sample%.txt}.pdf"
