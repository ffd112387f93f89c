#!/usr/bin/env bash
# The Windows build sends a game to the world table with WinHTTP: varnex-sim.exe under Wine,
# with the table switched on and the address of a Linux varnex-server on 127.0.0.1, loses a game
# into its local table; the menu of a later start uploads it; the server plays it and shows it
# in its table with the name and score the game had.
#   wine_upload.sh LINUX_SERVER WINDOWS_SIM WINDOWS_GAME_DIR   (WINEPREFIX etc. from scripts/test-windows)
# Exit 77 (skipped) when the Linux build's server is missing (make build first).
set -u
server="$1" windows_sim="$2" game_dir="$3"
if [[ ! -x "$server" ]]; then
  echo "the Linux server $server is missing (make build): test skipped"
  exit 77
fi
work=$(mktemp -d)
server_pid=""
trap '[[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work"/*.log 2>/dev/null | tail -n 40; exit 1; }
win() { winepath -w "$1" 2>/dev/null; }

for _ in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 20000))
  "$server" --listen "127.0.0.1:$port" --database "$work/world.sqlite" >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    curl -sf "http://127.0.0.1:$port/healthz" >/dev/null 2>&1 && break 2
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$server_pid" 2>/dev/null
  server_pid=""
done
[[ -n "$server_pid" ]] || fail "varnex-server did not start"

mkdir -p "$work/game"
cp -r "$game_dir/Varnex Data" "$game_dir/VarnexIcon.png" "$work/game/"
[[ -d "$game_dir/fonts" ]] && cp -r "$game_dir/fonts" "$work/game/"
data="$work/game/Varnex Data"
rm -rf "$data/Save.dat" "$data/Highscore.dat" "$data/Replays" "$data/World"
awk '/^\[/ { skip = ($0 ~ /^\[Weltbestenliste\]/) } !skip' "$data/Optionen.ini" >"$work/settings.ini"
printf '[Weltbestenliste]\r\nAn=1\r\nUrl=http://127.0.0.1:%s\r\n' "$port" >>"$work/settings.ini"
mv "$work/settings.ini" "$data/Optionen.ini"

# The built-in player loses its game into the local table as "bot".
wine "$windows_sim" --dir "$(win "$work/game")" --seed 1 --autopilot --max-frames 12500 \
  >"$work/game.log" 2>&1 </dev/null || fail "varnex-sim.exe did not play its game"
recording=$(ls "$data/Replays"/highscore-row*.vxr 2>/dev/null | head -n 1)
[[ -n "$recording" ]] || fail "the game kept no recording for its table row"
score=$(grep -a -o '"score":[0-9]*' "$recording" | tail -n 1 | cut -d: -f2)

# The menu sends it in the background; a start later sends what is still waiting (also one the
# server took while the run ended before its answer came: the same bytes are the same row).
total=0
for _ in $(seq 1 20); do
  total=$(curl -sf "http://127.0.0.1:$port/api/v1/table" | jq -r '.total // 0')
  [[ "$total" -gt 0 ]] && ! ls "$data/World/Outbox/"*.vxr >/dev/null 2>&1 && break
  wine "$windows_sim" --dir "$(win "$work/game")" --seed 1 --max-frames 2500 >"$work/menu.log" 2>&1 </dev/null ||
    fail "varnex-sim.exe did not show its menu"
  sleep 0.5
done
[[ "$total" -eq 1 ]] || fail "the server's table has $total rows, not the one game"
row=$(curl -sf "http://127.0.0.1:$port/api/v1/table" | jq -c '.rows[0]')
[[ "$(jq -r .name <<<"$row")" == "bot" && "$(jq -r .score <<<"$row")" == "$score" ]] ||
  fail "the table's row $row is not bot's game with score $score"
id=$(jq -r .recording <<<"$row")
grep -q "^$id"$'\t' "$data/World/Uploads.txt" || fail "Uploads.txt does not note the upload $id: $(cat "$data/World/Uploads.txt" 2>&1)"
ls "$data/World/Outbox/"*.vxr >/dev/null 2>&1 && fail "the outbox still holds a recording after the upload"
[[ $(wc -l <"$data/World/Uploads.txt") -eq 1 ]] || fail "Uploads.txt notes more than the one upload"
cmp -s <(curl -sf "http://127.0.0.1:$port/api/v1/recordings/$id/file") "$recording" ||
  fail "the server's recording differs from the one the game kept"
echo "PASS: varnex-sim.exe uploaded its game with WinHTTP; the Linux server accepted it: $row"
