#!/usr/bin/env bash
# Sets everything up and starts the editor on the bundled demo game.
#
# The editor works in .run/, a copy of demo/ laid out as the editor expects:
# options.ini points at the copy as the game folder, data/ holds the menu
# lists, and the game's objects/, anims/ and trovak-gfx/ sit beside them.
# Edits and saves go to that copy, never to demo/. Pass --fresh to start again
# from demo/ (and see the first-start backup once more).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target qfaeditor

work="$root/.run"
if [[ "${1:-}" == "--fresh" ]]; then
    rm -rf "$work"
fi
if [[ ! -d "$work" ]]; then
    mkdir -p "$work"
    cp -r demo/objects demo/anims demo/trovak-gfx demo/data "$work"/
    printf '%s\r\n%s' "$work/" "english" >"$work/options.ini"
fi

editor="$root/build/release/src/qfaeditor"
cd "$work"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: starting the editor on a virtual X display (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$editor"
fi
exec "$editor"
