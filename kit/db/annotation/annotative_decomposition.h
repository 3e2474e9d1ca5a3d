// Saving an annotative entity into a file that holds no annotative data, with visual fidelity:
// the entity's copies, one at each of its scales and each on a layer of that scale, go into a
// new anonymous block, and a reference to that block takes the entity's place (its id) in the
// file. The reference and the layers of the scales carry the "AcadAnnotativeDecomposition"
// marker; the reference is listed in the "ACDB_RECOMPOSE_DATA" record of the named objects. All
// of it happens inside the save, whose undo takes it back. Reading such a file makes the
// entity whole again.
#pragma once

#include "kit/db/core/object/annotative_protocol.h"

inline constexpr char16_t kQvAnnotativeDecompositionApplication[] = u"AcadAnnotativeDecomposition";

class QvDbDatabase;
class QvDbEntity;

class QvDbAnnotativeDecompositionPE : public QvDbAnnotativeObjectPEImpl {
 public:
  // Texts and block references whose every scale's data is of their kind are decomposed; any
  // other kind answers false. A QvError on the way takes back all that was made (the host is
  // warned) and answers false, so that the entity is saved as it is; another error takes it
  // back and reaches the save.
  bool decomposeForSave(QvDbObject* object, int fileKind, int version) const override;

  static QvDbAnnotativeDecompositionPE& instance();
};

// The kinds whose copies a save makes and a read makes whole again: texts, and block references
// without attributes.
bool qvDecomposedKind(const QvDbEntity& entity);
// Gives object (open for write, in a database) the decomposition marker as its extended data of
// the application.
void qvMarkDecomposed(QvDbObject& object);

// After a drawing is read: every block reference carrying the decomposition marker whose block
// is an anonymous one holding copies of one decomposed kind, one a scale, each on a layer whose
// record names a scale of the drawing, gives its place (its id) to the entity made again from
// its first copy, with the reference's common properties and each copy's data of its scale (the
// first copy's the default), annotative; the block and the copies go, and so does the
// reference's entry in the list of decomposed references. Anything else (no anonymous block, no
// copies, another kind, a layer naming no scale, two copies of one scale, a QvError on the way)
// leaves the reference as it stands. Then every marked layer of a scale that nothing is drawn
// on any more goes.
void qvRecomposeAnnotativeObjects(QvDbDatabase& database);
