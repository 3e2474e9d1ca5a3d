// The test main's side of the scratch folder.
#pragma once

#include <string>

// Makes the folder for the tests `tests` names (the test filter); false when it cannot.
bool makeTestScratch(const std::string& tests);
// Removes it when every test passed; keeps it, and names it, otherwise.
void removeTestScratch(bool passed);
