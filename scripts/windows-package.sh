#!/usr/bin/env bash
# Lays out the Windows package from a cross-build and zips it:
#
#   scripts/windows-package.sh BUILD     (run by scripts/windows.sh --package)
#
# BUILD/qfaeditor-<version>-win64.zip holds qfaeditor.exe and qfatool.exe, the
# DLLs they load (Qt's, found by following the programs' imports, and the
# MinGW runtime), the windows platform plugin and the widget style, the help
# (help.chm when it was built, the HTML pages always) and a README. BMP and
# PNG, the only image formats the programs read or write, are built into
# Qt6Gui: no image format plugin is needed.
#
# Environment: QT (the cross-built Qt), GCC_DLLS and MINGW_DLLS (the MinGW
# runtime folders), as scripts/windows.sh sets them.
set -euo pipefail

build=$(cd "$1" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
: "${QT:?} ${GCC_DLLS:?} ${MINGW_DLLS:?}"
objdump=x86_64-w64-mingw32-objdump

version=$(sed -n 's/^project(qfaeditor VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=qfaeditor-$version-win64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage/platforms" "$stage/styles"

cp "$build/src/qfaeditor.exe" "$build/tools/qfatool/qfatool.exe" "$stage/"
cp "$QT/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$QT/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# Every DLL the programs and plugins import, and those those import, that is
# not part of Windows itself.
find_dll() {
    local dir
    for dir in "$QT/bin" "$GCC_DLLS" "$MINGW_DLLS"; do
        [[ -f $dir/$1 ]] && {
            echo "$dir/$1"
            return
        }
    done
    return 0 # not ours: a DLL of Windows itself
}
queue=("$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll)
declare -A seen=()
while ((${#queue[@]})); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
        key=${dll,,}
        [[ -n ${seen[$key]:-} ]] && continue
        seen[$key]=1
        found=$(find_dll "$dll")
        [[ -z $found ]] && continue # a system DLL
        cp "$found" "$stage/"
        queue+=("$stage/$dll")
    done < <("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p')
done

# No symbols: about half the size.
find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

# The help, as the build lays it out beside the editor.
cp -r "$build/src/help" "$stage/help"
if [[ -f $build/src/help.chm ]]; then
    cp "$build/src/help.chm" "$stage/"
fi

sed 's/$/\r/' >"$stage/README.txt" <<EOF
QFA editor $version for Windows (64-bit)

An editor for the skeleton files of the game Brenix: object files (.qf) and
animation files (.qfa).

Unpack this folder anywhere and start qfaeditor.exe. At the first start it
asks for the game's folder and the language, writes options.ini in the
folder it was started from, and makes the one-time backup backup.qfc there.

qfatool.exe is the editor's core on the command line, for batch work and
checks: "qfatool --help" lists its commands.

Help: the Help button, or help.chm (help\\index.html in a browser).

Your own settings (window, playback speed, onion skin) and the recovery
journal of unsaved changes live under %LOCALAPPDATA%; the game's
options.ini is never written with them.

Contents: qfaeditor.exe, qfatool.exe, the Qt ${QT##*/qt-}
libraries (LGPL v3) with the windows platform plugin and widget style, and
the MinGW-w64 runtime (GCC runtime library exception).
EOF

zip="$build/$name.zip"
rm -f "$zip"
(cd "$build/package" && zip -qr -9 "$zip" "$name")
echo "Wrote $zip ($(du -h "$zip" | cut -f1))"
