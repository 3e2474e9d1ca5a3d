// Where a test finds the source tree, the shared drawings, the built programs and its own data.
// The folders are plain texts, there before any constructor runs (a sanitizer's start-up may
// ask for them).
#pragma once

#include <string>

const char* testSourceDir();
const char* testDrawingsDir();
const char* testBinDir();

// The data folder beside the test program's sources (their folder's data/): the build names
// that folder, relative to the source tree, in MIREVAL_TEST_FOLDER.
#ifdef MIREVAL_TEST_FOLDER
inline std::string testDataDir() { return std::string(testSourceDir()) + "/" MIREVAL_TEST_FOLDER "/data"; }
#endif
