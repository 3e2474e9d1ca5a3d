// The kit's message texts indexed by result code: the rows of every area's slice
// (kit/rx/message_slices.def). Entries 0 to 448 name the result codes; the later ones are
// format texts of the wide formatter.
#pragma once

#include "kit/rx/format_arg.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/wide_string.h"

// The table's text for code, exactly as stored; null for a code past the table.
const char16_t* qvMessageTableEntry(QvResultCode code);
// The count of the table's rows: every code below it has a text, the next free number is it.
QvResultCode qvMessageTableSize();

// The table's text for code filled with args; "Unknown message (code: %d)" filled with the
// code for a code past the table.
QvString qvFormatMessageFromTable(QvResultCode code, QvFormatArgs args = {});

// Where descriptions get their texts: the kit's system services once the kit starts, the
// table itself until then. A formatter may throw (while the kit is stopped it fails with 254).
using QvMessageFormatter = QvString (*)(QvResultCode code, QvFormatArgs args);
// The formatter is bound in qvSystemHooks() (system_services.h).

// The message text of code filled with args, through the bound formatter.
QvString qvMessageText(QvResultCode code, QvFormatArgs args = {});
