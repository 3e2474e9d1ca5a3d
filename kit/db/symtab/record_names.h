// What a symbol-table record is called when something outside it forces a name on it: the
// name audit, the shortening of names for R14 and older targets, and the names of bound and
// merged records.
#pragma once

#include "kit/db/symtab/symbol_table_record.h"

// The longest name an R14 target keeps (31 with a short xref prefix before a bar).
inline constexpr int kQvShortRecordNameLength = 26;

// The index of the first character a record name may not hold, or -1. A name starting with
// "*" passes whole; a space or a vertical bar may not start or end a name; otherwise control
// characters, '"', '*', ',', '/', ':' to '?', '\', '`', 0x7F-0x9F and some gaps above fail.
int qvFirstInvalidNameChar(const QvString& name);

// name, or the first of name0, name1 ... (digits overwriting the end once the text would
// reach 26 characters) that no live record of record's owning table holds.
QvString qvMakeUniqueRecordName(const QvDbSymbolTableRecord* record, const QvString& name);

// The name an R14 or older target gets for record: cut to 26 characters (31 with a bar at
// index 1 to 4; an xref prefix and its rest cut to 30 together), characters other than letters
// and digits the drawing's code page holds, "$", "-", "_" and "|" (a leading "*" apart) made
// "_", in capitals.
QvString qvShortRecordName(const QvDbSymbolTableRecord* record);

// The name of a record bound or merged under another database's: policy 3 with kind 4:
// "prefix|base"; policy 5: a leading "$n$" stripped from current (kept when there is no second
// "$"); otherwise "prefix$counter$base".
QvString qvBoundRecordName(int deepCloneKind, int duplicatePolicy, const QvString& current,
                           const QvString& baseName, int counter, const QvString& prefix);
