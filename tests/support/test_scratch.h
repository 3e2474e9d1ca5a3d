// The scratch folder of the running test process: made for it alone before its first test
// (named after the test it runs) and removed when every test of the process has passed. A test
// writes its files here, under any name it likes: no other test, and no other run of the same
// test, shares the folder. TMPDIR points here too, so the programs a test starts and the
// temporary folders it makes stay inside it.
#pragma once

#include <string>

const std::string& testScratchDir();
// testScratchDir() + "/" + name.
std::string testScratchPath(const std::string& name);
