// What a text shows at one annotation scale, and which scale's values a drawing of an annotative
// text takes. The per-scale data objects live above the texts (kit/db/annotation); that area
// gives the text classes the extension QvDbTextScaleDataPE, through which drawing reads a
// scale's values into a QvTextScaleValues.
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/text/mtext_layout.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"

#include "kit/ge/vector3d.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbEntity;
class QvGeTransform3d;
class QvGiCommonDraw;

struct QvTextScaleValues {
  bool defaultEntry = false;  // the scale whose values the text itself carries too
  bool hasScaleFactor = false;
  double scaleFactor = 1.0;
  // A single-line text: points in its plane.
  std::int16_t horizontalMode = 0;
  double rotation = 0.0;
  QvGePoint2d alignmentPoint;
  QvGePoint2d position;
  // An MText.
  QvGePoint3d insertionPoint;
  std::uint8_t attachment = 1;
  QvGeVector3d xDirection{1.0, 0.0, 0.0};
  double referenceWidth = 0.0;
  double definedHeight = 0.0;
  QvMTextColumnSettings columns;
};

class QvDbTextScaleDataPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbTextScaleDataPE)

  // The values of contextData; false (values untouched) when it is no text's per-scale data.
  virtual bool read(const QvDbObject* contextData, QvTextScaleValues& values) const = 0;
  // contextData (a single-line text's or an attribute's data) takes the horizontal mode,
  // rotation, alignment point and position of text; false for other data.
  virtual bool storeText(QvDbObject* contextData, const QvDbEntity& text) const = 0;
  // The MText data an attribute's per-scale data carries for its multiline form; null for none
  // or for other data.
  virtual QvSmartPtr<QvDbObject> mtextPart(const QvDbObject* contextData) const = 0;
  // A single-line text's per-scale data made from an attribute's (for the text the attribute
  // explodes into): its text values, default mark and scale; null for other data.
  virtual QvSmartPtr<QvDbObject> singleLineData(const QvDbObject* attributeData) const = 0;
  // An attribute's MText data: location and direction transformed by matrix, its heights (along
  // y) and widths (along x) as long as matrix makes them. Nothing for other data.
  virtual void transformMTextPart(QvDbObject* contextData, const QvGeTransform3d& matrix) const = 0;
};

// The scale factor of values, when it has one that can divide (finite, not near 0).
bool qvDividingScaleFactor(const QvTextScaleValues& values, double& factor);
// What a size shown at the scale of shown becomes at the scale of taken: the ratio of their
// factors, or 1 when either has none that divides.
double qvScaleRatio(const QvTextScaleValues& shown, const QvTextScaleValues& taken);

// The extension the text classes hold (found on the entity's class or a parent), null when the
// annotation area has attached none.
QvSmartPtr<QvDbTextScaleDataPE> qvTextScaleDataPE(const QvDbEntity* entity);

// What an annotative text draws with in draw: false when it is not to be drawn there. The scale
// is the one draw is made at (qvDrawAnnotationScale: a paper-space viewport's own, else the
// drawing's current one). A
// text without data for it draws with its default data when the all-visible setting is 1
// (ANNOALLVISIBLE in model space; in paper space the current layout's "AcadAnnoAV" record,
// whose first value is 1) or when extents are measured; else not at all. values receives the
// chosen scale's data unless it is the default one (then the text's own values stand: values
// untouched, *chosen false); ratio the size of the text at that scale over its own.
bool qvSyncAnnotationScales(const QvGiCommonDraw& draw, const QvDbEntity& entity, QvTextScaleValues& values,
                            bool& chosen, double& ratio);
