#include "kit/db/blocks/plot_settings_validator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_extents.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/layout_current.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/abstract_view_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/view_zoom.h"
#include "kit/ge/vector3d.h"
#include "kit/gi/abstract_view.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbPlotSettingsImpl;

constexpr double kInch = 25.4;
constexpr double kTolerance = 1e-10;
constexpr std::int16_t kLastScaleType = 32;
const char16_t kNoneDevice[] = u"none_device";
const char16_t kNoneName[] = u"None";
const char16_t kUserMedia[] = u"none_user_media";

bool equalNoCase(const QvString& a, const QvString& b) {
  return qvCompareIgnoringCase(a.c_str(), a.length(), b.c_str(), b.length()) == 0;
}

QvString displayNameOf(const char16_t* canonical) {
  QvString name(canonical);
  std::u16string text(name.c_str(), std::size_t(name.length()));
  std::replace(text.begin(), text.end(), u'_', u' ');
  return QvString(text.c_str());
}

// The scale value (numerator over denominator) of the standard scale types 0 to 32.
double standardScale(std::int16_t type) {
  static const double kDenominators[] = {1, 1536, 768, 384, 192, 128, 96, 64, 48, 32, 24, 16, 12, 4, 2, 1, 1,
                                         2, 4,    8,   10,  16,  20,  30, 40, 50, 100};
  static const double kNumerators[] = {2, 4, 8, 10, 100, 1000};
  if (type < std::int16_t(std::size(kDenominators))) return 1.0 / kDenominators[type];
  return kNumerators[type - std::int16_t(std::size(kDenominators))];
}

Impl& valuesOf(QvDbPlotSettings* ps) {
  ps->requireWriteAccess();
  return *ps->plotSettingsImpl();
}

void setFlag(Impl& impl, std::uint16_t flag, bool on) {
  impl.plotLayoutFlags = on ? std::uint16_t(impl.plotLayoutFlags | flag) : std::uint16_t(impl.plotLayoutFlags & ~flag);
}

// The frame of an abstract view record: its origin (the target moved by the centre) and the
// axes the view is seen in (its twist turns them).
struct ViewFrame {
  QvGePoint3d origin;
  QvGeVector3d x, y, z;
  double width = 0.0, height = 0.0;
  QvGePoint3d target;
  double toX(const QvGePoint3d& p) const { return (p - origin).dot(x); }
  double toY(const QvGePoint3d& p) const { return (p - origin).dot(y); }
};

ViewFrame frameOf(const QvDbAbstractViewTableRecord& view) {
  ViewFrame frame;
  QvDbViewFrame camera;
  camera.direction = view.viewDirection();
  camera.twist = view.viewTwist();
  camera.axes(frame.x, frame.y, frame.z);
  frame.target = view.target();
  const QvGePoint2d centre = view.centerPoint();
  frame.origin = frame.target + frame.x * centre.x + frame.y * centre.y;
  frame.height = view.height();
  frame.width = view.width();
  return frame;
}

// The frame of any other view (a paper-space viewport) as its view protocol answers it.
ViewFrame frameOf(QvRxObject* view) {
  const QvAbstractViewPEPtr camera(view);
  ViewFrame frame;
  frame.z = camera->direction(view).unitCopy();
  frame.y = camera->upVector(view).unitCopy();
  frame.x = frame.y.cross(frame.z);
  frame.origin = camera->target(view);
  const QvGeVector2d centre = camera->viewCenterOffset(view);
  frame.target = frame.origin - frame.x * centre.x - frame.y * centre.y;
  frame.width = camera->fieldWidth(view);
  frame.height = camera->fieldHeight(view);
  return frame;
}

// The view that decides a page setup's plot: for a model page setup the active viewport
// record, or the named view for plot type 3; for a paper one the overall viewport of its own
// sheet (a page setup that is no layout: of the current layout). 21 when there is none.
ViewFrame deciderOf(QvDbDatabase& database, const QvDbPlotSettings& ps, const Impl& impl) {
  QvDbObjectId id;
  const bool model = (impl.plotLayoutFlags & Impl::kModelType) != 0;
  if (impl.plotType == 3) {
    id = impl.plotViewId;
  } else if (model) {
    QvDbObjectPtr table = database.viewportTableId().safeOpenObject(kQvDbForRead);
    const auto viewports = QvSmartPtr<QvDbViewportTable>::cast(table.get());
    if (viewports) id = viewports->activeRecordId();
  } else if (const auto layout = QvDbLayoutPtr::cast(&ps)) {
    id = layout->overallViewportId();
  } else if (const QvDbObjectPtr viewport = qvOpenActiveViewport(false, database)) {
    return frameOf(viewport.get());
  }
  if (id.isNull()) qvRaise(eQvNullObjectId);
  const QvDbObjectPtr view = id.safeOpenObject(kQvDbForRead);
  if (const auto record = QvSmartPtr<QvDbAbstractViewTableRecord>::cast(view.get())) return frameOf(*record);
  return frameOf(view.get());
}

// The box of what model space draws, as the view sees it; an empty area when it draws nothing.
QvPlotArea extentsSeenIn(QvDbDatabase& database, const ViewFrame& view) {
  QvGeExtents3d box;
  if (!qvMeasureModelSpace(database, box)) return {};
  QvPlotArea area{1e300, 1e300, -1e300, -1e300};
  const QvGePoint3d& a = box.minPoint();
  const QvGePoint3d& b = box.maxPoint();
  for (int corner = 0; corner < 8; ++corner) {
    const QvGePoint3d p((corner & 1) != 0 ? b.x : a.x, (corner & 2) != 0 ? b.y : a.y,
                        (corner & 4) != 0 ? b.z : a.z);
    area = {std::min(area.minX, view.toX(p)), std::min(area.minY, view.toY(p)),
            std::max(area.maxX, view.toX(p)), std::max(area.maxY, view.toY(p))};
  }
  return area;
}

// The plotted area of the page setup; false when the page setup stays as it is.
bool plotAreaOf(QvDbDatabase& database, const QvDbPlotSettings& ps, const Impl& impl, QvPlotArea& area) {
  const bool model = (impl.plotLayoutFlags & Impl::kModelType) != 0;
  if (!model && impl.plotType == 5) return false;
  const ViewFrame view = deciderOf(database, ps, impl);
  area = {};
  switch (impl.plotType) {
    case 0:
    case 3:
      area = {-view.width / 2, -view.height / 2, view.width / 2, view.height / 2};
      break;
    case 1:
      if (!model) return false;  // a paper layout's extents join with the paper layouts
      area = extentsSeenIn(database, view);
      break;
    case 2:
      if (model && view.z == QvGeVector3d(0, 0, 1)) {
        const QvGePoint2d low = database.valueLIMMIN(), high = database.valueLIMMAX();
        area = {std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x), std::max(low.y, high.y)};
      }
      break;
    case 4:
      area = {std::min(impl.plotWindowMin.x, impl.plotWindowMax.x), std::min(impl.plotWindowMin.y, impl.plotWindowMax.y),
              std::max(impl.plotWindowMin.x, impl.plotWindowMax.x), std::max(impl.plotWindowMin.y, impl.plotWindowMax.y)};
      break;
    default:
      return true;
  }
  const QvGePoint3d reference = impl.plotType == 4 && !model ? view.origin : view.target;
  area.referenceX = view.toX(reference);
  area.referenceY = view.toY(reference);
  return true;
}

}  // namespace

const std::vector<QvPlotMediaRecord>& qvNoneDeviceMedia() {
  static const std::vector<QvPlotMediaRecord> media = {
#define QV_MEDIA(NAME, WIDTH, HEIGHT, LEFT, TOP, RIGHT, BOTTOM, UNITS) \
  {QvString(NAME), displayNameOf(NAME), WIDTH, HEIGHT, LEFT, TOP, RIGHT, BOTTOM, UNITS},
#include "kit/db/blocks/none_device_media.def"
  };
  return media;
}

void qvRecomputePlotArea(QvPlotSettingsValues& ps, const QvPlotArea& area) {
  const bool fit = (ps.plotLayoutFlags & Impl::kUseStandardScale) != 0 && ps.stdScaleType == 0;
  const bool centred = (ps.plotLayoutFlags & Impl::kPlotCentered) != 0;
  const bool turned = ps.plotRotation == 1 || ps.plotRotation == 3;
  double width = ps.paperWidth, height = ps.paperHeight;
  double left = ps.marginLeft, bottom = ps.marginBottom, right = ps.marginRight, top = ps.marginTop;
  if (turned) {
    std::swap(width, height);
    qvTurnPlotMargins(left, bottom, right, top);
  }
  const double printableWidth = width - left - right;
  const double printableHeight = height - top - bottom;
  double scale = (ps.plotLayoutFlags & Impl::kUseStandardScale) != 0 ? ps.stdScale
                                                                     : ps.customScaleNumerator / ps.customScaleDenominator;
  if (fit) {
    ps.customScaleNumerator = 1.0;
    ps.stdScaleType = 0;
    double denominator = 1.0;
    if (std::abs(printableWidth) > kTolerance && std::abs(printableHeight) > kTolerance) {
      const double across = std::abs(area.maxX - area.minX) / printableWidth;
      const double up = std::abs(area.maxY - area.minY) / printableHeight;
      const double d = across > up ? across : up;
      if (std::abs(d) > kTolerance) denominator = ps.plotPaperUnits == 0 ? d * kInch : d;
    }
    ps.customScaleDenominator = denominator;
    ps.stdScale = 1.0 / denominator;
    scale = ps.stdScale;
  }
  if (!centred) return;
  ps.paperImageOrigin = QvGePoint2d(area.referenceX - area.minX, area.referenceY - area.minY);
  if (ps.plotPaperUnits == 0) {
    ps.paperImageOrigin = QvGePoint2d(ps.paperImageOrigin.x * kInch, ps.paperImageOrigin.y * kInch);
    scale *= kInch;
  }
  const double ox = scale * area.minX - (scale * (area.minX + area.maxX) - printableWidth) * 0.5;
  const double oy = scale * area.minY - (scale * (area.minY + area.maxY) - printableHeight) * 0.5;
  ps.plotOrigin = turned ? QvGePoint2d(oy, ox) : QvGePoint2d(ox, oy);
}

QvDbPlotSettingsValidatorImpl& qvPlotSettingsValidator() {
  static QvStaticRxObject<QvDbPlotSettingsValidatorImpl> validator;
  return validator;
}

// ---- media

QvResultCode QvDbPlotSettingsValidatorImpl::loadMedia(QvDbPlotSettings* ps) {
  const Impl& impl = *ps->plotSettingsImpl();
  if (!equalNoCase(impl.plotCfgName, QvString(kNoneDevice)) && !equalNoCase(impl.plotCfgName, QvString(kNoneName)))
    return eQvInvalidInput;
  media_ = qvNoneDeviceMedia();
  if (impl.canonicalMediaName == QvString(kUserMedia)) {
    const double factor = impl.plotPaperUnits == 0 ? 1.0 / kInch : 1.0;
    QvPlotMediaRecord own{QvString(kUserMedia), QvString(), impl.paperWidth * factor, impl.paperHeight * factor,
                          impl.marginLeft * factor, impl.marginTop * factor, impl.marginRight * factor,
                          impl.marginBottom * factor, impl.plotPaperUnits};
    const char16_t* unitName = impl.plotPaperUnits == 0 ? u"Inches" : impl.plotPaperUnits == 1 ? u"Millimeters" : u"Pixels";
    char text[128];
    std::snprintf(text, sizeof text, "Previous paper size (%.2f x %.2f ", own.width, own.height);
    own.displayName = QvString(text, kQvCodePageAnsi1252);
    own.displayName.appendWide(unitName).appendWide(u")");
    media_.push_back(own);
  }
  return eQvOk;
}

const QvPlotMediaRecord* QvDbPlotSettingsValidatorImpl::mediaNamed(const QvString& name) const {
  for (const QvPlotMediaRecord& record : media_)
    if (record.canonicalName == name) return &record;
  return nullptr;
}

QvResultCode QvDbPlotSettingsValidatorImpl::selectPlotDevice(QvDbPlotSettings* ps, const QvString& device,
                                                         const QvString& media) {
  if (ps == nullptr || device.isEmpty()) return eQvInvalidInput;
  if (!equalNoCase(device, QvString(kNoneName))) return eQvInvalidInput;
  valuesOf(ps).plotCfgName = QvString(kNoneDevice);
  if (loadMedia(ps) != eQvOk) return eQvInvalidInput;
  return selectMedia(ps, media.isEmpty() ? media_.front().canonicalName : media);
}

QvResultCode QvDbPlotSettingsValidatorImpl::selectMedia(QvDbPlotSettings* ps, const QvString& name) {
  if (ps == nullptr || name.isEmpty()) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  if (loadMedia(ps) != eQvOk) return eQvInvalidInput;
  if (name == QvString(kUserMedia) && impl.canonicalMediaName != QvString(kUserMedia)) {
    impl.canonicalMediaName = name;
    loadMedia(ps);
  }
  const QvPlotMediaRecord* record = mediaNamed(name);
  if (record == nullptr) return eQvInvalidInput;
  const QvPlotMediaRecord chosen = *record;
  impl.canonicalMediaName = name;
  QvDbDatabase* database = ps->database();
  if (database == nullptr) {
    impl.plotPaperUnits = std::int16_t(chosen.units);
  } else if (impl.plotPaperUnits == 2 && chosen.units != 2) {
    impl.plotPaperUnits = database->valueMEASUREMENT() != 0 ? 1 : 0;
  } else if (impl.plotPaperUnits != 2 && chosen.units == 2) {
    impl.plotPaperUnits = 2;
  }
  const double factor = chosen.units == 0 ? kInch : 1.0;
  impl.paperWidth = chosen.width * factor;
  impl.paperHeight = chosen.height * factor;
  impl.marginLeft = chosen.left * factor;
  impl.marginBottom = chosen.bottom * factor;
  impl.marginRight = chosen.right * factor;
  impl.marginTop = chosen.top * factor;
  return recompute(ps);
}

QvResultCode QvDbPlotSettingsValidatorImpl::mediaNames(QvDbPlotSettings* ps, std::vector<QvString>& names) {
  if (ps == nullptr || loadMedia(ps) != eQvOk) return eQvInvalidInput;
  for (const QvPlotMediaRecord& record : media_) names.push_back(record.canonicalName);
  return eQvOk;
}

QvString QvDbPlotSettingsValidatorImpl::mediaDisplayName(QvDbPlotSettings* ps, const QvString& name) {
  if (ps == nullptr || name.isEmpty() || loadMedia(ps) != eQvOk) return QvString();
  for (const QvPlotMediaRecord& record : media_)
    if (equalNoCase(record.canonicalName, name)) return record.displayName;
  return QvString();
}

QvString QvDbPlotSettingsValidatorImpl::mediaDisplayNameAt(QvDbPlotSettings* ps, std::size_t index) {
  if (ps == nullptr || loadMedia(ps) != eQvOk || index >= media_.size()) return QvString();
  return media_[index].displayName;
}

// ---- setters

QvResultCode QvDbPlotSettingsValidatorImpl::setPlotPaperUnits(QvDbPlotSettings* ps, std::int16_t units) {
  if (ps == nullptr || units < 0 || units > 2) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  if (loadMedia(ps) != eQvOk) return eQvInvalidInput;
  const QvPlotMediaRecord* record = mediaNamed(impl.canonicalMediaName);
  if (record == nullptr || (record->units == 2) != (units == 2)) return eQvInvalidInput;
  impl.plotPaperUnits = units;
  return recompute(ps);
}

QvResultCode QvDbPlotSettingsValidatorImpl::assignPlotOrigin(QvDbPlotSettings* ps, double x, double y) {
  if (ps == nullptr) return eQvInvalidInput;
  valuesOf(ps).plotOrigin = QvGePoint2d(x, y);
  return recompute(ps);
}

QvResultCode QvDbPlotSettingsValidatorImpl::assignRotation(QvDbPlotSettings* ps, std::int16_t rotation) {
  if (ps == nullptr || rotation < 0 || rotation > 3) return eQvInvalidInput;
  valuesOf(ps).plotRotation = rotation;
  return recompute(ps);
}

QvResultCode QvDbPlotSettingsValidatorImpl::assignCentered(QvDbPlotSettings* ps, bool centered) {
  if (ps == nullptr) return eQvInvalidInput;
  setFlag(valuesOf(ps), Impl::kPlotCentered, centered);
  return recompute(ps);
}

QvResultCode QvDbPlotSettingsValidatorImpl::assignPlotType(QvDbPlotSettings* ps, std::int16_t type) {
  if (ps == nullptr || type < 0 || type > 5) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  const bool model = (impl.plotLayoutFlags & Impl::kModelType) != 0;
  if ((model && type == 5) || (!model && type == 2)) return eQvInvalidInput;
  impl.plotType = type;
  if (type == 5) {
    setFlag(impl, Impl::kPlotCentered, false);
    if ((impl.plotLayoutFlags & Impl::kUseStandardScale) != 0 && impl.stdScaleType == 0)
      impl.stdScale = impl.customScaleNumerator = impl.customScaleDenominator = 1.0;
  }
  return recompute(ps);
}

QvResultCode QvDbPlotSettingsValidatorImpl::assignWindow(QvDbPlotSettings* ps, double x1, double y1, double x2, double y2) {
  if (ps == nullptr) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  impl.plotWindowMin = QvGePoint2d(std::min(x1, x2), std::min(y1, y2));
  impl.plotWindowMax = QvGePoint2d(std::max(x1, x2), std::max(y1, y2));
  return eQvOk;
}

QvResultCode QvDbPlotSettingsValidatorImpl::assignStandardScaleUse(QvDbPlotSettings* ps, bool use) {
  if (ps == nullptr) return eQvInvalidInput;
  setFlag(valuesOf(ps), Impl::kUseStandardScale, use);
  return recompute(ps);
}

QvResultCode QvDbPlotSettingsValidatorImpl::assignCustomScale(QvDbPlotSettings* ps, double numerator, double denominator) {
  if (ps == nullptr || !(numerator > 0.0) || !(denominator > 0.0)) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  setFlag(impl, Impl::kUseStandardScale, false);
  impl.customScaleNumerator = numerator;
  impl.customScaleDenominator = denominator;
  return recompute(ps);
}

QvResultCode QvDbPlotSettingsValidatorImpl::assignStandardScaleType(QvDbPlotSettings* ps, std::int16_t type) {
  if (ps == nullptr || type < 0 || type > kLastScaleType) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  setFlag(impl, Impl::kUseStandardScale, true);
  impl.stdScaleType = type;
  impl.stdScale = standardScale(type);
  impl.customScaleNumerator = 1.0;
  impl.customScaleDenominator = impl.stdScale;
  return recompute(ps);
}

QvResultCode QvDbPlotSettingsValidatorImpl::assignStandardScaleValue(QvDbPlotSettings* ps, double value) {
  for (std::int16_t type = kLastScaleType; type >= 0; --type)
    if (std::abs(standardScale(type) - value) <= 1e-5) return assignStandardScaleType(ps, type);
  return eQvInvalidInput;
}

QvResultCode QvDbPlotSettingsValidatorImpl::assignZoomToPaper(QvDbPlotSettings* ps, bool zoom) {
  if (ps == nullptr) return eQvInvalidInput;
  setFlag(valuesOf(ps), Impl::kZoomToPaperOnUpdate, zoom);
  return eQvOk;
}

QvResultCode QvDbPlotSettingsValidatorImpl::resetToNoDevice(QvDbPlotSettings* ps) {
  if (ps == nullptr) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  const std::uint16_t flags = impl.plotLayoutFlags;
  static_cast<QvPlotSettingsValues&>(impl) = QvPlotSettingsValues();
  impl.plotLayoutFlags = flags;
  impl.stdScaleType = 0;
  impl.plotType = 0;
  return eQvOk;
}

QvResultCode QvDbPlotSettingsValidatorImpl::recompute(QvDbPlotSettings* ps) {
  Impl& impl = valuesOf(ps);
  try {
    QvDbDatabase* database = ps->database();
    if (database == nullptr) return eQvNoDatabase;
    const bool fit = (impl.plotLayoutFlags & Impl::kUseStandardScale) != 0 && impl.stdScaleType == 0;
    if (!fit && (impl.plotLayoutFlags & Impl::kPlotCentered) == 0) return eQvOk;
    QvPlotArea area;
    if (plotAreaOf(*database, *ps, impl, area)) qvRecomputePlotArea(impl, area);
    return eQvOk;
  } catch (const QvError& error) {
    return error.code();
  } catch (...) {
    return eQvInvalidInput;
  }
}
