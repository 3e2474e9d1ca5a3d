// Folder paths as drawings store them, separated by backslashes (a forward slash is an ordinary
// character): collapsing "." and ".." segments, and the relative path from one folder to
// another.
#pragma once

#include "kit/rx/wide_string.h"

// Replaces every "\.\" by "\" and takes each "\..\" out with the component before it. False
// when a ".." has no component before it (the path is left as far as it got).
bool qvCollapseDotSegments(QvString& path);
// The path from base to target, ending with a backslash (".\" for the same folder), compared
// component by component with letter case. False (out untouched) for an empty path or paths on
// different roots.
bool qvRelativeFolderPath(const QvString& base, const QvString& target, QvString& out);
