/*
 * Keeps a dimension in step with the geometry its association snaps to. The watcher is attached to
 * the association class as a protocol extension; when watched geometry changes, it asks the
 * association which slots moved, opens the dimension for write and moves its extension line
 * origins. One shared watcher object serves the whole class, so it holds no state between calls.
 */
#include "kit/db/dims/dim_assoc_watcher.h"

#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/eval_watcher.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/objects/dim_assoc.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

// Moves the point of a linear dimension that association slot 0 or 1 stands for: the first or
// second extension line origin. False for other slots and kinds.
template <class Linear>
bool moveExtensionOrigin(QvDbDimension* dimension, int slot, const QvGePoint3d& point) {
  // The cast below relies on this class test.
  if (!qvIsKindOf(dimension, Linear::staticClass()) || slot > 1) return false;
  auto* linear = static_cast<Linear*>(dimension);
  if (slot == 0)
    linear->assignFirstExtensionOrigin(point);
  else
    linear->assignSecondExtensionOrigin(point);
  return true;
}

class QvDbDimAssocWatcherPEImpl : public QvDbEvalWatcherPE {
 public:
  void markForRecompute(QvDbObject* watching, const QvDbObject* changed) override {
    if (!qvIsKindOf(watching, QvDbDimAssoc::staticClass())) qvRaise(eQvNotThatKindOfClass);
    auto* association = static_cast<QvDbDimAssoc*>(watching);
    QvGePoint3d points[QvDbDimAssocImpl::kSlotCount];
    // Bit n of the result says that points[n] holds a new position: a result of 2 moves slot 1
    // alone, the second extension line origin.
    const std::uint32_t moved = association->followGeometry(changed, points);
    if (moved == 0) return;  // a change of something no reference snaps to (the dimension itself)
    QvDbObjectPtr opened = association->dimensionId().openObject(kQvDbForWrite);
    if (!opened || !qvIsKindOf(opened.get(), QvDbDimension::staticClass())) return;
    auto* dimension = static_cast<QvDbDimension*>(opened.get());
    for (int slot = 0; slot < QvDbDimAssocImpl::kSlotCount; ++slot) {
      if ((moved & (1u << slot)) == 0) continue;
      if (!moveExtensionOrigin<QvDbRotatedDimension>(dimension, slot, points[slot]))
        moveExtensionOrigin<QvDbAlignedDimension>(dimension, slot, points[slot]);
    }
    // Reached for every kind of dimension, so one for which no origin was moved above is still
    // marked changed.
    dimension->requireWriteAccess();
  }
};

QvStaticRxObject<QvDbDimAssocWatcherPEImpl>& dimAssocWatcher() { return qvStaticRxObject<QvDbDimAssocWatcherPEImpl>(); }

}  // namespace

void qvAttachDimAssocWatcher() {
  QvDbDimAssoc::staticClass()->attachProtocolExtension(QvDbEvalWatcherPE::staticClass(), &dimAssocWatcher());
}

void qvDetachDimAssocWatcher() {
  QvDbDimAssoc::staticClass()->detachProtocolExtension(QvDbEvalWatcherPE::staticClass());
}
