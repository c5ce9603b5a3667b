#!/usr/bin/env bash
# The folders of src/ include one another one way only: the README's Layout
# section lists them from the ground up, and a file may include only its own
# folder and the folders listed before it. Every folder of src/ must be listed.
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
for dir in "$root"/src/*/; do
  f=$(basename "$dir")
  if [ -z "${floor[$f]+set}" ]; then
    echo "src/$f/ is not listed in the README's Layout section"
    faults=$((faults + 1))
  fi
done
while IFS= read -r hit; do
  file=${hit%%:*}
  included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$hit")
  from=$(cut -d/ -f1 <<<"${file#"$root"/src/}")
  to=${included%%/*}
  [ "$from" = "$to" ] && continue
  [ -n "${floor[$to]+set}" ] && [ -n "${floor[$from]+set}" ] || continue
  if [ "${floor[$to]}" -gt "${floor[$from]}" ]; then
    echo "${file#"$root"/} includes $included, a folder listed after its own"
    faults=$((faults + 1))
  fi
done < <(grep -rE --include='*.h' --include='*.cpp' '^#include "[a-z_]+/' "$root/src")

if [ "$faults" -ne 0 ]; then
  echo "$faults include(s) against the order of the folders"
  exit 1
fi
echo "ok: $(wc -w <<<"$order") folders, each including only those before it"
