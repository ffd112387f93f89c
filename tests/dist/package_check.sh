#!/usr/bin/env bash
# make package: the Debian package depends on what the game links (and the fonts), lintian
# finds no errors, and it installs, starts (under Xvfb) and purges cleanly in a throw-away
# root made by dpkg --root (the host provides the libraries; a debootstrap chroot would fetch
# a whole system for each run).
#   package_check.sh BUILD_DIR VERSION
set -uo pipefail
build="$1" version="$2"
for tool in lintian xvfb-run xdotool dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [[ -f "$work/varnex.log" ]] && cat "$work/varnex.log"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/varnex_"$version"_*.deb) || fail "no package"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libpixman-1-0 libcairo2 libpng16-16 libjpeg62-turbo \
              libvorbisfile3 fonts-liberation2; do
  [[ "$depends" == *"$needed"* ]] || fail "the package does not depend on $needed"
done
# lintian exits non-zero on errors; warnings are shown.
lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian.log"
[[ ${PIPESTATUS[0]} -eq 0 ]] || fail "lintian found errors"

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
# The dependencies live on the host, not in the throw-away root.
dpkg --root="$root" --force-depends --force-not-root -i "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg -i"; }
dpkg --root="$root" -s varnex | grep -q '^Status: install ok installed' || fail "not installed"
game="$root/usr/games/varnex"
[[ -x "$game" && -f "$root/usr/share/varnex/Varnex Data/Universe0.png" ]] || fail "files missing after install"
touch "$work/marker"
sleep 1

# Start it as a player would: window, Escape in the menu, exit 0, settings in the XDG folder.
export HOME="$work/home" SDL_AUDIODRIVER=dummy
unset XDG_DATA_HOME
mkdir -p "$HOME"
cat >"$work/start.sh" <<'INSIDE'
cd "$HOME"
"$1" >"$2/varnex.log" 2>&1 &
pid=$!
timeout 30 xdotool search --sync --onlyvisible --name '^Varnex$' >/dev/null || { kill -9 $pid; exit 3; }
for attempt in $(seq 1 30); do
  sleep 1
  kill -0 $pid 2>/dev/null || break
  xdotool keydown Escape; sleep 0.15; xdotool keyup Escape
done
kill -0 $pid 2>/dev/null && { kill -9 $pid; exit 4; }
wait $pid
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/start.sh" "$game" "$work"
code=$?
[[ $code -eq 0 ]] || fail "the installed game did not start and end cleanly (status $code)"
[[ -s "$HOME/.local/share/varnex/Optionen.ini" ]] || fail "the settings are not in ~/.local/share/varnex"
[[ -z "$(find "$root/usr" -newer "$work/marker")" ]] || fail "the game wrote into the install"

dpkg --root="$root" --force-not-root --purge varnex >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge"; }
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
[[ -z "$left" ]] || fail "the purge left: $left"
echo "PASS: depends, lintian, install, start and purge in a throw-away root"
