#!/usr/bin/env bash
# The whole program against LibreOffice Writer on the same 500-page
# Japanese text: opening to the first painted page, printing to PDF, peak
# memory and a typed key's time to the screen, as a table; or, with
# "replace", replace all against LibreOffice's in RUNS paired rounds.
# LibreOffice is installed here for the comparison only; the program does
# not need it.
#   bench/peers_bench.sh [RUNS [KEYS [open | replace | paragraph [PROGRAM...]]]]
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
# python3-uno drives LibreOffice's replace all.
if ! command -v soffice > /dev/null || ! /usr/bin/python3 -c 'import uno' 2> /dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends \
    libreoffice-writer-nogui python3-uno
fi

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target peers_bench
exec "$build/bench/peers_bench" "$@"
