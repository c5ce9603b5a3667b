#!/usr/bin/env bash
# The program started without a desktop to open its window on: with neither
# DISPLAY nor WAYLAND_DISPLAY (and no platform plugin named), or with one that
# names a display nothing answers at. It says so in one line, in Chinese and
# English, and ends with status 2, never with the toolkit's abort. An argument
# the program does not take is named and ends it with status 2 as well. A
# display that answers (a virtual one, where Xvfb is installed) opens the window.
set -u
program="$1"
home=$(mktemp -d)
runtime=$(mktemp -d) # XDG_RUNTIME_DIR: no compositor's socket in it
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$home" "$runtime"
}
trap cleanup EXIT

# The lowest display number from n on that no X server here holds.
free_display() {
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}
dead=$(free_display 77)

failures=0
# run <what> <expected status> <expected lines, or - for any> <pattern>... -- <env assignments>... -- <arguments>...
# (a pattern "!text" is a text the output must not hold)
run() {
  local what=$1 want_rc=$2 want_lines=$3
  shift 3
  local patterns=() envs=()
  while [ "$1" != "--" ]; do patterns+=("$1"); shift; done
  shift
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  local out rc lines ok=1
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM OSTREVAN_HOME="$home" \
        XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$runtime" "${envs[@]}" \
        timeout 60 "$program" "$@" 2>&1 </dev/null)
  rc=$?
  lines=$(printf '%s\n' "$out" | wc -l)
  [ "$rc" -eq "$want_rc" ] || ok=0
  [ "$want_lines" = - ] || [ "$lines" -eq "$want_lines" ] || ok=0
  for p in "${patterns[@]}"; do
    case "$p" in
      !*) grep -qF -- "${p#!}" <<<"$out" && ok=0 ;; # a text that must not be said
      *) grep -qF -- "$p" <<<"$out" || ok=0 ;;
    esac
  done
  # None of the toolkit's English about the command line.
  grep -qE "Missing value|Unexpected value|Unknown option" <<<"$out" && ok=0
  if [ "$ok" -eq 1 ]; then
    echo "ok: $what: rc=$rc: $out"
  else
    echo "unexpected: $what: rc=$rc, output:"
    printf '%s\n' "$out"
    failures=$((failures + 1))
  fi
}

run "no display" 2 1 图形桌面 "graphical desktop" -- -- --
run "an X server gone" 2 1 图形桌面 "graphical desktop" "DISPLAY=:$dead" -- DISPLAY=":$dead" -- --
run "an X server gone, named by -display" 2 1 "DISPLAY=:$dead" -- -- -display ":$dead" --
run "no compositor" 2 1 图形桌面 "WAYLAND_DISPLAY=wayland-dead" -- WAYLAND_DISPLAY=wayland-dead -- --
run "neither answers" 2 1 "DISPLAY=:$dead" "WAYLAND_DISPLAY=wayland-dead" -- \
    DISPLAY=":$dead" WAYLAND_DISPLAY=wayland-dead -- --
run "a stray argument" 2 2 foo.xlsx "--help" -- -- foo.xlsx --
# A platform plugin that is not installed is said in the program's one line,
# never with the toolkit's English and abort; with an installed one beside it,
# the window starts on that one without a word of the missing one.
run "a platform plugin not installed" 2 1 "显示插件“nosuch”（-platform）没有安装" offscreen -- -- -platform nosuch --
run "QT_QPA_PLATFORM not installed" 2 1 "显示插件“nosuch”（QT_QPA_PLATFORM）没有安装" -- QT_QPA_PLATFORM=nosuch -- --
run "one of two plugins not installed" 0 - "window shown" "!nosuch" -- OSTREVAN_EXIT_WHEN_SHOWN=1 \
    QT_QPA_PLATFORM="nosuch;offscreen" -- --
run "a value where none is taken" 2 2 "选项 -reverse 不带值 / -reverse takes no value: -reverse=1" -- -- -reverse=1 --

if command -v Xvfb >/dev/null; then
  live=$(free_display $((dead + 1)))
  Xvfb ":$live" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$live" ] && break; sleep 0.1; done
  # Under AddressSanitizer the libraries a real display brings in (D-Bus, the
  # fonts) leave their own memory at exit, and under ThreadSanitizer the X
  # libraries (xcb, Xlib, Xrender), not built with it, take and hand over their
  # own locks in ways it cannot follow; what is asked here is the window. The
  # program's own threads are checked by the other tests.
  run "a display that answers" 0 - "window shown" -- DISPLAY=":$live" WAYLAND_DISPLAY=wayland-dead \
      OSTREVAN_EXIT_WHEN_SHOWN=1 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}report_bugs=0" -- --
fi

exit $((failures > 0))
