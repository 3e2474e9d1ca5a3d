// The id mapping of a resolved external reference's drawing let go and made again: a mapping's
// settings and pairs copied out (and into an undo record), and the undo record that puts a
// drawing's mapping back.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/blocks/block_table_record.h"

class QvDbDwgFiler;

// The settings and pairs of an id mapping, kept while the mapping is let go (held false when
// there was none).
struct QvDbIdMappingCopy {
  bool held = false;
  std::int32_t context = 0;
  std::int32_t policy = 0;
  QvDbObjectId prefix;
  std::vector<QvDbIdMappingPair> pairs;
};

// The mapping's settings and pairs (none held for null).
QvDbIdMappingCopy qvCopyIdMapping(const QvDbIdMapping* mapping);
// A new mapping of copy's settings and pairs from origin to destination; null when copy holds
// none. No other mapping may hold pairs of its keys.
QvDbIdMappingPtr qvMakeIdMapping(const QvDbIdMappingCopy& copy, QvDbDatabase* origin, QvDbDatabase* destination);
// The copy written to an undo filer, and read back.
void qvWriteIdMappingCopy(QvDbDwgFiler& filer, const QvDbIdMappingCopy& copy);
QvDbIdMappingCopy qvReadIdMappingCopy(QvDbDwgFiler& filer);

// Lets the attachment's mapping go (its redirection ended) and, when copy holds one, makes the
// mapping again from copy (origin the drawing, destination host) with its redirection.
void qvReplaceXrefMapping(QvDbXrefAttachment& attachment, const QvDbIdMappingCopy& copy, QvDbDatabase* host);
// Undo: an operation record of the record's attached drawing's mapping as it is (or that none
// is kept), written (write access) before the mapping is let go or replaced. The replay puts
// that mapping back in place of the one kept then.
void qvRecordXrefMappingUndo(QvDbBlockTableRecord& record);
