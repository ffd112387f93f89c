#!/usr/bin/env bash
# The real game loses its display: the X server is ended under it in every screen (menu,
# options, highscore, loading at several moments, play, pause, saving screen, name entry).
# Each time it must end with the lost-display exit code, with the settings written, a live game
# saved as a whole pair (or the resumed save still there), and a score being entered put in the
# table under the name typed so far, its recording kept as the table's (and playing to its end).
#   xvfb_display_loss.sh VARNEX GAME_DIR EXIT_CODE
# Exit 77 (skipped) only when Xvfb is missing.
set -u
game="$1" game_dir="$2" lost_code="$3"
for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    [[ "$tool" == Xvfb ]] && { echo "Xvfb is not installed: test skipped"; exit 77; }
    echo "$tool is missing (scripts/install-deps installs it)"; exit 1
  fi
done
export SDL_AUDIODRIVER=dummy
failures=0 cases=0 pid=0 xvfb=0
fail() { echo "FAIL: $case: $*"; [[ -f "$work/varnex.log" ]] && sed 's/^/  | /' "$work/varnex.log"; failures=$((failures + 1)); }

# The player's files, decoded independently of the game: the save pair's state, and the table.
pair_state() {   # whole: a save whose checksum is in the icon copy; none; split
  python3 - "$work/Varnex Data" <<'PY'
import sys, zlib, os
d = sys.argv[1]
save, icon = os.path.join(d, "Save.dat"), os.path.join(d, "VarnexIcon.png")
if not os.path.exists(save): print("none"); sys.exit()
s = open(save, "rb").read()
i = open(icon, "rb").read() if os.path.exists(icon) else b""
print("whole" if len(i) >= 4 and int.from_bytes(i[-4:], "little") == zlib.crc32(s) else "split")
PY
}
table_has() {   # table_has SCORE NAME
  python3 - "$work/Varnex Data/Highscore.dat" "$1" "$2" <<'PY'
import sys
key = b"Nachtfalk"
try: data = bytes(b ^ 0x6B for b in open(sys.argv[1], "rb").read())
except OSError: sys.exit(1)
lines = [bytes((~(c ^ key[i % len(key)])) & 0xFF for i, c in enumerate(l)).decode("latin-1") for l in data.split(b"\r\n")]
rows = [(lines[k], lines[k + 1]) for k in range(0, len(lines) - 2, 3)]
sys.exit(0 if (sys.argv[2], sys.argv[3]) in rows else 1)
PY
}
# A resumed game without hit points, lost in its first frame with 4321 points (as the release
# tests plant it), and a full table whose last row it beats.
plant_lost_game() {
  python3 - "$work" <<'PY'
import sys, zlib, struct
w = sys.argv[1]
values = [10, 0, 0, 0, 4321, 0, 0, 0, 1, 0, 0, 810, 4400, 5, 6, 0, -768, 1, 0, 512, 0, 500, 50, 10, 0]
save = bytes(b ^ 0x6B for b in struct.pack("<%di" % len(values), *values))
open(w + "/Varnex Data/Save.dat", "wb").write(save)
icon = open(w + "/VarnexIcon.png", "rb").read()
open(w + "/Varnex Data/VarnexIcon.png", "wb").write(icon + struct.pack("<I", zlib.crc32(save)))
key = b"Nachtfalk"
rows = [(str(10000 - 1000 * i), "p%d" % i) for i in range(10)] + [("500", "letzter")]
text = b"".join(bytes((~(c ^ key[i % len(key)])) & 0xFF for i, c in enumerate(t.encode())) + b"\r\n"
                for s, n in rows for t in (s, n, "9"))
open(w + "/Varnex Data/Highscore.dat", "wb").write(bytes(b ^ 0x6B for b in text))
PY
}
# A game saved earlier (a resumed one of 4321 points with enemies), to see it survive loading.
plant_save() {
  python3 - "$work" <<'PY'
import sys, zlib, struct
w = sys.argv[1]
values = [1, 0, 100, 0, 4321, 0, 3, 0, 0, 0, 0, 0, 4400, 5, 6, 0, -768, 1, 0, 512, 0, 300, 50, 10, 0]
save = bytes(b ^ 0x6B for b in struct.pack("<%di" % len(values), *values))
open(w + "/Varnex Data/Save.dat", "wb").write(save)
icon = open(w + "/VarnexIcon.png", "rb").read()
open(w + "/Varnex Data/VarnexIcon.png", "wb").write(icon + struct.pack("<I", zlib.crc32(save)))
PY
}

# A server of its own for each case, so that ending it ends only this game's display.
start_game() {   # start_game PLANT
  work=$(mktemp -d)
  cp -r "$game_dir/Varnex Data" "$work/"
  cp "$game_dir/VarnexIcon.png" "$work/"
  rm -f "$work/Varnex Data/Save.dat" "$work/Varnex Data/Highscore.dat"
  printf '[Sound]\r\nMusik=30\r\n' >"$work/Varnex Data/Optionen.ini"
  cp "$game" "$work/varnex"
  "$1"
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
  (cd "$work" && exec "$work/varnex" >"$work/varnex.log" 2>&1) &
  pid=$!
  timeout 60 "$(dirname "${BASH_SOURCE[0]}")/find_window" --onlyvisible --name '^Varnex$' >/dev/null 2>&1 || { fail "no window"; return 1; }
  sleep 8   # the splash, then the menu (slow on a busy machine)
}
nothing() { :; }
key() { xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; }
click_at() {   # click_at DY: the pointer starts at (512, 350); "spielen" is at -60, "optionen" 0, "highscore" +100
  xdotool mousemove_relative -- 0 "$1"; sleep 0.3; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
}
# Ends the X server, then waits for the game; sets $code.
end_display() {
  kill -KILL "$xvfb"
  wait "$xvfb" 2>/dev/null
  code=timeout
  for _ in $(seq 1 200); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; code=$?; break; fi
    sleep 0.05
  done
  [[ "$code" == timeout ]] && { kill -KILL "$pid"; wait "$pid" 2>/dev/null; }
  cases=$((cases + 1))
}
settings_written() { grep -q $'Musik = 30\r' "$work/Varnex Data/Optionen.ini" || fail "the settings were not written"; }
expect_code() { [[ "$code" == "$lost_code" ]] || fail "exit code $code, not $lost_code"; }
finish() {
  for p in "$pid" "$xvfb"; do
    if [[ "$p" -gt 0 ]] && kill -0 "$p" 2>/dev/null; then kill -KILL "$p"; wait "$p" 2>/dev/null; fi
  done
  pid=0 xvfb=0
  rm -rf "$work"
}

case="menu"
if start_game nothing; then
  end_display; expect_code; settings_written
  [[ "$(pair_state)" == none ]] || fail "a save appeared"
fi
finish
case="options"
if start_game nothing; then
  click_at 0; sleep 1
  end_display; expect_code; settings_written
fi
finish
case="highscore"
if start_game nothing; then
  click_at 100; sleep 1
  end_display; expect_code; settings_written
fi
finish
for after in 0.3 0.9 1.45 1.55 1.7; do
  case="loading, $after s after spielen"
  if start_game plant_save; then
    click_at -60; sleep "$after"
    end_display; expect_code; settings_written
    state=$(pair_state)
    [[ "$state" == whole ]] || fail "the resumed game is gone ($state)"
  fi
  finish
done
case="play"
if start_game nothing; then
  click_at -60; sleep 8
  end_display; expect_code; settings_written
  [[ "$(pair_state)" == whole ]] || fail "the game was not saved ($(pair_state))"
fi
finish
case="pause"
if start_game nothing; then
  click_at -60; sleep 8; key p; sleep 0.5
  end_display; expect_code; settings_written
  [[ "$(pair_state)" == whole ]] || fail "the game was not saved ($(pair_state))"
fi
finish
case="saving screen"
if start_game nothing; then
  click_at -60; sleep 8; key Escape; sleep 0.9
  end_display; expect_code; settings_written
  [[ "$(pair_state)" == whole ]] || fail "the game was not saved ($(pair_state))"
fi
finish
case="name entry"
if start_game plant_lost_game; then
  click_at -60; sleep 14; key x; key y; sleep 0.5
  end_display; expect_code; settings_written
  table_has 4321 xy || fail "the score is not in the table under the name typed so far"
  recording=$(compgen -G "$work/Varnex Data/Replays/highscore-row*-4321.vxr" | head -n 1)
  if [[ -z "$recording" ]]; then
    fail "the game's recording is not kept as the table's"
  elif ! "$game_dir/varnex-sim" --dir "$work" --replay "$recording" >"$work/replay.log" 2>&1; then
    fail "the table's recording does not play to its end: $(tail -n 3 "$work/replay.log")"
  fi
  [[ "$(pair_state)" == none ]] || fail "a lost game left a save ($(pair_state))"
fi
finish
echo "$cases cases, $failures failed"
[[ $failures -eq 0 ]]
