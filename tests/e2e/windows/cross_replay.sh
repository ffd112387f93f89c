#!/usr/bin/env bash
# The same game on both systems: a game recorded by the Linux runner plays back under Wine
# (varnex-sim.exe) to the recorded end state, and one recorded under Wine plays back on Linux.
#   cross_replay.sh LINUX_SIM WINDOWS_SIM WINDOWS_GAME_DIR     (WINEPREFIX etc. from scripts/test-windows)
# Exit 77 (skipped) when the Linux build's runner is missing (make build first).
set -u
linux_sim="$1" windows_sim="$2" game_dir="$3"
if [[ ! -x "$linux_sim" ]]; then
  echo "the Linux runner $linux_sim is missing (make build): test skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work"/*.log 2>/dev/null; exit 1; }
win() { winepath -w "$1" 2>/dev/null; }

# Click "spielen", move and fire for a while, Escape: the saving screen ends the recording.
printf '%s' $'@5 move 0 -60\n@6 press left\n@7 release left\n@200 move 120 -40\n@201 press left\n@204 release left\n@260 move -200 10\n@261 press right\n@263 release right\n@400 key 1 down\n@402 key 1 up\n@700 quit\n' >"$work/play.script"

for system in linux windows; do
  mkdir -p "$work/$system"
  cp -r "$game_dir/Varnex Data" "$game_dir/VarnexIcon.png" "$work/$system/"
  [[ -d "$game_dir/fonts" ]] && cp -r "$game_dir/fonts" "$work/$system/"
  rm -rf "$work/$system/Varnex Data/Save.dat" "$work/$system/Varnex Data/Replays"
done
"$linux_sim" --dir "$work/linux" --seed 11 --script "$work/play.script" >"$work/record-linux.log" 2>&1 ||
  fail "the Linux runner did not record a game"
wine "$windows_sim" --dir "$(win "$work/windows")" --seed 11 --script "$(win "$work/play.script")" \
  >"$work/record-windows.log" 2>&1 </dev/null || fail "varnex-sim.exe did not record a game"

check() {  # recorded on $1, played back on $2
  local file
  file=$(ls "$work/$1/Varnex Data/Replays"/game-*.vxr 2>/dev/null | head -1)
  [[ -n "$file" ]] || fail "no replay recorded on $1"
  "$linux_sim" --replay "$file" --recorded-end "$work/recorded-$1.json" >/dev/null 2>&1 ||
    fail "no recorded end in the replay from $1"
  if [[ "$2" == linux ]]; then
    "$linux_sim" --replay "$file" --end-state "$work/played-$1.json" >"$work/play-$1.log" 2>&1
  else
    wine "$windows_sim" --replay "$(win "$file")" --end-state "$(win "$work/played-$1.json")" \
      >"$work/play-$1.log" 2>&1 </dev/null
  fi
  [[ -s "$work/played-$1.json" ]] || fail "the replay from $1 did not play to its end on $2"
  cmp -s "$work/played-$1.json" "$work/recorded-$1.json" ||
    { cat "$work/played-$1.json" "$work/recorded-$1.json"; fail "recorded on $1, played on $2: the end states differ"; }
  grep -q '"screen":"saving"' "$work/recorded-$1.json" || { cat "$work/recorded-$1.json"; fail "the game from $1 did not end saving"; }
  echo "PASS: recorded on $1, played back on $2 to the same end state"
}
check linux windows
check windows linux
