#!/usr/bin/env bash
# Copies the sources of the given folders into DEST converted to CP949, for
# the clang builds: clang knows no execution charset but UTF-8, and a CP949
# copy makes its string literals exactly the bytes the g++ build makes of
# them with -fexec-charset=CP949. A file is rewritten only when it changed,
# so that a rebuild compiles only what changed, and a copy whose source has
# gone goes too, so that no build globs it.
#
#   scripts/cp949_sources.sh DEST FOLDER...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=$1
shift
folders=()
for folder in "$@"; do folders+=("$root/$folder"); done

for folder in "$@"; do
  [ -d "$dest/$folder" ] || continue
  while IFS= read -r -d '' copy; do
    [ -e "$root/${copy#"$dest"/}" ] || rm "$copy"
  done < <(find "$dest/$folder" -type f -print0)
done

while IFS= read -r -d '' file; do
  converted="$dest/${file#"$root"/}"
  mkdir -p "$(dirname "$converted")"
  iconv -c -f UTF-8 -t CP949 "$file" >"$converted.new"
  if cmp -s "$converted.new" "$converted"; then rm "$converted.new"; else mv "$converted.new" "$converted"; fi
done < <(find "${folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0)
