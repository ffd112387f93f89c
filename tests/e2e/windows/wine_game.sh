#!/usr/bin/env bash
# The Windows game as a player gets it: the zip unpacked into a fresh folder and Varnex.exe run
# under Wine in a virtual X server.
#  1. no window manager: the menu's picture matches varnex-sim.exe's frame; Alt+F4 ends it;
#  2. openbox: "spielen", a few seconds of play, Escape saves, the game plays silently (no
#     sound device under Wine here) and Escape in the menu ends it with 0;
#  3. a second start resumes the saved game; the window manager's close in play saves quietly
#     and ends with 0; a third start resumes that save, and a log-off in play saves it again;
#  4. everything the game wrote lies inside the copy's own "Varnex Data";
#  5. the Linux world table server plays the three recordings as the game made them: each a part
#     left with a save, each resuming the save the one before it left.
#   wine_game.sh ZIP VARNEX_SIM_EXE SCREEN_CHECK LINUX_SERVER   (WINEPREFIX etc. from scripts/test-windows)
# Exit 77 (skipped) only when xvfb-run is missing.
set -u

if [[ "${1:-}" != "--inside" ]]; then
  zip="$1" sim="$2" check="$3" server="$4"
  [[ -x "$server" ]] || { echo "$server is missing (make build builds it)"; exit 1; }
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: test skipped"
    exit 77
  fi
  for tool in wine xdotool openbox wmctrl unzip; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing (scripts/install-deps installs it)"; exit 1; }
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/fresh" "$work/ramp"
  unzip -q "$zip" -d "$work/fresh" || exit 1
  unzip -q "$zip" -d "$work/ramp" || exit 1
  [[ -f "$work/fresh/Varnex/Varnex.exe" ]] || { echo "FAIL: the zip has no Varnex/Varnex.exe"; exit 1; }
  for part in "Varnex Data/Optionen.ini" README.txt fonts/fonts.list licenses/SDL2.txt licenses/cairo.txt; do
    [[ -s "$work/fresh/Varnex/$part" ]] || { echo "FAIL: the zip has no Varnex/$part"; exit 1; }
  done
  # The picture check's copy: backdrops of one horizontal ramp, so scrolling and the random
  # choice of backdrop do not matter and a shift or a wrong scale does.
  "$check" --backdrop "$work/ramp.png" || exit 1
  for i in 0 1 2 3 4 5 6 7; do cp "$work/ramp.png" "$work/ramp/Varnex/Varnex Data/Universe$i.png"; done
  cp "$sim" "$work/ramp/Varnex/" || exit 1
  printf '@90 shot menu.png\n' >"$work/shot.txt"
  (cd "$work/ramp/Varnex" && wine ./varnex-sim.exe --script "$(winepath -w "$work/shot.txt" 2>/dev/null)" \
      --max-frames 90 >"$work/sim.log" 2>&1) || { cat "$work/sim.log"; echo "FAIL: varnex-sim.exe"; exit 1; }
  mv "$work/ramp/Varnex/menu.png" "$work/menu.png" || { cat "$work/sim.log"; echo "FAIL: no frame from varnex-sim.exe"; exit 1; }
  rm "$work/ramp/Varnex/varnex-sim.exe"
  (cd "$work/fresh" && find . -type f -exec sha256sum {} + | sort) >"$work/before.txt"
  xvfb-run -a -s "-screen 0 1280x1024x24 -br" bash "$0" --inside "$work" "$check" "$server"
  exit $?
fi

work="$2" check="$3" server="$4"
# A Wine prefix and server of their own, started on this X display: the tests' server runs
# without one, and a game started through it finds no screen.
export WINEPREFIX="${WINEPREFIX:-$work/wine}-display"
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1' EXIT
fail() {
  echo "FAIL: $*"
  [[ -n "${pid:-}" ]] && kill -9 "$pid" 2>/dev/null
  cat "$work/varnex.log" 2>/dev/null
  exit 1
}

# Starts Varnex.exe of a copy ($1: its folder) from another working folder; sets $pid, $window.
start_game() {
  game_folder="$1"
  (cd "$work" && exec wine "$game_folder/Varnex.exe" >"$work/varnex.log" 2>&1) &
  pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Varnex$' 2>/dev/null | head -n1) ||
    fail "no window titled Varnex appeared"
  sleep 4   # the splash, then the menu
}

# Waits for the game to end; sets $code.
wait_end() {
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the game did not end: $1"
  wait "$pid"
  code=$?
}

# The game's window looked up again right before it is closed: the one found at the start may
# have been the splash's, gone by then.
current_window() {
  window=$(timeout 20 xdotool search --onlyvisible --name '^Varnex$' 2>/dev/null | tail -n1)
  [[ -n "$window" ]] || fail "no window titled Varnex to close: $1"
}

press() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
}

click_play() {
  xdotool mousemove 640 512 sleep 0.2 mousemove_relative -- 0 -60 sleep 0.3 click 1
}

# 1. The picture without a window manager, then Alt+F4.
start_game "$work/ramp/Varnex"
ok=0
for _ in 1 2 3 4 5 6; do
  "$check" "$work/menu.png" fullscreen >"$work/check.log" && { ok=1; break; }
  sleep 1.5
done
cat "$work/check.log"
[[ $ok -eq 1 ]] || xwininfo -root -tree 2>/dev/null | grep -i -E 'varnex|wine' | head -n 20
[[ $ok -eq 1 ]] || fail "the menu's picture differs from varnex-sim.exe's frame"
echo "PASS: the menu as varnex-sim.exe draws it"
current_window "Alt+F4"
xdotool windowactivate --sync "$window" 2>/dev/null
xdotool key --window "$window" alt+F4
wait_end "Alt+F4 in the menu"
[[ $code -eq 0 ]] || fail "Alt+F4 in the menu: exit code $code"
echo "PASS: Alt+F4 ends the game with 0"

# 2. Under openbox: play, Escape saves, silent sound.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1
data="$work/fresh/Varnex/Varnex Data"
start_game "$work/fresh/Varnex"
click_play
sleep 5
press Escape
for _ in $(seq 1 50); do [[ -s "$data/Save.dat" ]] && break; sleep 0.2; done
[[ -s "$data/Save.dat" ]] || fail "Escape in play wrote no Save.dat"
cp "$data/Save.dat" "$work/first-save.dat"
for _ in $(seq 1 20); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 1
  press Escape
done
wait_end "Escape in the menu"
[[ $code -eq 0 ]] || fail "Escape: exit code $code"
grep -q "no sound device" "$work/varnex.log" && echo "PASS: played silently: $(grep 'no sound device' "$work/varnex.log")"
echo "PASS: play, Escape saved the game, Escape ended it with 0"

# 3. A second start resumes; the window manager's close in play saves quietly.
start_game "$work/fresh/Varnex"
click_play
sleep 4
[[ ! -e "$data/Save.dat" ]] || fail "the saved game was not resumed (Save.dat still there)"
echo "PASS: the second start resumed the saved game"
current_window "close in play"
wmctrl -i -c "$window"
wait_end "a close request in play"
[[ $code -eq 0 ]] || fail "close in play: exit code $code"
[[ -s "$data/Save.dat" ]] || fail "close in play: no quiet save"
echo "PASS: a close request in play saved the game and ended it with 0"

# 3b. A log-off in play: Wine ends its session as Windows does (every window is asked, then told,
# then the processes end). The quiet save must be a whole pair: the checksum in the icon's last
# four bytes is the CRC-32 of Save.dat.
start_game "$work/fresh/Varnex"
click_play
sleep 4
[[ ! -e "$data/Save.dat" ]] || fail "the save of the close was not resumed (Save.dat still there)"
wineboot --end-session </dev/null >/dev/null 2>&1
wait_end "a log-off in play"
[[ -s "$data/Save.dat" ]] || fail "a log-off in play: no quiet save"
python3 - "$data/Save.dat" "$data/VarnexIcon.png" <<'PY' || fail "a log-off in play: the save and its checksum copy differ"
import sys, zlib
save = open(sys.argv[1], 'rb').read()
icon = open(sys.argv[2], 'rb').read()
sys.exit(0 if int.from_bytes(icon[-4:], 'little') == zlib.crc32(save) else 1)
PY
echo "PASS: a log-off in play saved the game whole before the session ended"
kill "$wm" 2>/dev/null

# 4. Only the copy's own "Varnex Data" changed.
(cd "$work/fresh" && find . -type f -exec sha256sum {} + | sort) >"$work/after.txt"
changed=$(diff "$work/before.txt" "$work/after.txt" | grep '^[<>]' | sed 's/^[<>] [0-9a-f]*  //' | sort -u |
          grep -v '^\./Varnex/Varnex Data/' || true)
[[ -z "$changed" ]] || fail "files written outside the copy's Varnex Data: $changed"
appdata=$(winepath -u 'C:\users' 2>/dev/null)
if [[ -n "$appdata" ]] && find "$appdata" -path '*AppData/Local/Varnex*' 2>/dev/null | grep -q .; then
  fail "the portable copy wrote to %LOCALAPPDATA%\\Varnex"
fi
echo "PASS: the copy wrote only inside its own Varnex Data"

# 5. The Linux server plays Varnex.exe's recordings: each a part, each resuming the one before.
left=""
count=0
for recording in "$data/Replays/"game-*.vxr; do
  [[ -e "$recording" ]] || fail "Varnex.exe kept no recordings"
  facts=$("$server" verify "$recording") || fail "the server could not play $(basename "$recording")"
  outcome=$(jq -r '.outcome + " " + .end' <<<"$facts")
  case "$outcome" in
    "played saved" | "played quit-requested" | "played focus-lost") ;;
    *) fail "the server did not play $(basename "$recording") as recorded: $outcome $(jq -r .detail <<<"$facts")" ;;
  esac
  [[ "$(jq -r .resumedSave <<<"$facts")" == "$left" ]] || fail "$(basename "$recording") does not resume the save the game before it left"
  left=$(jq -r .leftSave <<<"$facts")
  count=$((count + 1))
done
[[ $count -eq 3 ]] || fail "expected three recordings, found $count"
echo "PASS: the Linux world table server played Varnex.exe's three recordings as a chain of parts"
