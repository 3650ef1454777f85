#!/bin/sh
# Builds rtf_digest (see rtf_digest.cpp) from the sources of the working
# tree into fuzz/build and prints the digests of the fuzz corpus and of the
# RTF files of the tests. Compare two versions of the reader with
#   fuzz/rtf_digest.sh > before.txt; (change the reader); fuzz/rtf_digest.sh > after.txt
#   diff before.txt after.txt
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src="$here/../src"
out="$here/build"
mkdir -p "$out"
moc=/usr/lib/qt6/libexec/moc
[ -x "$moc" ] || moc=$(command -v moc-qt6 || command -v moc)
for f in embeddedpicture tablesnapshot figurefield; do
    "$moc" $(pkg-config --cflags-only-I Qt6Gui) "$src/views/$f.cpp" -o "$out/$f.moc"
done
# shellcheck disable=SC2046
g++ -std=c++20 -O1 -fPIC -DQT_NO_DEBUG_OUTPUT -I"$out" -I"$src/writing" -I"$src/views" -I"$src/store" \
    $(pkg-config --cflags Qt6Gui Qt6Svg) "$here/rtf_digest.cpp" \
    "$src/views/bytestream.cpp" "$src/views/embeddedpicture.cpp" "$src/views/richtextstyles.cpp" \
    "$src/views/tablesnapshot.cpp" "$src/views/figurefield.cpp" "$src/writing/codecbytes.cpp" \
    "$src/writing/documentcodec.cpp" "$src/writing/planresources.cpp" "$src/writing/rtfcodepage.cpp" \
    "$src/writing/rtfreader.cpp" "$src/writing/rtftables.cpp" "$src/writing/rtftokenizer.cpp" \
    $(pkg-config --libs Qt6Gui Qt6Svg zlib) -o "$out/rtf_digest"
# The corpus inputs are the RTF files of the fuzz folder outside build/.
# shellcheck disable=SC2046
QT_QPA_PLATFORM=offscreen "$out/rtf_digest" $(find "$here" -path "$out" -prune -o -name '*.rtf' -print | sort) \
    "$here"/../tests/writing/data/*.rtf
