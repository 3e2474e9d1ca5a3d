// What a hatch saved as R13 or older leaves behind: the "ACAD" extended data of the block
// reference standing for it. A pattern fill opens with a "HATCH" section (name, scale, angle,
// the boundary objects' handles and the first seed point); every hatch then has its whole
// record after "R14_HATCH_DATA" (plane, name, fill kind, loops with their edges written as
// extended-data items, pattern lines, pixel size, seed points). Reading such a drawing again
// rebuilds the hatch from those items.
#pragma once

#include "kit/db/core/xdata/res_buf.h"
#include "kit/ge/transform3d.h"

class QvDbBlockReference;
class QvDbEntity;
class QvDbHatch;

// Puts a block reference in hatch's place (hatch resident and open for write): its explode goes
// into a new anonymous block ("*U" for a solid fill, "*X" for a pattern) the reference shows
// with hatch's common properties, and the reference takes hatch's id, extended data and
// extension dictionary. When round-trip data are kept, the reference's "ACAD" items end with
// qvHatchBlockSubstituteXData, hatch leaves its sources' reactors and, for an associative
// pattern fill, each source entity lists hatch in an "ASC_BOUNDS" section of its own "ACAD"
// items.
void qvSaveHatchAsBlockReference(QvDbHatch& hatch, bool keepRoundTrip);

// The extended data chain of the block reference standing for hatch (1001 "ACAD" first).
QvResBufPtr qvHatchBlockSubstituteXData(const QvDbHatch& hatch);

// Fills hatch from the chain of a block reference's "ACAD" extended data: the block reference's
// common properties, then the fields of "R14_HATCH_DATA", moved by the block's transform when
// it is not the identity. A source handle that no longer opens leaves the hatch not
// associative and without sources; a solid fill's sources get blockReference (whose id the
// hatch takes over) as persistent reactor. False, with nothing to rely on in hatch, for a
// chain without the data or with an item missing or of the wrong kind.
bool qvReadHatchBlockSubstitute(QvDbHatch& hatch, const QvResBuf* chain, QvDbEntity& blockReference,
                                const QvGeTransform3d& blockTransform);

// A block reference read from an R13 or older drawing whose "ACAD" items hold a hatch's record
// gives way to that hatch: a new hatch is filled from the items (qvReadHatchBlockSubstitute,
// with the reference's block transform) and takes the reference's id, reactors, extension
// dictionary and extended data, less the hatch's record; the anonymous block the reference
// showed is erased with its entities when nothing else shows it. False (the reference unchanged) for
// a reference without such items or with items that do not make a hatch.
bool qvHatchFromBlockReference(QvDbBlockReference& reference);
