#!/usr/bin/env bash
# Smoke test of the real game in a virtual X server: the window must appear, and Escape in
# the menu must end the program with exit code 0.
#   xvfb_smoke.sh VARNEX GAME_DIR
# Exit 77 (skipped) only when xvfb-run is missing.
set -u

if [[ "${1:-}" != "--inside" ]]; then
  game="$1"
  game_dir="$2"
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: smoke test skipped"
    exit 77
  fi
  if ! command -v xdotool >/dev/null 2>&1; then
    echo "xdotool is not installed (scripts/install-deps installs it)"
    exit 1
  fi
  # A portable copy of its own (the game keeps its files beside the executable), so that the
  # staged settings are not touched.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$game_dir/Varnex Data" "$work/" || exit 1
  cp "$game" "$work/varnex" || exit 1
  game="$work/varnex"
  [[ -f "$game_dir/VarnexIcon.png" ]] && cp "$game_dir/VarnexIcon.png" "$work/"
  export SDL_AUDIODRIVER=dummy
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$game" "$work"
  exit $?
fi

game="$2"
work="$3"
log="$work/varnex.log"
cd "$work" || exit 1
"$game" >"$log" 2>&1 &
pid=$!

if ! window=$(timeout 60 "$(dirname "${BASH_SOURCE[0]}")/find_window" --onlyvisible --name '^Varnex$' 2>/dev/null); then
  echo "FAIL: no window titled Varnex appeared within 60 s"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  cat "$log"
  exit 1
fi
echo "window: $window"

# Escape acts when it is let go in the menu, which follows the splash (at least 1.5 s):
# press and release it, held long enough for a frame to see it, until the game ends.
for attempt in $(seq 1 30); do
  sleep 1
  kill -0 "$pid" 2>/dev/null || break
  xdotool keydown Escape
  sleep 0.15
  xdotool keyup Escape
done
for attempt in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the game did not end after Escape"
  kill "$pid"
  wait "$pid" 2>/dev/null
  cat "$log"
  exit 1
fi
wait "$pid"
code=$?
cat "$log"
if [[ $code -ne 0 ]]; then
  echo "FAIL: exit code $code"
  exit 1
fi
echo "PASS: window seen, Escape ended the game with exit code 0"
