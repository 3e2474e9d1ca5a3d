// Where the program's help page lies.
#pragma once

#include <string>

// The name of the help page shipped with the program's data.
inline constexpr const char* kHelpFileName = "mireval-help.html";

// The help page: the first of $MIREVAL_DATA_DIR, the program's folder and
// <prefix>/share/mireval that holds kHelpFileName; when none does, the path beside the
// program (opening it then fails, which is not reported).
std::string HelpFilePath();
