#!/usr/bin/env bash
# Lints what a change touches, never the whole tree: clang-format on the changed lines only,
# clang-tidy on the changed C++ sources (with build/release/compile_commands.json), and the
# service's eslint + prettier (small enough to check whole).
#   scripts/lint.sh [BASE]   BASE: what to compare with (e.g. origin/main); default: the last
#                            commit plus the working tree (HEAD~1).
# ZELTO_LINT_TIDY_MAX=N checks at most N sources with clang-tidy (about 25 s each); CI sets it.
# ZELTO_LINT_TIDY_FATAL=0 prints clang-tidy's findings without failing: CI sets it, because the
# tree as a whole has not been through clang-tidy yet and a commit touching an old file would
# otherwise fail on findings it did not add. clang-format (changed lines) and eslint always count.
set -euo pipefail
cd "$(dirname "$0")/.."
BASE=${1:-}
if [ -z "$BASE" ]; then
  if git rev-parse -q --verify HEAD~1 >/dev/null; then BASE=HEAD~1; else BASE=$(git hash-object -t tree /dev/null); fi
fi
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
TIDY_MAX=${ZELTO_LINT_TIDY_MAX:-0}
TIDY_FATAL=${ZELTO_LINT_TIDY_FATAL:-1}
DB=build/release/compile_commands.json
fail=0

# Changed against BASE (committed or not), plus new files git does not know yet.
mapfile -t tracked < <(git diff --name-only --diff-filter=ACMR "$BASE" -- '*.cpp' '*.h')
mapfile -t untracked < <(git ls-files --others --exclude-standard -- '*.cpp' '*.h')
echo "lint: C++ files changed against $BASE: $(( ${#tracked[@]} + ${#untracked[@]} ))"

if [ "${#tracked[@]}" -gt 0 ]; then
  out=$(git diff -U0 --no-color "$BASE" -- "${tracked[@]}" | clang-format-diff -p1 || true)
  if [ -n "$out" ]; then
    printf '%s\n' "$out"
    echo "lint: clang-format wants the changes above (on changed lines only)"
    fail=1
  fi
fi
for f in "${untracked[@]}"; do
  clang-format --dry-run -Werror "$f" || fail=1
done

sources=()
for f in "${tracked[@]}" "${untracked[@]}"; do
  [[ "$f" == *.cpp ]] || continue
  if [ -f "$DB" ] && grep -qF "\"file\": \"$PWD/$f\"" "$DB"; then sources+=("$f"); fi
done
if [ ! -f "$DB" ]; then
  echo "lint: no $DB (cmake --preset release); clang-tidy skipped"
elif [ "${#sources[@]}" -gt 0 ]; then
  if [ "$TIDY_MAX" -gt 0 ] && [ "${#sources[@]}" -gt "$TIDY_MAX" ]; then
    echo "lint: clang-tidy on the first $TIDY_MAX of ${#sources[@]} changed sources; not checked: ${sources[*]:$TIDY_MAX}"
    sources=("${sources[@]:0:$TIDY_MAX}")
  fi
  echo "lint: clang-tidy on ${#sources[@]} source(s)"
  if ! printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$JOBS" clang-tidy -p build/release --quiet 2>/dev/null; then
    if [ "$TIDY_FATAL" = "0" ]; then echo "lint: clang-tidy findings above (reported, not fatal here)"; else fail=1; fi
  fi
fi

if [ -d service/node_modules/eslint ]; then
  (cd service && npm run --silent lint) || fail=1
else
  echo "lint: service/node_modules missing (make deps); eslint and prettier skipped"
fi

[ "$fail" -eq 0 ] && echo "lint: clean"
exit "$fail"
