// Saving an annotative entity into a file that holds no annotative data, with visual fidelity:
// the entity's copies, one at each of its scales and each on a layer of that scale, go into a
// new anonymous block, and a reference to that block takes the entity's place (its id) in the
// file. The reference and the layers of the scales carry the "AcadAnnotativeDecomposition"
// marker; the reference is listed in the "ACDB_RECOMPOSE_DATA" record of the named objects. All
// of it happens inside the save, whose undo takes it back. Reading such a file makes the
// entity whole again. An entity of one scale, or saved without visual fidelity, is saved at
// its current scale: on that scale's layer and listed, or with that scale's data as its
// default. An entity read on such a layer, outside anonymous blocks, takes that layer's scale.
#pragma once

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/core/object/annotative_protocol.h"

inline constexpr char16_t kQvAnnotativeDecompositionApplication[] = u"AcadAnnotativeDecomposition";
inline constexpr char16_t kQvMultilineAttributeDecompositionApplication[] = u"AcadMAttdefInAnnoBlockDecomposition";

class QvDbBlockReference;
class QvDbDatabase;
class QvDbEntity;
class QvDbObjectContextData;

class QvDbAnnotativeDecompositionPE : public QvDbAnnotativeObjectPEImpl {
 public:
  // With visual fidelity (SAVEFIDELITY not 0, or no host) an entity of a decomposed kind with
  // two or more scales, every scale's data of its kind, is decomposed: true. Otherwise the
  // entity is saved at the data of the current scale (or the default), and the answer is false:
  // with visual fidelity, or when that data is the default, the entity moves to the layer of
  // that scale (dimensions and frames with the override of DIMSCALE at its reciprocal) and is
  // listed as decomposed; else that data becomes the default. A QvError on the way takes back
  // all that was made (the host is warned) and answers false, so that the entity is saved as it
  // is; another error takes it back and reaches the save.
  bool decomposeForSave(QvDbObject* object, int fileKind, int version) const override;
  // After a read: the list of decomposed objects stays as read; an entity on a marked layer of
  // a scale whose block is not anonymous takes that scale when it lacks it (its data stored) and
  // is annotative, unless its own record in a file of 2007 or later says it is not annotative.
  // A QvError on the way leaves
  // the entity as far as it came.
  void restoreAfterLoad(QvDbObject* object) const override;

  static QvDbAnnotativeDecompositionPE& instance();
};

// The kinds whose copies a save makes and a read makes whole again: texts, multiline texts,
// leaders, feature control frames, multileaders, dimensions and block references (their
// attributes with them).
bool qvDecomposedKind(const QvDbEntity& entity);
// Gives object (open for write, in a database) the decomposition marker as its extended data of
// the application (registered when missing).
void qvMarkDecomposed(QvDbObject& object, const char16_t* application = kQvAnnotativeDecompositionApplication);
// The copy of a block reference at the scale of data (open for write): data alone, its default,
// in its scales' set; each attribute keeps only its data of that scale (when it has some), a
// multiline attribute is marked under "AcadMAttdefInAnnoBlockDecomposition" and listed as
// decomposed, and every attribute loses its "AcadAnnotative" data.
void qvPrepareDecomposedReference(QvDbBlockReference& reference, const QvDbObjectContextData& data);

// The scale the "ASDK_XREC_ANNO_SCALE_INFO" record of the object (a layer of a scale) names
// first, and through second (when given) the object named next (the layer its objects came
// from; null when none). A null id when the object does not open (erased ones do), has no such
// record or the record names nothing; with mustExist those throw 21 instead.
QvDbObjectId qvAnnotationScaleInfoIds(QvDbObjectId objectId, QvDbObjectId* second = nullptr, bool mustExist = false);
// The annotation scale (a context bound to the scale) the object's record names; 21 (thrown)
// as qvAnnotationScaleInfoIds with mustExist.
QvDbAnnotationScalePtr qvAnnotationScaleOfInfo(QvDbObjectId objectId);

// After a drawing is read: every block reference carrying the decomposition marker whose block
// is an anonymous one holding copies of one decomposed kind, one a scale, each on a layer whose
// record names a scale of the drawing, gives its place (its id) to the entity made again from
// its first copy, with the reference's common properties and each copy's data of its scale (the
// first copy's the default), annotative (a reference with copies of the first copy's
// attributes, each taking every copy's data of the attribute at its place); the block and the
// copies go, and so do the entries of the reference and the copies' attributes in the list of
// decomposed references. Anything else (no anonymous block, no
// copies, another kind, a layer naming no scale, two copies of one scale, a QvError on the way)
// leaves the reference as it stands. Then every marked layer of a scale that nothing is drawn
// on any more goes.
void qvRecomposeAnnotativeObjects(QvDbDatabase& database);
