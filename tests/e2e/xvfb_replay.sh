#!/usr/bin/env bash
# Games of the real game in a virtual X server, driven by xdotool, are recorded and replayed
# headless: each replay plays to its end (exit 0) and its end state equals the recorded one.
# Three games in one portable copy: a new game left with Escape (it is saved), the resumed
# game, and a game ended by a focus loss. Playback leaves the player's files as they were.
#   xvfb_replay.sh VARNEX VARNEX_SIM GAME_DIR
# Exit 77 (skipped) only when xvfb-run is missing.
set -u

if [[ "${1:-}" != "--inside" ]]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: test skipped"
    exit 77
  fi
  for tool in xdotool openbox; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing (scripts/install-deps installs it)"; exit 1; }
  done
  export SDL_AUDIODRIVER=dummy
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$1" "$2" "$3"
  exit $?
fi

game="$2"
sim="$3"
game_dir="$4"
fail() { echo "FAIL: $*"; [[ -f "$work/varnex.log" ]] && cat "$work/varnex.log"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"; [[ -n "${wm:-}" ]] && kill "$wm" 2>/dev/null' EXIT
cp -r "$game_dir/Varnex Data" "$work/"
[[ -f "$game_dir/VarnexIcon.png" ]] && cp "$game_dir/VarnexIcon.png" "$work/"
rm -rf "$work/Varnex Data/Save.dat" "$work/Varnex Data/Replays"
# The game's folder is the one holding the executable: a copy of it makes this a portable copy.
cp "$game" "$work/varnex"
replays="$work/Varnex Data/Replays"

# The focus test needs a window manager to hand the focus on.
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

start_game() {
  (cd "$work" && exec "$work/varnex" >"$work/varnex.log" 2>&1) &
  pid=$!
  # This process's window: an earlier game's may linger a moment under the same title.
  window=$(timeout 60 "$(dirname "${BASH_SOURCE[0]}")/find_window" --onlyvisible --pid "$pid" --name '^Varnex$' 2>/dev/null | tail -1) ||
    fail "no window titled Varnex appeared"
  sleep 3   # the splash, then the menu
  xdotool mousemove_relative -- 0 -60   # onto "spielen"
  sleep 0.3
  xdotool click 1
  sleep 3   # the loading screen
}

# Some play: the ship moves and fires.
play_a_little() {
  for step in 1 2 3 4 5 6; do
    xdotool mousemove_relative -- $((step % 2 ? 90 : -70)) -15
    xdotool click 1
    sleep 0.25
  done
}

key() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
}

wait_end() {
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "the game did not end: $1"; }
  wait "$pid"
  code=$?
}

# Replays the newest replay headless; its end must equal the recorded end.
check_replay() {
  local what=$1 expected_screen=$2
  local file
  file=$(ls -t "$replays"/game-*.vxr 2>/dev/null | head -1)
  [[ -n "$file" ]] || fail "$what: no replay was written"
  ls "$replays" | grep -q '\.part' && fail "$what: pieces left beside the finished replay"
  local before
  before=$(cd "$work/Varnex Data" && md5sum Save.dat Highscore.dat Optionen.ini VarnexIcon.png 2>/dev/null; ls -R)
  "$sim" --replay "$file" --end-state "$work/played.json" >"$work/sim.log" 2>&1 ||
    { cat "$work/sim.log"; fail "$what: the replay did not play to its end"; }
  "$sim" --replay "$file" --recorded-end "$work/recorded.json" || fail "$what: no recorded end"
  cmp -s "$work/played.json" "$work/recorded.json" ||
    { cat "$work/played.json" "$work/recorded.json"; fail "$what: the end states differ"; }
  grep -q "\"screen\":\"$expected_screen\"" "$work/recorded.json" ||
    { cat "$work/recorded.json"; fail "$what: the recording does not end in $expected_screen"; }
  [[ "$before" == "$(cd "$work/Varnex Data" && md5sum Save.dat Highscore.dat Optionen.ini VarnexIcon.png 2>/dev/null; ls -R)" ]] ||
    fail "$what: the playback changed the player's files"
  echo "PASS: $what ($("$sim" --replay "$file" --to-script | head -1 | cut -c3-))"
  mv "$file" "$file.checked"
}

# 1. A new game, left with Escape: the saving screen ends the recording; then the menu ends.
start_game
play_a_little
key Escape
sleep 2
key Escape
wait_end "Escape in the menu"
[[ -s "$work/Varnex Data/Save.dat" ]] || fail "the first game was not saved"
check_replay "a new game left with Escape" saving

# On screen: the replay plays at its own speed and the program ends with it; Escape ends it
# early. Neither touches the player's files.
first=$(ls "$replays"/*.checked | head -1)
before=$(cd "$work/Varnex Data" && md5sum Save.dat Optionen.ini; ls -R)
started=$(date +%s)
"$work/varnex" --replay "$first" >"$work/onscreen.log" 2>&1 || { cat "$work/onscreen.log"; fail "on screen: the replay did not end with 0"; }
took=$(( $(date +%s) - started ))
(( took >= 5 )) || fail "on screen: a 7-second game played in $took s, not at its own speed"
"$work/varnex" --replay "$first" >"$work/onscreen.log" 2>&1 &
pid=$!
timeout 60 "$(dirname "${BASH_SOURCE[0]}")/find_window" --onlyvisible --name '^Varnex$' >/dev/null 2>&1 || fail "on screen: no window"
sleep 2.5
key Escape
wait_end "Escape during an on-screen replay"
[[ $code -eq 0 ]] || fail "Escape on screen: exit code $code"
[[ "$before" == "$(cd "$work/Varnex Data" && md5sum Save.dat Optionen.ini; ls -R)" ]] ||
  fail "on screen: the playback changed the player's files"
echo "PASS: on screen at its own speed ($took s), Escape ends it"

# 2. The saved game resumed, some play, Escape again.
start_game
play_a_little
key Escape
sleep 2
key Escape
wait_end "Escape in the menu after the resumed game"
grep -aq 'file:Varnex Data\\Save.dat' "$(ls -t "$replays"/game-*.vxr | head -1)" ||
  fail "the resumed game's replay does not hold the save it resumed"
check_replay "a resumed game" saving

# 3. A game that ends when the window loses the focus (saved quietly, the program ends).
start_game
play_a_little
# The window is looked up again: the one found at the start may have been the splash's, gone by
# now (BadWindow). Tried again while the game runs, in case a search meets a vanishing window.
for _ in 1 2 3 4 5; do
  window=$(timeout 20 "$(dirname "${BASH_SOURCE[0]}")/find_window" --onlyvisible --pid "$pid" --name '^Varnex$' | tail -1)
  [[ -n "$window" ]] && xdotool windowminimize "$window" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
wait_end "a focus loss in play"
[[ $code -eq 0 ]] || fail "focus loss: exit code $code"
# The quiet save names its screen "saving" as well.
check_replay "a game ended by a focus loss" saving
