// Memory running out in a program of the kit's tools: no damage of the drawing, and no crash.
#pragma once

#include <functional>
#include <string>

// Runs work and answers its status. When memory runs out anywhere in it (std::bad_alloc), the
// work's own clean-up runs as the exception leaves it (a replacing output removes its hidden
// temporary, the old output stays as it was) and the answer is 1, after one line on standard
// error: "PROGRAM: FILE: Out of memory".
int qvRunWithMemoryGuard(const char* program, const std::string& file, const std::function<int()>& work);
