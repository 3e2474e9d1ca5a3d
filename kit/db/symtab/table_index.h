// Positions instead of ids: proxy graphics name layers, linetypes and plot style names by
// their position, multiline styles their elements' linetypes, and lineweights travel as a
// small index. A table position is the record's place in the table's items (file order) from 0;
// a plot style name position the entry's place in the plot style name dictionary.
#pragma once

#include <cstdint>

#include "kit/db/core/ids/object_id.h"

class QvDbDatabase;
class QvDbSymbolTable;

// The id at position of table (open for read: 61 otherwise); fallback for a position that is
// not in the table.
QvDbObjectId qvRecordIdAtIndex(const QvDbSymbolTable* table, std::int16_t position,
                               QvDbObjectId fallback);
// The same in the database's linetype or layer table (the open's code when the table does not
// open, 63 when it is no table).
QvDbObjectId qvLinetypeIdAtIndex(std::int16_t position, QvDbDatabase* database,
                                 QvDbObjectId fallback);
QvDbObjectId qvLayerIdAtIndex(std::int16_t position, QvDbDatabase* database,
                              QvDbObjectId fallback);
// The position of record id in table (open for read: 61 otherwise); QvError_InvalidKey (38)
// when the table does not hold it.
std::int16_t qvSymbolTableForward(const QvDbSymbolTable* table, QvDbObjectId id);
// The same in the database's linetype or layer table (errors as qvLinetypeIdAtIndex).
std::int16_t qvLinetypeIndexOfId(QvDbObjectId id, QvDbDatabase* database);
std::int16_t qvLayerIndexOfId(QvDbObjectId id, QvDbDatabase* database);
// The entry at position of the database's plot style name dictionary (item order); null when
// the database has no such dictionary. Past the entries (or for a negative position) the answer
// is the dictionary's default entry.
QvDbObjectId qvPlotStyleNameIdAtIndex(QvDbDatabase* database, std::int32_t position);

// The small lineweight index of proxy graphics: 0-23 the lineweights 0 to 211, 29, 30 and 31
// by layer (-1), by block (-2) and the default (-3). An unknown lineweight gives 0; an unknown
// index (24-28 included, and 29's own reading) gives -1.
std::uint8_t qvLineWeightToIndex(std::int32_t lineWeight);
std::int32_t qvLineWeightFromIndex(std::int8_t index);
