// The dimension's way into the block recompute: the protocol every dimension class is given
// by the "RecomputeDimBlock" module (kit/db/recompute). The dimension asks its own class for
// it; while no class holds one the module is loaded through the dynamic linker, and when the
// program links no such module the dimension keeps its stored block (recomputeBlock warns).
#pragma once

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbDimension;
class QvDbObject;

inline constexpr char16_t kQvRecomputeDimBlockModuleName[] = u"RecomputeDimBlock";

class QvDbDimensionRecomputePE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbDimensionRecomputePE)

  // Measures the dimension again and aligns its stored points; the block stays.
  virtual void refreshMeasurement(QvDbDimension* dimension) const = 0;
  // Builds the dimension's block anew from its points and effective variables. contextData is
  // the per-scale data of one annotation scale, or null for the dimension's own block.
  virtual void rebuildDimBlock(QvDbDimension* dimension, QvDbObject* contextData) const = 0;
  // The text the dimension would show for measurement and the text override textOverride.
  virtual void composeMeasurementText(QvDbDimension* dimension, QvString& text, double measurement,
                                      const QvString& textOverride) const = 0;
};

// The extension the class of dimension holds, loading the module when none does; null when
// there is none even then (the module is not linked in).
QvSmartPtr<QvDbDimensionRecomputePE> qvDimensionRecomputePE(const QvDbDimension* dimension);
