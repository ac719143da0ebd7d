#!/usr/bin/env bash
# Lists the writable data of the platform's static libraries: every
# variable that outlives a call (namespace-scope, function-local static,
# thread_local) and so is state no desktop owns. A constant table of
# pointers counts too: it lies in data the loader writes (relocated), where
# a table of arrays stays read-only. Read-only data, guard variables,
# vtables and typeinfo are not counted. Fails when there are more than the
# allowance below; never raise it: state goes on the desktop.
#
#   tools/check-mutable-data.sh OBJDUMP LIBRARY...
set -euo pipefail

# The owner pointers in desktop.cpp: the current desktop and each thread's
# link to its state on it.
allowance=2

objdump=$1
shift

"$objdump" -t -C -w "$@" | awk -v allowance="$allowance" '
  # An archive member starts: "name.cpp.o:     file format elf64-x86-64".
  /:[ \t]+file format / { object = $1; sub(/:$/, "", object); sub(/^.*\//, "", object); next }
  # "value flags section<TAB>size name".
  index($0, "\t") > 0 {
    split($0, halves, "\t")
    left = halves[1]
    right = halves[2]
    flags = substr(left, 18, 7)
    section = left
    sub(/^.* /, "", section)
    if (section !~ /^\.(data|bss|tdata|tbss)(\.|$)/) next
    # A variable (a thread_local one is typed TLS, shown blank); not the
    # section symbol.
    thread = section ~ /^\.t(data|bss)/
    if (substr(flags, 7, 1) != "O" && !(thread && substr(flags, 6, 1) != "d")) next
    name = right
    sub(/^[0-9a-f]+ +/, "", name)
    sub(/^\.hidden +/, "", name)
    # The exception personality reference every object carries for the
    # unwinder.
    if (name ~ /^DW\.ref\./ || name == "__tls_guard") next
    # What AddressSanitizer adds beside each exported global.
    if (name ~ /^__odr_asan\./ || name ~ /^__asan_/) next
    if (name ~ /^(guard variable|vtable|construction vtable|VTT|typeinfo)/) next
    printf "%-28s %-8s %s\n", object, section, name
    ++count
  }
  END {
    printf "%d mutable data symbols (allowance %d)\n", count, allowance
    if (count > allowance) exit 1
  }
'
