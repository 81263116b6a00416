#!/bin/sh
# The layer check on a two-folder tree: clean it passes; an upward include, an undeclared
# sideways one and a game include in the engine each fail and are named.
here=$(cd "$(dirname "$0")" && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tree/src/shared" "$tree/src/side" "$tree/src/session/modes" "$tree/src/platform/core"
printf 'zelto_game_library(shared SOURCES\n  A.cpp)\n' >"$tree/src/shared/CMakeLists.txt"
printf 'zelto_game_library(side PUBLIC shared SOURCES S.cpp)\n' >"$tree/src/side/CMakeLists.txt"
printf 'zelto_game_library(session PUBLIC shared\n  PRIVATE side SOURCES\n  B.cpp)\n' >"$tree/src/session/CMakeLists.txt"
printf '#include "shared/A.h"\n#include "platform/core/Log.h"\n#include <vector>\n' >"$tree/src/shared/A.cpp"
printf '#include "shared/A.h"\n' >"$tree/src/side/S.cpp"
printf '#include "side/S.h"\n#include "shared/A.h"\n' >"$tree/src/session/B.cpp"
printf '  #  include "session/B.h"\n' >"$tree/src/session/modes/M.h"
printf '#include "platform/core/Log.h"\n' >"$tree/src/platform/core/E.cpp"

out=$(sh "$here/check.sh" "$tree") || fail "a clean tree is refused: $out"

printf '#include "session/B.h"\n' >>"$tree/src/shared/A.cpp"
out=$(sh "$here/check.sh" "$tree") && fail "an upward include passes"
echo "$out" | grep -q 'src/shared/A.cpp:4: src/shared includes session/' || fail "upward include not named: $out"
sed -i '$d' "$tree/src/shared/A.cpp"

printf '#include "session/B.h"\n' >>"$tree/src/side/S.cpp"
out=$(sh "$here/check.sh" "$tree") && fail "an undeclared sideways include passes"
echo "$out" | grep -q 'src/side/S.cpp:2: src/side includes session/' || fail "sideways include not named: $out"
sed -i '$d' "$tree/src/side/S.cpp"

printf '#include "shared/A.h"\n' >>"$tree/src/platform/core/E.cpp"
out=$(sh "$here/check.sh" "$tree") && fail "a game include in the engine passes"
echo "$out" | grep -q 'E.cpp:2: the engine includes the game' || fail "engine include not named: $out"
echo "ok"
