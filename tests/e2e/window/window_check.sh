#!/usr/bin/env bash
# The real game on X screens of two sizes, with and without a window manager: every Alt+Enter
# (full screen -> window -> full screen -> window) must show the whole picture letterboxed,
# compared with a frame of the headless runner; a window never exceeds the screen.
# The copy under test is started through a symlink from another working folder and has no
# sound device: it must find its own data folder, play silently and write its settings.
#   window_check.sh VARNEX VARNEX_SIM SCREEN_CHECK GAME_DIR
# Exit 77 (skipped) only when xvfb-run is missing.
set -u

if [[ "${1:-}" != "--inside" ]]; then
  game="$1" sim="$2" check="$3" game_dir="$4"
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: test skipped"
    exit 77
  fi
  for tool in xdotool openbox; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps installs it)"; exit 1; }
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # A portable copy whose backdrops are one horizontal ramp, so the backdrop's scrolling and
  # random choice do not matter and any shift or wrong scale does.
  mkdir -p "$work/game" "$work/elsewhere" "$work/bin"
  cp -r "$game_dir/Varnex Data" "$game_dir/VarnexIcon.png" "$game" "$work/game/" || exit 1
  "$check" --backdrop "$work/ramp.png" || exit 1
  for i in 0 1 2 3 4 5 6 7; do cp "$work/ramp.png" "$work/game/Varnex Data/Universe$i.png"; done
  ln -s "$work/game/varnex" "$work/bin/varnex"
  cp "$work/game/Varnex Data/Optionen.ini" "$work/Optionen.orig"
  grep -aq '^Musik *= *[1-9]' "$work/Optionen.orig" || { echo "the staged settings have no music volume"; exit 1; }
  printf '@90 shot %s\n' "$work/menu.png" > "$work/shot.txt"
  "$sim" --dir "$work/game" --script "$work/shot.txt" --max-frames 90 || exit 1
  failed=0
  for screen in 1920x1080 800x600; do
    for wm in none openbox; do
      echo "== screen $screen, window manager: $wm"
      xvfb-run -a -s "-screen 0 ${screen}x24 -br" bash "$0" --inside "$work" "$check" "$wm" || failed=1
    done
  done
  exit $failed
fi

work="$2" check="$3" wm="$4"
if [[ "$wm" == openbox ]]; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  sleep 1
fi
cd "$work/elsewhere" || exit 1
touch "$work/started"
SDL_AUDIODRIVER=no-such-device "$work/bin/varnex" >"$work/varnex.log" 2>&1 &
pid=$!
fail() {
  echo "FAIL: $*"
  kill -9 "$pid" 2>/dev/null
  cat "$work/varnex.log"
  exit 1
}
# The picture settles within a moment (the splash lasts 1.5 s, a window manager takes its
# time); a slow (sanitized) build gets a few more tries.
settled() {
  local mode="$1" attempt
  for attempt in 1 2 3 4 5 6; do
    sleep 1.2
    "$check" "$work/menu.png" "$mode" >"$work/check.log" && { cat "$work/check.log"; return 0; }
  done
  cat "$work/check.log"
  return 1
}
timeout 60 "$(dirname "${BASH_SOURCE[0]}")/../find_window" --onlyvisible --name '^Varnex$' >/dev/null || fail "no window titled Varnex"
sleep 1.5
settled fullscreen || fail "at the start"
for mode in window fullscreen window; do
  xdotool key alt+Return
  settled "$mode" || fail "after Alt+Enter to $mode"
done
for attempt in $(seq 1 20); do
  kill -0 "$pid" 2>/dev/null || break
  xdotool keydown Escape; sleep 0.15; xdotool keyup Escape; sleep 0.5
done
kill -0 "$pid" 2>/dev/null && fail "Escape did not end the game"
wait "$pid"
code=$?
[[ -n "${wm_pid:-}" ]] && kill "$wm_pid" 2>/dev/null
[[ $code -eq 0 ]] || fail "exit code $code"
grep -q "no sound device, playing silently" "$work/varnex.log" || fail "no word about the missing sound device"
[[ $(wc -l <"$work/varnex.log") -eq 1 ]] || fail "more than one line on standard error"
[[ "$work/game/Varnex Data/Optionen.ini" -nt "$work/started" ]] || fail "the settings were not written beside the executable"
[[ -z "$(ls -A "$work/elsewhere")" ]] || fail "the game wrote into its working folder"
# The volumes read at the start are the volumes written at the end, sound device or not.
[[ "$(grep -a '^Musik' "$work/game/Varnex Data/Optionen.ini")" == "$(grep -a '^Musik' "$work/Optionen.orig")" ]] ||
  fail "the written settings lost the music volume"
echo "PASS"
