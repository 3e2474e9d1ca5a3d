// The pattern of an annotative hatch at one annotation scale: its line families sized for the
// scale, the pattern scale, boundary loops and the stroked lines its drawing keeps.
#pragma once

#include <cstdint>

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/hatch/hatch.h"
#include "kit/ge/point2d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/shared_array.h"

class QvDbHatchScaleContextDataImpl : public QvDbAnnotScaleObjectContextDataImpl {
 public:
  void clearLoops() { loops = QvArray<QvDbHatchImpl::Loop>(); }

  QvArray<QvHatchPatternLine> patternLines;
  double patternScale = 1.0;
  QvGeVector3d vector{0.0, 0.0, 0.0};
  QvArray<QvDbHatchImpl::Loop> loops;
  // The drawing's stroked lines (not filed).
  QvArray<QvGePoint2d> cachedStarts;
  QvArray<QvGePoint2d> cachedEnds;
  bool cachedLinesValid = false;
};

class QvDbHatchScaleContextData : public QvDbAnnotScaleObjectContextData {
  QV_RX_DECLARE_MEMBERS(QvDbHatchScaleContextData)

  explicit QvDbHatchScaleContextData(QvDbHatchScaleContextDataImpl* impl) : QvDbAnnotScaleObjectContextData(impl) {}
  static QvRxObject* constructInstance();
  QvDbHatchScaleContextDataImpl* hatchDataImpl() const {
    return static_cast<QvDbHatchScaleContextDataImpl*>(impl());
  }

  // Another object of the class: the ordinary copy. A hatch (not a class derived from it): its
  // pattern lines, scaled by the scale's factor when there is one, and its pattern scale.
  // Anything else changes nothing.
  void assignFrom(const QvRxObject* other) override;

  const QvArray<QvHatchPatternLine>& patternLines() const;
  void setPatternLines(const QvArray<QvHatchPatternLine>& lines);
  double patternScale() const;
  void setPatternScale(double value);
  QvGeVector3d vector() const;
  void setVector(const QvGeVector3d& value);
  const QvArray<QvDbHatchImpl::Loop>& loops() const;
  void setLoops(const QvArray<QvDbHatchImpl::Loop>& loops);

  // The drawing's cache (whatever the open state).
  void cachedLines(QvArray<QvGePoint2d>& starts, QvArray<QvGePoint2d>& ends) const;
  void setCachedLines(const QvArray<QvGePoint2d>& starts, const QvArray<QvGePoint2d>& ends);
  void setCachedLinesInvalid(bool invalid);
  bool cachedLinesValid() const;

 protected:
  void readClassDwg(QvDbDwgFiler* filer) override;
  void writeClassDwg(QvDbDwgFiler* filer) const override;
  void readClassDxf(QvDbDxfFiler* filer) override;
  void writeClassDxf(QvDbDxfFiler* filer) const override;
};
using QvDbHatchScaleContextDataPtr = QvSmartPtr<QvDbHatchScaleContextData>;

// A hatch's data for one annotation-scale view: the hatch scale data and the view's object,
// direction, angle and flag, which are only kept, copied and filed.
class QvDbHatchViewContextDataImpl : public QvDbHatchScaleContextDataImpl {
 public:
  QvDbObjectId viewObjectId;
  QvGeVector3d viewDirection{0.0, 0.0, 0.0};
  double viewAngle = 0.0;
  bool viewFlag = false;
};

class QvDbHatchViewContextData : public QvDbHatchScaleContextData {
  QV_RX_DECLARE_MEMBERS(QvDbHatchViewContextData)

  explicit QvDbHatchViewContextData(QvDbHatchViewContextDataImpl* impl) : QvDbHatchScaleContextData(impl) {}
  static QvRxObject* constructInstance();
  QvDbHatchViewContextDataImpl* viewDataImpl() const { return static_cast<QvDbHatchViewContextDataImpl*>(impl()); }

  // Another object of the class: the ordinary copy; anything else (a hatch too) changes nothing.
  void assignFrom(const QvRxObject* other) override;

 protected:
  void readClassDwg(QvDbDwgFiler* filer) override;
  void writeClassDwg(QvDbDwgFiler* filer) const override;
  // The view's subclass follows the hatch data's; a record without it keeps the view values.
  void readClassDxf(QvDbDxfFiler* filer) override;
  void writeClassDxf(QvDbDxfFiler* filer) const override;
};
using QvDbHatchViewContextDataPtr = QvSmartPtr<QvDbHatchViewContextData>;
