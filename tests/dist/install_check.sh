#!/usr/bin/env bash
# make install into a temporary prefix: the installed files pass their validators, and the
# installed headless runner, with HOME and XDG_DATA_HOME in a temporary folder, plays into a
# save and a highscore that land in $XDG_DATA_HOME/varnex while the install stays untouched;
# a second start resumes the saved game.
#   install_check.sh BUILD_DIR VERSION
set -euo pipefail
build="$1" version="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
game="$prefix/games/varnex"
sim="$prefix/libexec/varnex/varnex-sim"
server="$prefix/bin/varnex-server"
[[ -x "$game" && -x "$sim" && -x "$server" ]] || fail "the executables are not installed"

desktop-file-validate "$prefix"/share/applications/*.desktop
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml
if command -v groff >/dev/null; then
  for page in man6/varnex.6.gz man1/varnex-server.1.gz; do
    warnings=$(zcat "$prefix/share/man/$page" | groff -man -ww -z 2>&1)
    [[ -z "$warnings" ]] || fail "the man page $page: $warnings"
  done
fi
for size in 16 22 24 32 48 64 128; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/varnex.png" | grep -q "PNG image data, $size x $size" ||
    fail "no ${size}x${size} icon"
done
[[ "$("$game" --version)" == "varnex $version" ]] || fail "--version: $("$game" --version)"
[[ "$("$server" --version)" == "varnex-server $version" ]] || fail "varnex-server --version: $("$server" --version)"

export HOME="$work/home" XDG_DATA_HOME="$work/xdg"
mkdir -p "$HOME" "$work/cwd"
mine="$XDG_DATA_HOME/varnex"
"$game" --help | grep -qF "settings: $mine" || fail "--help does not name the player's folder"
before=$(cd "$prefix" && find . -type f -exec md5sum {} + | sort)
touch "$work/marker"
sleep 1   # -newer compares whole seconds on some file systems
cd "$work/cwd"

run() {   # run NAME SCRIPT [options]: the installed runner from a folder of its own
  local name="$1" script="$2"
  shift 2
  printf '%b' "$script" >"$name.txt"
  "$sim" --script "$name.txt" "$@" >"$name.log" 2>&1 || { cat "$name.log"; fail "run $name"; }
}
click_play='@5 move 0 -60\n@6 press left\n@7 release left\n'
# 1. Play, leave the game with Escape (saved), leave the menu with Escape (settings written).
# The menu is back by frame 300; --max-frames only guards against a hang.
run save "${click_play}@149 key 1 down\n@150 state left.json\n@150 key 1 up\n@320 key 1 down\n@322 key 1 up\n" --max-frames 2000
for f in Optionen.ini Save.dat VarnexIcon.png; do [[ -s "$mine/$f" ]] || fail "$f is not in $mine"; done
[[ "$mine/Optionen.ini" -nt "$work/marker" ]] || fail "the settings were not written at the end"
grep -q '"screen":"play"' left.json || fail "the game was not in play when Escape came"
# 2. A second start resumes it: once loaded, the same enemies in the same columns (a new game
# places its first enemies at random).
run resume "${click_play}@100 state resumed.json\n@101 quit\n" --max-frames 2000
columns() { grep -o '"type":[0-9]*,"x":[0-9]*' "$1"; }
[[ -n "$(columns left.json)" && "$(columns resumed.json)" == "$(columns left.json)" ]] ||
  fail "the second start did not resume the saved game"
[[ ! -e "$mine/Save.dat" ]] || fail "the resumed save was not consumed"
# 3. The built-in player plays until its first game is lost and enters the table.
run highscore "" --autopilot --seed 1 --max-frames 11200
[[ -s "$mine/Highscore.dat" ]] || fail "no highscore in $mine"

[[ -z "$(find "$prefix" -newer "$work/marker")" ]] || fail "the install changed: $(find "$prefix" -newer "$work/marker")"
[[ "$(cd "$prefix" && find . -type f -exec md5sum {} + | sort)" == "$before" ]] || fail "the install's files changed"
[[ ! -e "$HOME/.local" ]] || fail "files went to ~/.local although XDG_DATA_HOME is set"
unexpected=$(ls -A | grep -v -E '^(save|resume|highscore)\.(txt|log)$|^(left|resumed)\.json$' || true)
[[ -z "$unexpected" ]] || fail "files in the working folder: $unexpected"
echo "PASS: installed, validated; save, resume and highscore under $mine; install untouched"
