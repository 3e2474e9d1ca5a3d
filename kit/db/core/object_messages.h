// Texts of the kit's message table for warnings and audit lines about an object: formatted by
// the host services of the object's database, or from the table itself without them.
#pragma once

#include "kit/rx/format_arg.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;

// The text of code with one argument filled in (a code without placeholders ignores it).
QvString qvObjectMessage(QvDbDatabase* database, QvResultCode code, const QvFormatArg& arg = 0);
