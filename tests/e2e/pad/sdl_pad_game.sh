#!/usr/bin/env bash
# The real sdl backend's game controller path: sdl_pad_game plays a game with SDL's virtual
# pad (menu, A on "spielen", stick, fire, pulled out = pause, plugged in, Start = resume) under
# SDL's dummy video and audio drivers; its recording then replays headless to the same end.
#   sdl_pad_game.sh SDL_PAD_GAME VARNEX_SIM GAME_DIR
set -u
program="$1"
sim="$2"
game_dir="$3"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/game.log" 2>/dev/null; exit 1; }
cp -r "$game_dir/Varnex Data" "$work/"
[[ -f "$game_dir/VarnexIcon.png" ]] && cp "$game_dir/VarnexIcon.png" "$work/"
rm -rf "$work/Varnex Data/Save.dat" "$work/Varnex Data/Replays"

# The dummy driver's window never holds the keyboard focus, and SDL drops the input of pads
# while no window of the program does, unless told otherwise.
export SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1
(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 "$program" "$work") >"$work/game.log" 2>&1 ||
  fail "the pad game did not pass (exit $?)"
grep -q "every step passed" "$work/game.log" || fail "the script did not run to its end"
[[ -s "$work/Varnex Data/Save.dat" ]] || fail "the SIGTERM in play did not save the game"

replay=$(ls -t "$work/Varnex Data/Replays"/game-*.vxr 2>/dev/null | head -1)
[[ -n "$replay" ]] || fail "no replay was written"
"$sim" --replay "$replay" --end-state "$work/played.json" >"$work/sim.log" 2>&1 ||
  { cat "$work/sim.log"; fail "the pad game's replay did not play to its end"; }
"$sim" --replay "$replay" --recorded-end "$work/recorded.json" || fail "no recorded end"
cmp -s "$work/played.json" "$work/recorded.json" ||
  { cat "$work/played.json" "$work/recorded.json"; fail "the replayed end differs from the recorded one"; }
echo "PASS: a pad game on the sdl backend, and its replay"
