#!/bin/sh
# Layer check: every #include "<folder>/..." in src/<folder>/ names the folder itself, the engine
# (platform/) or a folder its zelto_game_library(...) call declares; src/platform/ includes only
# platform/. Catches an upward include even where the program happens to link.
# Usage: tools/layers/check.sh [repository root]   (exit 1 and one line per offending include)
root=${1:-$(dirname "$0")/../..}
cd "$root" || exit 2

# One line "folder dep dep ..." per game library, read from the CMake declarations themselves.
decls=$(cat src/*/CMakeLists.txt 2>/dev/null | tr '\n' ' ' |
  grep -o 'zelto_game_library([^)]*SOURCES' |
  sed -e 's/zelto_game_library(//' -e 's/SOURCES$//' -e 's/PUBLIC//g' -e 's/PRIVATE//g')
if [ -z "$decls" ]; then
  echo "layers: no zelto_game_library declarations under $root/src" >&2
  exit 2
fi

# "path:line folder" for each include of a src-relative path under the given folder.
includes() {
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z_]+/' "$1" \
      --include='*.h' --include='*.hpp' --include='*.cpp' |
    sed -E 's#^([^:]+:[0-9]+):[^"]*"([A-Za-z_]+)/.*$#\1 \2#'
}

report=$( {
  echo "$decls" | while read -r folder deps; do
    [ -d "src/$folder" ] || continue
    allowed=" $folder $deps platform "
    includes "src/$folder" | while read -r where target; do
      case "$allowed" in
        *" $target "*) ;;
        *) echo "$where: src/$folder includes $target/, which it does not declare (declares: ${deps:-nothing})" ;;
      esac
    done
  done
  [ -d src/platform ] && includes src/platform | while read -r where target; do
    [ "$target" = platform ] || echo "$where: the engine includes the game's $target/"
  done
} )
if [ -n "$report" ]; then
  echo "$report"
  exit 1
fi
exit 0
