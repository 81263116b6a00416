#!/bin/sh
# Rewrites include paths (and path mentions in docs) after the game folders became libraries.
# Re-runnable: run from the repository root on any branch that still uses the old paths.
set -e
files=$(git ls-files -- src tests bench tools docs README.md | grep -E '\.(h|hpp|cpp|md|txt|sh)$' | grep -v '^tools/layers/' || true)
[ -n "$files" ] || exit 0
sed -i -E \
  -e 's#session/(GameState|GameEnums|EnumNames|GameUtils|TextUtils|Counters|MapInfo|HaritaBilgi|MapCatalogue|IGameManager)\.(h|cpp)#shared/\1.\2#g' \
  -e 's#level/(SessionContent|Game2Scene|HudCrosshair)\.(h|cpp)#session/\1.\2#g' \
  -e 's#level/TpsGroundCheck\.(h|cpp)#movement/presentation/TpsGroundCheck.\1#g' \
  -e 's#^(\s*\#\s*include\s+)"Version\.h"#\1"app/Version.h"#' \
  -e 's#src/Version\.(h|cpp)#src/app/Version.\1#g' \
  $files
