// The folder of the running program, which the front end's searches and the toolkit's init
// data search both look in.
#pragma once

#include <string>
#include <string_view>

// The folder part of the program's absolute path, as std::filesystem's parent_path gives it:
// "/a/b" for "/a/b/mireval", "/" for "/mireval", empty for a path with no "/".
std::string programFolderOf(std::string_view program);

// The folder of the running program (the target of /proc/self/exe), without a trailing "/";
// empty when it cannot be read. The link is read at the first call; later calls give the same
// answer.
const std::string& programFolderPath();
