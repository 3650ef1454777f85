#!/bin/sh
# Builds the two fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into fuzz/build (see fuzz/README.md).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src="$here/../src"
out="$here/build"
mkdir -p "$out"
moc=/usr/lib/qt6/libexec/moc
[ -x "$moc" ] || moc=$(command -v moc-qt6 || command -v moc)
"$moc" $(pkg-config --cflags-only-I Qt6Gui) "$src/views/embeddedpicture.cpp" -o "$out/embeddedpicture.moc"
"$moc" $(pkg-config --cflags-only-I Qt6Gui) "$src/views/tablesnapshot.cpp" -o "$out/tablesnapshot.moc"
"$moc" $(pkg-config --cflags-only-I Qt6Gui) "$src/views/figurefield.cpp" -o "$out/figurefield.moc"
flags="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -DQT_NO_DEBUG_OUTPUT -I$out -I$src/writing -I$src/views -I$src/store
       $(pkg-config --cflags Qt6Gui Qt6Svg)"
libs="$(pkg-config --libs Qt6Gui Qt6Svg zlib)"
common="$src/views/bytestream.cpp $src/views/embeddedpicture.cpp $src/views/richtextstyles.cpp
        $src/views/tablesnapshot.cpp $src/views/figurefield.cpp $src/writing/codecbytes.cpp
        $src/writing/documentcodec.cpp $src/writing/planresources.cpp $src/writing/rtfcodepage.cpp $src/writing/rtfreader.cpp
        $src/writing/rtftables.cpp $src/writing/rtftokenizer.cpp $src/writing/rtfwriter.cpp
        $src/writing/rtfpng.cpp"
for target in ${TARGETS:-rtfreader documentcodec}; do
    # shellcheck disable=SC2086
    clang++ $flags "$here/fuzz_$target.cpp" $common $libs -o "$out/fuzz_$target" &
done
wait
echo "built: $out/fuzz_rtfreader $out/fuzz_documentcodec"
# The generator of the seeds the program writes itself (no fuzzer main).
# shellcheck disable=SC2086
clang++ $(echo "$flags" | sed 's/fuzzer,//') -I"$here/../tests/writing" "$here/make_seeds.cpp" $common $libs \
    -o "$out/make_seeds"
