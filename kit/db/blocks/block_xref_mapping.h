// The id mapping of a resolved external reference's drawing let go and made again: its
// settings and pairs copied out, and the undo record that puts a mapping back.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/blocks/block_table_record.h"

// The settings and pairs of a resolved drawing's id mapping, kept while the mapping is let go
// (held false when there was none).
struct QvDbXrefMappingCopy {
  bool held = false;
  std::int32_t context = 0;
  std::int32_t policy = 0;
  QvDbObjectId prefix;
  std::vector<QvDbIdMappingPair> pairs;
};

// The attachment's mapping's settings and pairs.
QvDbXrefMappingCopy qvCopyXrefMapping(const QvDbXrefAttachment& attachment);
// Lets the attachment's mapping go (its redirection ended) and, when copy holds one, makes the
// mapping again from copy (origin the drawing, destination host) with its redirection.
void qvReplaceXrefMapping(QvDbXrefAttachment& attachment, const QvDbXrefMappingCopy& copy, QvDbDatabase* host);
// Undo: an operation record of the record's attached drawing's mapping as it is (or that none
// is kept), written (write access) before the mapping is let go or replaced. The replay puts
// that mapping back in place of the one kept then.
void qvRecordXrefMappingUndo(QvDbBlockTableRecord& record);
