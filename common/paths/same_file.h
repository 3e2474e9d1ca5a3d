// Whether an output would overwrite its input, and the one refusal every program gives for it.
#pragma once

#include <string>

// True when both paths name the same file: the same device and inode once symbolic links are
// followed, or, for a path naming nothing yet, the same place once the links of its folders
// are resolved.
bool pathsNameSameFile(const std::string& a, const std::string& b);

// The refusal of an output file that is the input file, naming the output.
std::string pathOutputIsInputText(const std::string& output);
