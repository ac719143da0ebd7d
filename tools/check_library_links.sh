#!/bin/sh
# Holds every static library of the layers to the links the build declares
# (cmake/FolderMap.cmake writes both lists):
#   sh tools/check_library_links.sh build/plain/folder_dependencies.txt build/plain/folder_archives.txt
# A symbol a library uses but does not define, where one of these libraries
# defines it, must be defined by a library it links, directly or not;
# otherwise the library works only in programs that happen to link the other
# one too. Symbols of the system and of outside libraries are not looked at.
set -eu

declared=$1
archives=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "library symbol" lines: what each library defines (weak definitions
# included) and what it leaves undefined (weak references excluded).
while IFS=: read -r library archive; do
  [ -n "$library" ] || continue
  if [ ! -f "$archive" ]; then
    echo "$archive: not built" >&2
    exit 1
  fi
  nm -P -g "$archive" | awk -v lib="$library" '
    NF >= 2 && $2 ~ /^[A-Za-z]$/ {
      if ($2 == "U") print lib, $1 >> "'"$work"'/undefined"
      else if ($2 != "w" && $2 != "v") print lib, $1 >> "'"$work"'/defined"
    }'
done <"$archives"
touch "$work/undefined" "$work/defined"

awk -v declared="$declared" '
  function closure(library,   pending, count, next_, n, uses, i) {
    if (library in reached_done) return
    reached_done[library] = 1
    reach[library, library] = 1
    count = 1; pending[1] = library
    while (count > 0) {
      next_ = pending[count]; count--
      n = split(links[next_], uses, " ")
      for (i = 1; i <= n; i++) {
        if (!((library, uses[i]) in reach)) {
          reach[library, uses[i]] = 1
          pending[++count] = uses[i]
        }
      }
    }
  }
  BEGIN {
    while ((getline line < declared) > 0) {
      split(line, parts, ":")
      links[parts[1]] = parts[2]
    }
  }
  FILENAME ~ /defined$/ && FILENAME !~ /undefined$/ {
    defines[$1, $2] = 1
    definers[$2] = definers[$2] " " $1
    next
  }
  {
    library = $1; symbol = $2
    if ((library, symbol) in defines || !(symbol in definers)) next
    closure(library)
    n = split(definers[symbol], owners, " ")
    for (i = 1; i <= n; i++) if ((library, owners[i]) in reach) next
    print library " uses " symbol " which only" definers[symbol] " defines"
  }
' "$work/defined" "$work/undefined" | sort -u >"$work/faults"

if [ -s "$work/faults" ]; then
  echo "Libraries use symbols of libraries they do not link:"
  c++filt <"$work/faults"
  exit 1
fi
echo "Every library links what it uses of the others"
