#!/usr/bin/env bash
# The folders of src/ include one another one way only: the README's Layout
# section lists them from the ground up, and a file may include only its own
# folder and the folders listed before it. Every folder of src/ must be listed.
# tests/ mirrors src/: every folder of tests/ but support/ (the fixtures every
# test program shares) bears the path of a folder of src/, and a test includes
# only what its own folder of src/ may include: that folder and the folders
# listed before it, within its own layer and the layers below, as CMake links
# them: store/, model/, the core (every other folder, without the windows), the
# windows (src/app and every folder named ui). So window tests live in tests/app
# and in the folders named ui, and a test that drives a folder lives in that
# folder's tests (it may reach further through tests/support alone). bench/
# stands above src/app: a benchmark may include any folder and the shared
# fixtures of tests/support, but no test folder's own headers; nothing in src/
# or tests/ includes a benchmark's header.
# Usage: folder_order.sh SOURCE_ROOT
set -u
root="$1"
order=$(sed -n '/^## Layout/,/^## /p' "$root/README.md" \
        | sed -n 's/^- `src\/\([a-z_]*\)\/`.*/\1/p')
if [ -z "$order" ]; then
  echo "the README's Layout section lists no folder"
  exit 1
fi
declare -A floor
i=0
for f in $order; do
  floor[$f]=$i
  i=$((i + 1))
done

faults=0
fault() {
  echo "$1"
  faults=$((faults + 1))
}

for dir in "$root"/src/*/; do
  f=$(basename "$dir")
  [ -n "${floor[$f]+set}" ] || fault "src/$f/ is not listed in the README's Layout section"
done
while IFS= read -r dir; do
  rel=${dir#"$root"/tests/}
  [ "${rel%%/*}" = support ] && continue
  [ -d "$root/src/$rel" ] || fault "tests/$rel/ bears the path of no folder of src/"
done < <(find "$root/tests" -mindepth 1 -type d)

# The layer of a path inside src/ or tests/, into $layer: 0 store, 1 model, 2 the
# core, 3 the windows. (Plain bash, no command per line: the loop stays quick.)
layer_of() {
  case "$1" in
    store/*) layer=0 ;;
    model/*) layer=1 ;;
    app/* | */ui/*) layer=3 ;;
    *) layer=2 ;;
  esac
}

include_re='^([^:]+):#include "([^"]+)"'
while IFS= read -r hit; do
  [[ "$hit" =~ $include_re ]] || continue
  file=${BASH_REMATCH[1]}
  included=${BASH_REMATCH[2]}
  case "$file" in
    "$root"/bench/*) ;;
    *)
      if [ -e "$root/bench/$included" ]; then
        fault "${file#"$root"/} includes $included, a benchmark's header"
      fi ;;
  esac
  [[ "$included" == */* ]] || continue
  to=${included%%/*}
  [ -n "${floor[$to]+set}" ] || continue
  case "$file" in
    "$root"/src/*)
      rel=${file#"$root"/src/}
      from=${rel%%/*}
      if [ -n "${floor[$from]+set}" ] && [ "${floor[$to]}" -gt "${floor[$from]}" ]; then
        fault "src/$rel includes $included, a folder listed after its own"
      fi ;;
    "$root"/tests/support/*) ;; # under every test
    "$root"/bench/*) # above src/app: any folder of src/, but no test folder's headers
      if [ ! -e "$root/src/$included" ] && [ -e "$root/tests/$included" ]; then
        fault "${file#"$root"/} includes $included, a header of a test folder"
      fi ;;
    "$root"/tests/*)
      rel=${file#"$root"/tests/}
      from=${rel%%/*}
      layer_of "$included"
      to_layer=$layer
      layer_of "$rel"
      if [ "$to_layer" -gt "$layer" ]; then
        fault "tests/$rel includes $included, of a layer above its own"
      elif [ -n "${floor[$from]+set}" ] && [ "${floor[$to]}" -gt "${floor[$from]}" ]; then
        fault "tests/$rel includes $included, a folder listed after its own"
      fi ;;
  esac
done < <(grep -rE --include='*.h' --include='*.cpp' '^#include "' "$root/src" "$root/tests" "$root/bench")

if [ "$faults" -ne 0 ]; then
  echo "$faults fault(s) against the order of the folders"
  exit 1
fi
echo "ok: $(wc -w <<<"$order") folders, each including only those before it; tests/ mirrors src/ folder by folder; bench/ above them"
