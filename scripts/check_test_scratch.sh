#!/bin/bash
# Checks that tests write only into their own scratch folder (tests/support/test_scratch.h):
# a test source that names the build's shared scratch folder (TEST_TMPDIR, GoogleTest's
# TempDir()), the system's temporary folder or a fixed place under /tmp could write a file
# another test, or another run of the same test, writes at the same time. Prints every
# offending line and exits 1 when there is one; exits 0 when the tree is sound.
#
#   scripts/check_test_scratch.sh [SOURCE_DIR]     (default: the folder above this script)
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# Test sources: everything below a tests/ folder but the scratch folder's own support. A mkdtemp
# pattern under /tmp names no fixed place (a local socket's path must stay short).
found=$(find . -path ./build -prune -o -path '*/tests/*' -type f \( -name '*.cpp' -o -name '*.h' \) -print |
        grep -v '^\./tests/support/' | sort |
        xargs -r grep -HnE '\bTempDir\(|TEST_TMPDIR|temp_directory_path|"/tmp(/|")' |
        grep -vE '"/tmp/[^"]*XXXXXX"')
if [ -n "$found" ]; then
  echo "Tests write into their own folder: use testScratchDir() or testScratchPath(name)" \
       "(tests/support/test_scratch.h) instead of a shared one:"
  echo "$found"
  exit 1
fi
exit 0
