#!/usr/bin/env bash
# The real game's ends in a virtual X server: SIGTERM in the menu ends it with exit code 0 and
# writes the settings; under a window manager (openbox) the window's close request during play
# saves the game quietly, writes the settings and ends with 0.
#   xvfb_ending.sh VARNEX GAME_DIR
# Exit 77 (skipped) only when xvfb-run is missing.
set -u

if [[ "${1:-}" != "--inside" ]]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: test skipped"
    exit 77
  fi
  for tool in xdotool openbox wmctrl; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing (scripts/install-deps installs it)"; exit 1; }
  done
  export SDL_AUDIODRIVER=dummy
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$1" "$2"
  exit $?
fi

game="$2"
game_dir="$3"
fail() { echo "FAIL: $*"; exit 1; }

# Starts the game in a fresh copy of the folder with settings in a spelling the game never
# writes; sets $work, $pid, $window.
start_game() {
  work=$(mktemp -d)
  cp -r "$game_dir/Varnex Data" "$work/"
  [[ -f "$game_dir/VarnexIcon.png" ]] && cp "$game_dir/VarnexIcon.png" "$work/"
  rm -f "$work/Varnex Data/Save.dat"
  printf '[Sound]\r\nMusik=30\r\n' >"$work/Varnex Data/Optionen.ini"
  # The game's folder is the one holding the executable: a copy of it makes this a portable copy.
  cp "$game" "$work/varnex"
  (cd "$work" && exec "$work/varnex" >"$work/varnex.log" 2>&1) &
  pid=$!
  window=$(timeout 60 "$(dirname "${BASH_SOURCE[0]}")/find_window" --onlyvisible --name '^Varnex$' 2>/dev/null) ||
    fail "no window titled Varnex appeared"
  sleep 3   # the splash, then the menu
}

# Waits for the game to end; sets $code.
wait_end() {
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    cat "$work/varnex.log"
    fail "the game did not end: $1"
  fi
  wait "$pid"
  code=$?
}

settings_written() { grep -q $'Musik = 30\r' "$work/Varnex Data/Optionen.ini"; }

# 1. SIGTERM in the menu, no window manager.
start_game
kill -TERM "$pid"
wait_end "SIGTERM in the menu"
[[ $code -eq 0 ]] || fail "SIGTERM in the menu: exit code $code"
settings_written || fail "SIGTERM in the menu: settings not written"
[[ ! -e "$work/Varnex Data/Save.dat" ]] || fail "SIGTERM in the menu wrote a save"
echo "PASS: SIGTERM in the menu"
rm -rf "$work"

# 2. The window manager's close request during play.
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
start_game
xdotool mousemove_relative -- 0 -60   # onto "spielen"
sleep 0.3
xdotool click 1
sleep 4                               # the loading screen, then play
[[ -z "$(ls "$work/Varnex Data/Save.dat" 2>/dev/null)" ]] || fail "a save before the close"
# Looked up again: the window found at the start may have been the splash's, gone by now.
window=$(timeout 20 "$(dirname "${BASH_SOURCE[0]}")/find_window" --onlyvisible --pid "$pid" --name '^Varnex$' | tail -1)
wmctrl -i -c "$window"
wait_end "a close request in play"
kill "$wm" 2>/dev/null
[[ $code -eq 0 ]] || fail "close in play: exit code $code"
[[ -s "$work/Varnex Data/Save.dat" ]] || { cat "$work/varnex.log"; fail "close in play: no save"; }
settings_written || fail "close in play: settings not written"
echo "PASS: a close request in play saved the game and wrote the settings"
rm -rf "$work"
