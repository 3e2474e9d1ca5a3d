// What a symbol-table record is called when something outside it forces a name on it: the
// name audit, the shortening of names for R14 and older targets, and the names of bound and
// merged records.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/symtab/symbol_table_record.h"

class QvDbIdMapping;
struct QvDbIdMappingPair;
class QvDbStub;
class QvDbSymbolTable;

// The longest name an R14 target keeps (31 with a short xref prefix before a bar).
inline constexpr int kQvShortRecordNameLength = 26;

// The index of the first character a record name may not hold, or -1. A name starting with
// "*" passes whole; a space or a vertical bar may not start or end a name; otherwise control
// characters, '"', '*', ',', '/', ':' to '?', '\', '`', 0x7F-0x9F and some gaps above fail.
int qvFirstInvalidNameChar(const QvString& name);

// name, or the first of name0, name1 ... (digits overwriting the end once the text would
// reach 26 characters) that no live record of record's owning table holds.
QvString qvMakeUniqueRecordName(const QvDbSymbolTableRecord* record, const QvString& name);

// The long-xref-name mark of a block record's stub: one of the records depending on that
// external reference has a name longer than an R14 target keeps (31), so the block's name is
// cut to 4 characters there, alone and as the prefix of its dependent records' names.
inline constexpr std::uint32_t kQvLongXrefNameMark = 0x10;
// Marks the xref block of record (added to marked) when record depends on it, has a name
// longer than 31 characters and the block is not marked yet.
void qvMarkLongXrefName(const QvDbSymbolTableRecord* record, std::vector<QvDbStub*>& marked);

// The name an R14 or older target gets for record: cut to 26 characters, 4 when its own stub
// carries the long-xref-name mark (31 with a bar at index 1 to 4; an xref prefix, 4 characters
// when that block carries the mark, and its rest cut to 30 together), characters other than letters
// and digits the drawing's code page holds, "$", "-", "_" and "|" (a leading "*" apart) made
// "_", in capitals.
QvString qvShortRecordName(const QvDbSymbolTableRecord* record);

// The name of a record bound or merged under another database's: policy 3 with kind 4:
// "prefix|base"; policy 5: a leading "$n$" stripped from current (kept when there is no second
// "$"); otherwise "prefix$counter$base".
QvString qvBoundRecordName(int deepCloneKind, int duplicatePolicy, const QvString& current,
                           const QvString& baseName, int counter, const QvString& prefix);

// record (a record merged from another database, in its table open for write) named after its
// source record pair.key: under policy 3 "PREFIX$n$NAME" with the mapping's prefix record's
// name and the first n no live record holds; otherwise the source's name, and when another
// record holds it, pair.value becomes that record and record's owner the destination database.
void qvRenameForMerge(QvDbSymbolTableRecord& record, QvDbIdMappingPair& pair, const QvDbIdMapping& mapping);

// Adds record (a clone) to table: true when added. A name the table holds gives false: under
// policies 3 and 4 the caller names the record again and retries; under policy 2 the clone takes
// the place (the id) of the record holding the name; otherwise pair.value becomes that record
// and the clone's owner the destination database. A nameless record of an external reference
// being attached is told to the origin's host and stands for the table's nameless record, or
// takes a generated name ending in "_XREF".
bool qvAddClonedRecord(QvDbIdMappingPair& pair, QvDbSymbolTable& table, QvDbIdMapping& mapping,
                       QvDbSymbolTableRecord& record);
