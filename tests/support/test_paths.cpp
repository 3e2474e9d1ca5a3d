/*
 * Answers each folder with a text the build defines as a macro.
 */
#include "tests/support/test_paths.h"

const char* testSourceDir() { return MIREVAL_SOURCE_DIR; }
const char* testDrawingsDir() { return MIREVAL_DRAWINGS_DIR; }
const char* testBinDir() { return MIREVAL_BIN_DIR; }
