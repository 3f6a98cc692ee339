#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR as `make install` does, starts the installed game
# headless, checks it read its data from beside itself, and validates the desktop entry and the
# AppStream file when their tools are present.
set -u
cmake=$1; build=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "install check: $*"; exit 1; }

DESTDIR="$stage" "$cmake" --install "$build" --prefix /usr >"$stage/install.log" 2>&1 ||
    { cat "$stage/install.log"; fail "cmake --install failed"; }
root=$(realpath "$stage")/usr
id=com.rallybus.citybus
for f in bin/rallybus share/rallybus/city.json share/rallybus/levels.json \
         share/applications/$id.desktop share/icons/hicolor/scalable/apps/$id.svg \
         share/metainfo/$id.metainfo.xml; do
    [ -s "$root/$f" ] || fail "$f was not installed"
done
[ -x "$root/bin/rallybus" ] || fail "bin/rallybus is not executable"

# The settings and progress go to the XDG folder, never beside the installed files.
export XDG_DATA_HOME="$stage/home/.local/share"
"$root/bin/rallybus" --headless --frames 120 || fail "the installed game did not start"
[ -s "$XDG_DATA_HOME/rallybus/rallybus.log" ] || fail "no log in the XDG data folder"
[ -e "$root/share/rallybus/prefs.db" ] && fail "the store was written beside the data"

cat >"$stage/play.scn" <<SCN
play 1 1
expect shown GamePlay:Levels[0]/PickPoints[0]
expect log "game data: $root/share/rallybus"
expect not log "error:"
SCN
"$root/bin/rallybus" --headless --script "$stage/play.scn" || fail "the installed game's level did not load from its data"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop entry is not valid"
else
    echo "desktop-file-validate not found: desktop entry not checked"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" ||
        fail "AppStream file is not valid"
else
    echo "appstreamcli not found: AppStream file not checked"
fi
echo "installed game found its data"
