// Paths between the kit's UTF-16 strings and the platform's UTF-8 file names.
#pragma once

#include <string>

#include "kit/rx/wide_string.h"

std::string qvPathToUtf8(const QvString& path);
QvString qvPathFromUtf8(const std::string& path);
