// The text classes' way to their per-scale data for drawing (kit/db/text): the values of a
// QvDbTextObjectContextData or a QvDbMTextObjectContextData read into a QvTextScaleValues.
#include "kit/db/annotation/text_scale_extension.h"

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/scale_extension_support.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/text/text_scale_data.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

// Fills the single-line fields only; the MText fields of values stay as the caller had them.
void readText(const QvDbTextObjectContextDataImpl& impl, QvTextScaleValues& values) {
  values.horizontalMode = impl.horizontalMode;
  values.rotation = impl.rotation;
  values.alignmentPoint = impl.alignmentPoint;
  values.position = impl.position;
}

// The stored width and height (not scaled); the heights the record keeps, which a dynamic
// layout without automatic height finds short of its columns (28, nothing drawn).
void readMText(const QvDbMTextObjectContextDataImpl& impl, QvTextScaleValues& values) {
  values.insertionPoint = impl.insertionPoint;
  values.attachment = impl.attachment;
  values.xDirection = impl.xDirection;
  values.referenceWidth = impl.referenceWidth;
  values.definedHeight = impl.definedHeight;
  QvMTextColumnSettings& columns = values.columns;
  columns.columnType = impl.columnType;
  // Without columns the rest of the column settings are not copied, so values keeps whatever it
  // held there before.
  if (columns.columnType == 0) return;
  columns.columnAutoHeight = impl.columnAutoHeight;
  columns.columnCount = impl.columnCount;
  columns.columnGutter = impl.columnGutter;
  columns.columnWidth = impl.columnWidth;
  if (!impl.columnAutoHeight) columns.columnHeights.assign(impl.columnHeights.begin(), impl.columnHeights.end());
}

// Holds no state, so one object can serve both text classes. Its methods test the kind of the data
// they are given and answer false or null, or do nothing, when it does not fit.
class TextScaleDataPE : public QvDbTextScaleDataPE {
 public:
  // False means that values was not touched, since both kind checks come before the first write.
  // The scale's own values are read last, once the data has proved to be a text's or an MText's.
  bool read(const QvDbObject* object, QvTextScaleValues& values) const override {
    const auto* scale = qvScaleDataOf<QvDbAnnotScaleObjectContextData>(object);
    if (scale == nullptr) return false;
    if (const auto* text = qvScaleDataOf<QvDbTextObjectContextData>(object)) readText(*text->textDataImpl(), values);
    else if (const auto* mtext = qvScaleDataOf<QvDbMTextObjectContextData>(object)) readMText(*mtext->mtextDataImpl(), values);
    else return false;
    qvReadScaleOf(*scale, values);
    return true;
  }

  bool storeText(QvDbObject* object, const QvDbEntity& text) const override {
    // qvScaleDataOf hands out a const pointer; casting that away is in order because the caller
    // passed object as changeable.
    auto* data = const_cast<QvDbTextObjectContextData*>(qvScaleDataOf<QvDbTextObjectContextData>(object));
    if (data == nullptr || !qvIsKindOf(&text, QvDbText::staticClass())) return false;
    // The text part alone: an attribute's data keeps its MText data.
    data->QvDbTextObjectContextData::assignFrom(&text);
    return true;
  }

  // Gives the embedded object itself, not a copy, and transformMTextPart relies on that: its
  // changes have to land in the attribute's data. Null for data of another kind.
  QvDbObjectPtr mtextPart(const QvDbObject* object) const override {
    const auto* data = qvScaleDataOf<QvDbMTextAttributeObjectContextData>(object);
    return data != nullptr ? QvDbObjectPtr(data->embeddedObject().get()) : QvDbObjectPtr();
  }

  // Builds a new, separate data object from the text fields alone, leaving out anything a derived
  // source adds. Scale id and context go along, so the result still belongs to the same scale; the
  // source is not changed.
  QvDbObjectPtr singleLineData(const QvDbObject* object) const override {
    const auto* source = qvScaleDataOf<QvDbTextObjectContextData>(object);
    if (source == nullptr) return QvDbObjectPtr();
    QvDbTextObjectContextDataPtr made = QvDbTextObjectContextData::newInstance();
    QvDbTextObjectContextDataImpl& to = *made->textDataImpl();
    const QvDbTextObjectContextDataImpl& from = *source->textDataImpl();
    to.horizontalMode = from.horizontalMode;
    to.rotation = from.rotation;
    to.alignmentPoint = from.alignmentPoint;
    to.position = from.position;
    to.version = from.version;
    to.isDefault = from.isDefault;
    to.scaleId = from.scaleId;
    to.context = from.context;
    return QvDbObjectPtr(made.get());
  }

  void transformMTextPart(QvDbObject* object, const QvGeTransform3d& matrix) const override {
    const QvDbObjectPtr part = mtextPart(object);
    auto* mtext = const_cast<QvDbMTextObjectContextData*>(qvScaleDataOf<QvDbMTextObjectContextData>(part.get()));
    // Data without an MText part is left alone without an error.
    if (mtext == nullptr) return;
    QvDbMTextObjectContextDataImpl& impl = *mtext->mtextDataImpl();
    impl.insertionPoint.applyTransform(matrix);
    // A direction takes the linear part only; the matrix's translation would bend it.
    impl.xDirection = qvLinearPart(matrix, impl.xDirection);
    // The new size is the length of the transformed axis vector, so it never turns negative, even
    // under a mirror. A matrix that doubles x and triples y makes a width of 10 into 20 and a
    // height of 4 into 12.
    const auto along = [&](double length, const QvGeVector3d& axis) { return qvLinearPart(matrix, axis * length).length(); };
    const QvGeVector3d x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0);
    impl.definedHeight = along(impl.definedHeight, y);
    impl.referenceWidth = along(impl.referenceWidth, x);
    impl.actualHeight = along(impl.actualHeight, y);
    impl.actualWidth = along(impl.actualWidth, x);
  }
};

QvStaticRxObject<TextScaleDataPE>& scaleDataPE() { return qvStaticRxObject<TextScaleDataPE>(); }

// Attaching and detaching both walk this list, so a kind added here is also taken off again.
constexpr QvClassOfKind kTextKinds[] = {&QvDbText::staticClass, &QvDbMText::staticClass};

}  // namespace

void qvAttachTextScaleExtension() {
  qvAttachToKinds(QvDbTextScaleDataPE::staticClass(), &scaleDataPE(), kTextKinds);
}

void qvDetachTextScaleExtension() {
  qvDetachFromKinds(QvDbTextScaleDataPE::staticClass(), kTextKinds);
}
