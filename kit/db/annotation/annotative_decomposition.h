// Saving an annotative entity into a file that holds no annotative data, with visual fidelity:
// the entity's copies, one at each of its scales and each on a layer of that scale, go into a
// new anonymous block, and a reference to that block takes the entity's place (its id) in the
// file. The reference and the layers of the scales carry the "AcadAnnotativeDecomposition"
// marker; the reference is listed in the "ACDB_RECOMPOSE_DATA" record of the named objects. All of it happens inside the save, whose
// undo takes it back.
#pragma once

#include "kit/db/core/object/annotative_protocol.h"

class QvDbAnnotativeDecompositionPE : public QvDbAnnotativeObjectPEImpl {
 public:
  // Texts and block references whose every scale's data is of their kind are decomposed; any
  // other kind answers false. A QvError on the way takes back all that was made (the host is
  // warned) and answers false, so that the entity is saved as it is; another error takes it
  // back and reaches the save.
  bool decomposeForSave(QvDbObject* object, int fileKind, int version) const override;

  static QvDbAnnotativeDecompositionPE& instance();
};

inline constexpr char16_t kQvAnnotativeDecompositionApplication[] = u"AcadAnnotativeDecomposition";
inline constexpr char16_t kQvRecomposeRecord[] = u"ACDB_RECOMPOSE_DATA";
