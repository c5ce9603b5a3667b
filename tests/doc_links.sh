#!/usr/bin/env bash
# The README stays a page an operator reads at once: at most 150 lines, every
# line counted. Every relative link of the README, of docs/*.md and of
# bench/README.md names a file or folder of the tree, and a link to a heading
# ("page.md#heading", or "#heading" on the same page) names a heading of that
# page, as the headings' anchors are made: lower case, punctuation dropped,
# blanks turned to hyphens. Links with a scheme (https:, mailto:) are not
# followed; code (fenced blocks, lines indented four blanks, `spans`) holds no
# link.
# Usage: doc_links.sh SOURCE_ROOT
set -u
export LC_ALL=C.UTF-8
root="$1"
max_lines=150

faults=0
fault() {
  echo "$1"
  faults=$((faults + 1))
}

lines=$(wc -l <"$root/README.md")
[ "$lines" -le "$max_lines" ] || fault "README.md has $lines lines, more than $max_lines"

# The text of a page outside its code: fenced blocks, indented lines and code
# spans are blanked.
prose_of() {
  sed -E '/^[[:space:]]*```/,/^[[:space:]]*```/d; /^(    |\t)/d; s/`[^`]*`//g' "$1"
}

# The anchors of a page's headings, one a line.
anchors_of() {
  sed -E '/^[[:space:]]*```/,/^[[:space:]]*```/d' "$1" \
    | sed -nE 's/^#{1,6}[[:space:]]+(.*[^[:space:]])[[:space:]]*$/\1/p' \
    | sed -E 's/[^[:alnum:] _-]//g; s/ /-/g; s/.*/\L&/'
}

# The targets of a page's links: inline links and images "](target)", and
# reference definitions "[name]: target".
targets_of() {
  prose_of "$1" | grep -oE '\]\([^)]*\)' | sed -E 's/^\]\(//; s/\)$//'
  prose_of "$1" | sed -nE 's/^[[:space:]]*\[[^]]+\]:[[:space:]]+([^[:space:]]+).*/\1/p'
}

pages=("$root/README.md" "$root"/docs/*.md "$root/bench/README.md")
checked=0
for page in "${pages[@]}"; do
  if [ ! -f "$page" ]; then
    fault "${page#"$root"/} is missing"
    continue
  fi
  dir=$(dirname "$page")
  name=${page#"$root"/}
  while IFS= read -r target; do
    target=${target%% \"*}  # a title after the address
    target=${target#<}
    target=${target%>}
    [ -n "$target" ] || { fault "$name: an empty link"; continue; }
    [[ "$target" =~ ^[A-Za-z][A-Za-z0-9+.-]*: ]] && continue
    checked=$((checked + 1))
    path=${target%%#*}
    fragment=""
    [[ "$target" == *"#"* ]] && fragment=${target#*#}
    file=$page
    if [ -n "$path" ]; then
      file="$dir/$path"
      if [ ! -e "$file" ]; then
        fault "$name: the link $target names no file"
        continue
      fi
    fi
    if [ -n "$fragment" ]; then
      if [[ "$file" != *.md ]] || ! anchors_of "$file" | grep -qxF -- "$fragment"; then
        fault "$name: the link $target names no heading of ${file#"$root"/}"
      fi
    fi
  done < <(targets_of "$page")
done

if [ "$faults" -ne 0 ]; then
  echo "$faults fault(s) in the documentation's links"
  exit 1
fi
echo "ok: README.md has $lines lines; $checked relative links of ${#pages[@]} pages resolve"
