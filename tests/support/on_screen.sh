#!/usr/bin/env bash
# Runs a test program on a screen as the operator's: a virtual X server of
# 1366×768 with a window manager (openbox) that frames its windows, on the
# xcb platform. Without Xvfb the program is skipped (status 77) with the
# reason; without the window manager, which scripts/setup.sh installs, it
# fails. Further arguments go to the test program.
set -u
program="$1"
shift
if ! command -v Xvfb >/dev/null; then
  echo "skipped: Xvfb is not installed, and these tests look at a real X server's screen (scripts/setup.sh installs it)"
  exit 77
fi
if ! command -v openbox >/dev/null; then
  echo "failed: openbox is not installed, and these tests need a window manager that frames the window (scripts/setup.sh installs it)"
  exit 1
fi

dir=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# await <file> <what> <log>: waits up to ten seconds for a file with something
# in it, which the server or window manager writes once it runs; ends with
# its log when none comes.
await() {
  for _ in $(seq 1 100); do [ -s "$1" ] && return; sleep 0.1; done
  echo "failed: $2 did not start:"
  cat "$3"
  exit 1
}

# The server picks a free display and names it once it takes connections.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb_pid=$!
await "$dir/display" Xvfb "$dir/xvfb.log"
display=":$(head -n 1 "$dir/display")"

# The window manager says it is running through its start-up command.
mkdir -p "$dir/config" "$dir/cache" "$dir/runtime"
chmod 700 "$dir/runtime"
DISPLAY="$display" XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" \
  openbox --sm-disable --startup "sh -c 'echo running >$dir/wm-ready'" >"$dir/wm.log" 2>&1 &
wm_pid=$!
await "$dir/wm-ready" openbox "$dir/wm.log"

# Under AddressSanitizer the libraries a real display brings in (D-Bus, the
# fonts) leave their own memory at exit, and under ThreadSanitizer the X
# libraries, not built with it, take and hand over their own locks in ways it
# cannot follow: neither is asked about them here. The program's own threads
# are checked by the other tests.
env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$dir/runtime" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}report_bugs=0" \
  "$program" "$@"
