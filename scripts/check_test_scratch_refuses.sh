#!/bin/bash
# Shows that the scratch check refuses what it is there to refuse: each planted test source,
# alone in a tree, makes the check fail naming its line; the project's own tree passes.
#
#   scripts/check_test_scratch_refuses.sh [SOURCE_DIR]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check() { bash "$root/scripts/check_test_scratch.sh" "$1" > "$work/out" 2>&1; }

check "$root" || { echo "the project's tree fails:"; cat "$work/out"; exit 1; }

status=0
# Each case: the test source planted into an empty tree, the line planted into it.
while IFS='|' read -r file planted; do
  rm -rf "$work/tree"
  mkdir -p "$work/tree/$(dirname "$file")"
  echo "$planted" > "$work/tree/$file"
  if check "$work/tree"; then
    echo "not refused: $planted in $file"
    status=1
  elif ! grep -qF "$file:1:" "$work/out"; then
    echo "refused without naming $file:"
    cat "$work/out"
    status=1
  fi
done <<'CASES'
kit/db/module/tests/planted_test.cpp|  std::ofstream(::testing::TempDir() + "/x.dwg") << "x";
kit/db/module/tests/planted_support.h|  const std::string path = std::string(std::getenv("TEST_TMPDIR")) + "/x.dwg";
toolkit/dxf/tests/planted_test.cpp|  const auto path = std::filesystem::temp_directory_path() / "x.dxf";
frontend/pdf/tests/planted_test.cpp|  writeFile("/tmp/x.pdf", bytes);
CASES
exit $status
