#!/usr/bin/env bash
# The program started with neither DISPLAY nor WAYLAND_DISPLAY (and no platform
# plugin named): one line in Chinese and English, a non-zero exit, no abort.
set -u
program="$1"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM OSTREVAN_HOME="$(mktemp -d)" \
      "$program" 2>&1 </dev/null)
rc=$?
lines=$(printf '%s\n' "$out" | wc -l)
if [ "$rc" -eq 0 ] || [ "$rc" -ge 128 ] || [ "$lines" -ne 1 ] \
   || ! grep -q '图形桌面' <<<"$out" || ! grep -q 'graphical desktop' <<<"$out"; then
  echo "unexpected: rc=$rc, output:"
  printf '%s\n' "$out"
  exit 1
fi
echo "ok: rc=$rc: $out"
