/*
 * Hands linetype patterns and text styles out as plain descriptions through two protocol
 * extensions, one for layer records and one for databases. Both open the records by id for read
 * and share the same helper to fill a pattern or empty it. The database extension also scales by
 * the annotation factor and marks the ByLayer and ByBlock linetypes. The attach and detach
 * functions tie the extensions to their classes and form a pair.
 */
#include "kit/db/symtab/linetype_export.h"

#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/layer_layout_protocols.h"
#include "kit/db/core/object/linetype_pattern.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/gi/text_style.h"
#include "kit/gi/text_style_taker.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

// The object of id open for read as a T: null when it does not open, 63 for another class.
template <class T>
QvSmartPtr<T> openAs(QvDbObjectId id) {
  QvDbObjectPtr object;
  if (id.isNull() || id.openObjectWithResult(object, kQvDbForRead) != eQvOk || object.isNull()) return {};
  const auto cast = QvSmartPtr<T>::cast(object.get());
  // A wrong class throws instead of giving null, so callers can take null to mean that nothing was
  // opened.
  if (!cast) throw QvError_NotThatKindOfClass(object->runtimeClass(), T::staticClass());
  return cast;
}

// The pattern of the linetype of id divided by divisor; an empty one and false when the
// linetype does not open.
bool fill(const QvSmartPtr<QvDbLinetypeTableRecord>& linetype, QvLinetypePattern& pattern, double divisor) {
  if (!linetype) {
    pattern.storedLength = 0.0;
    // The pattern belongs to the caller and may hold an earlier result, so its length, validity
    // flag and dashes are all reset.
    pattern.flags &= ~QvLinetypePattern::kLengthValid;
    pattern.dashes.clear();
    return false;
  }
  linetype->fillPattern(pattern, divisor);
  return true;
}

class QvDbBaseLayerHoopsPEImpl : public QvDbBaseLayerHoopsPE {
 public:
  bool layerLinetypePattern(const QvRxObject* layer, QvLinetypePattern& pattern) const override {
    if (layer == nullptr) return false;
    const QvSmartPtr<QvDbLayerTableRecord> record(layer);
    // A layer in a database with no linetype stored answers with its default here, so the pattern
    // is then that of "Continuous". No annotation factor is applied.
    return fill(openAs<QvDbLinetypeTableRecord>(record->linetypeObjectId()), pattern, 1.0);
  }
};

class QvDbDatabaseHoopsPE : public QvDbBaseDatabaseHoopsPE {
 public:
  bool linetypePattern(QvDbObjectId id, QvLinetypePattern& pattern) const override {
    const auto linetype = openAs<QvDbLinetypeTableRecord>(id);
    // When the linetype does not open, the database is taken from the id, so ByLayer and ByBlock
    // are still recognised and flagged.
    QvDbDatabase* database = linetype ? linetype->database() : id.database();
    const bool byLayer = database != nullptr && id == database->byLayerLinetypeId();
    const bool byBlock = database != nullptr && !byLayer && id == database->byBlockLinetypeId();
    double divisor = 1.0;
    if (linetype && !byLayer && !byBlock) {
      const double factor = qvAnnotationLinetypeFactor(*linetype);
      // A factor of practically zero would blow the lengths up, so the divisor then stays 1. A
      // factor of 4 turns a dash of 1.0 into 0.25.
      if (std::fabs(factor) > 1e-10) divisor = factor;
    }
    const bool filled = fill(linetype, pattern, divisor);
    // Both flags are cleared after filling, so neither a reused pattern nor the record itself can
    // leave an old one set.
    pattern.flags &= ~(QvLinetypePattern::kByLayer | QvLinetypePattern::kByBlock);
    if (byLayer) pattern.flags |= QvLinetypePattern::kByLayer;
    if (byBlock) pattern.flags |= QvLinetypePattern::kByBlock;
    return filled;
  }

  bool textStyleForDrawing(QvDbObjectId id, QvGiTextStyle& style) const override {
    const auto record = openAs<QvDbTextStyleTableRecord>(id);
    if (!record) return false;
    // The record hands over its style with its fonts loaded for its drawing.
    QvStaticRxObject<QvGiTextStyleTaker> taker;
    // The taker lives on the stack, so the style is copied out of it before it goes.
    record->setDrawTraits(&taker);
    style = taker.style;
    return true;
  }
};

// The address of this object is given to the class, so it must outlive the attachment.
QvStaticRxObject<QvDbBaseLayerHoopsPEImpl>& layerExport() { return qvStaticRxObject<QvDbBaseLayerHoopsPEImpl>(); }
QvStaticRxObject<QvDbDatabaseHoopsPE>& databaseExport() { return qvStaticRxObject<QvDbDatabaseHoopsPE>(); }

}  // namespace

void qvAttachLinetypeExport() {
  QvDbLayerTableRecord::staticClass()->attachProtocolExtension(QvDbBaseLayerHoopsPE::staticClass(), &layerExport());
  QvDbDatabase::staticClass()->attachProtocolExtension(QvDbBaseDatabaseHoopsPE::staticClass(), &databaseExport());
}

// Nothing for a class gone already (a start that failed part way).
void qvDetachLinetypeExport() {
  // Each class is tested by itself, so one that is gone does not keep the other from being
  // detached.
  if (QvRxClass* databases = QvDbDatabase::staticClass())
    databases->detachProtocolExtension(QvDbBaseDatabaseHoopsPE::staticClass());
  if (QvRxClass* layers = QvDbLayerTableRecord::staticClass())
    layers->detachProtocolExtension(QvDbBaseLayerHoopsPE::staticClass());
}
