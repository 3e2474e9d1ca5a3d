#!/bin/bash
# Shows that the scratch check refuses what it is there to refuse: each planted test source,
# alone in a tree, makes the check fail naming its line; the project's own tree passes.
#
#   scripts/check_test_scratch_refuses.sh [SOURCE_DIR]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
# Each case: the test source planted, the line planted into it, where the check must point.
bash "$(dirname "$0")/plant_cases.sh" "$(dirname "$0")/check_test_scratch.sh" "$root" <<'CASES'
kit/db/module/tests/planted_test.cpp|  std::ofstream(::testing::TempDir() + "/x.dwg") << "x";|kit/db/module/tests/planted_test.cpp:1:
kit/db/module/tests/planted_support.h|  const std::string path = std::string(std::getenv("TEST_TMPDIR")) + "/x.dwg";|kit/db/module/tests/planted_support.h:1:
toolkit/dxf/tests/planted_test.cpp|  const auto path = std::filesystem::temp_directory_path() / "x.dxf";|toolkit/dxf/tests/planted_test.cpp:1:
frontend/pdf/tests/planted_test.cpp|  writeFile("/tmp/x.pdf", bytes);|frontend/pdf/tests/planted_test.cpp:1:
CASES
