/*
 * Changes the plot values of a page setup and keeps the derived ones in step with them. A setter
 * checks its input, writes through valuesOf and in most cases ends in recompute, which finds the
 * plotted area through the deciding view and rederives the fit scale and the centred origin.
 * Device and media choices go through lists that the validator holds between calls, whichever page
 * setup was used last. For that reason syncWith has to bring the current device and its media list
 * in line with a page setup before media_ is read for it. Paper sizes and margins are stored in
 * millimetres, or in pixels for pixel media.
 */
#include "kit/db/blocks/plot_settings_validator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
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
#include "kit/rx/class_registration.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbPlotSettingsImpl;

// Millimetres per inch; unit code 0 means inches, 1 millimetres and 2 pixels throughout.
constexpr double kInch = 25.4;
// Printable sizes and fit ratios no larger than this count as zero in qvRecomputePlotArea.
constexpr double kTolerance = 1e-10;
// The highest index into the 33 rows of qvStandardScales; it has to grow together with that array.
constexpr std::int16_t kLastScaleType = 32;
// This name and kEPlotName are compared case-sensitively in loadMediaList. That works for "NONE"
// as well, because the name compared there comes from deviceNames_ and not from the caller.
const char16_t kNoneName[] = u"None";
const char16_t kUserMedia[] = u"none_user_media";
const char16_t kEPlotName[] = u"DWF6 ePlot.pc3";

// A plot configuration file: a name longer than three characters ending in ".pc3" in any
// letter case.
bool namesConfigurationFile(const QvString& name) {
  // Must stay in lower case, since only the characters of the name are lowered before the
  // comparison.
  static constexpr char16_t kExtension[] = u".pc3";
  const int length = name.length();
  // Keeps length - 4 from going negative in the loop below.
  if (length <= 3) return false;
  for (int i = 0; i < 4; ++i)
    if (qvLowerCaseUnit(name.charAt(length - 4 + i)) != kExtension[i]) return false;
  return true;
}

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
double standardScale(std::int16_t type) { return qvStandardScales()[std::size_t(type)].value; }

// The way to the values for writing: write access is demanded before the reference is handed out,
// so a setter that starts here changes nothing without it.
Impl& valuesOf(QvDbPlotSettings* ps) {
  ps->requireWriteAccess();
  return *ps->plotSettingsImpl();
}

// The bit operations are done in int, hence the casts back to the 16 bits of the field.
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
  // Distance from the origin along the view's own x axis, so the middle of the view is at 0. With
  // a target seen at centre offset (5, 3), toX(target) is -5 and toY(target) is -3. The axes have
  // to be unit vectors for this to be a length.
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
  // The centre is given in the turned axes of the view, so x and y must be filled in before the
  // origin can be computed.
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
  // With y up and z along the view direction, y cross z gives the x axis of a right-handed frame.
  frame.x = frame.y.cross(frame.z);
  frame.origin = camera->target(view);
  const QvGeVector2d centre = camera->viewCenterOffset(view);
  // Works the opposite way from the record overload: here the view's answer is taken as the
  // middle, and the target is found by going back along the centre offset. Both overloads thus
  // leave origin and target with the same meaning for plotAreaOf.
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
  // The named view is tested first, so it decides for model and paper page setups alike.
  if (impl.plotType == 3) {
    id = impl.plotViewId;
  } else if (model) {
    QvDbObjectPtr table = database.viewportTableId().safeOpenObject(kQvDbForRead);
    const auto viewports = QvSmartPtr<QvDbViewportTable>::cast(table.get());
    if (viewports) id = viewports->activeRecordId();
  } else if (const auto layout = QvDbLayoutPtr::cast(&ps)) {
    id = layout->overallViewportId();
  } else if (const QvDbObjectPtr viewport = qvOpenActiveViewport(false, database)) {
    // This viewport is already open, so its frame is returned directly instead of going through an
    // id.
    return frameOf(viewport.get());
  }
  // Reached with a null id when, for example, plot type 3 is set and no view has been chosen. The
  // raise ends in recompute, which turns it into a result code.
  if (id.isNull()) qvRaise(eQvNullObjectId);
  const QvDbObjectPtr view = id.safeOpenObject(kQvDbForRead);
  // View and viewport records carry their own camera values; other objects are asked through their
  // view protocol.
  if (const auto record = QvSmartPtr<QvDbAbstractViewTableRecord>::cast(view.get())) return frameOf(*record);
  return frameOf(view.get());
}

// The box of what model space draws, as the view sees it; an empty area when it draws nothing.
QvPlotArea extentsSeenIn(QvDbDatabase& database, const ViewFrame& view) {
  QvGeExtents3d box;
  if (!qvMeasureModelSpace(database, box)) return {};
  // Starts inside out, so that the first corner replaces all four bounds.
  QvPlotArea area{1e300, 1e300, -1e300, -1e300};
  const QvGePoint3d& a = box.minPoint();
  const QvGePoint3d& b = box.maxPoint();
  // All eight corners are needed because a tilted view can put any of them on the outline. The
  // bits of the counter pick the side: corner 5 (binary 101) takes the upper x, the lower y and
  // the upper z.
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
  // Type 5 on a paper page setup has no area to fit or centre, so the scale and origin already
  // stored are kept. This comes before deciderOf, which could raise for want of a viewport.
  if (!model && impl.plotType == 5) return false;
  const ViewFrame view = deciderOf(database, ps, impl);
  area = {};
  switch (impl.plotType) {
    case 0:
    case 3:
      // The view's middle is the zero point, so a view 200 wide and 100 high gives -100, -50, 100,
      // 50.
      area = {-view.width / 2, -view.height / 2, view.width / 2, view.height / 2};
      break;
    case 1:
      if (!model) return false;  // a paper layout's extents join with the paper layouts
      area = extentsSeenIn(database, view);
      break;
    case 2:
      // The limits count only for a view straight down the Z axis. For another direction the area
      // stays empty, and a fit scale then falls back to 1:1.
      if (model && view.z == QvGeVector3d(0, 0, 1)) {
        const QvGePoint2d low = database.valueLIMMIN(), high = database.valueLIMMAX();
        area = {std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x), std::max(low.y, high.y)};
      }
      break;
    case 4:
      // Sorts the corners again, since the stored window need not have come through assignWindow.
      area = {std::min(impl.plotWindowMin.x, impl.plotWindowMax.x), std::min(impl.plotWindowMin.y, impl.plotWindowMax.y),
              std::max(impl.plotWindowMin.x, impl.plotWindowMax.x), std::max(impl.plotWindowMin.y, impl.plotWindowMax.y)};
      break;
    default:
      // Other types leave the area empty but still let the recomputation run.
      return true;
  }
  // The point that paperImageOrigin is measured to. For a window on paper it is the view's middle,
  // so both coordinates come out as 0; otherwise it is the target, which for a centre offset of
  // (5, 3) lies at (-5, -3).
  const QvGePoint3d reference = impl.plotType == 4 && !model ? view.origin : view.target;
  area.referenceX = view.toX(reference);
  area.referenceY = view.toY(reference);
  return true;
}

}  // namespace

const std::vector<QvPlotMediaRecord>& qvNoneDeviceMedia() {
  // Built once from the rows of the .def file. The order of the macro's arguments has to match the
  // fields of QvPlotMediaRecord, with the display name added second. loadMediaList copies the
  // table, so its extra entry for user media never ends up in here.
  static const std::vector<QvPlotMediaRecord> media = {
#define QV_MEDIA(NAME, WIDTH, HEIGHT, LEFT, TOP, RIGHT, BOTTOM, UNITS) \
  {QvString(NAME), displayNameOf(NAME), WIDTH, HEIGHT, LEFT, TOP, RIGHT, BOTTOM, UNITS},
#include "kit/db/blocks/none_device_media.def"
  };
  return media;
}

const std::vector<QvPlotMediaRecord>& qvEPlotDeviceMedia() {
  static const std::vector<QvPlotMediaRecord> media = {
#define QV_MEDIA(NAME, WIDTH, HEIGHT, LEFT, TOP, RIGHT, BOTTOM, UNITS) \
  {QvString(NAME), displayNameOf(NAME), WIDTH, HEIGHT, LEFT, TOP, RIGHT, BOTTOM, UNITS},
#include "kit/db/blocks/eplot_device_media.def"
  };
  return media;
}

// Rows 0 to 26 are reductions 1:n and rows 27 to 32 enlargements n:1. Type 5 is 1:128 with value
// 0.0078125, and type 27 is 2:1 with value 2. Row 0 stands for fit to paper; its 1:1 is a
// placeholder until qvRecomputePlotArea works out the scale.
const std::array<QvStandardScale, 33>& qvStandardScales() {
  static const std::array<QvStandardScale, 33> scales = [] {
    static const double kDenominators[] = {1, 1536, 768, 384, 192, 128, 96, 64, 48, 32, 24, 16, 12, 4, 2, 1, 1,
                                           2, 4,    8,   10,  16,  20,  30, 40, 50, 100};
    static const double kNumerators[] = {2, 4, 8, 10, 100, 1000};
    std::array<QvStandardScale, 33> rows{};
    for (std::int16_t type = 0; type <= kLastScaleType; ++type) {
      QvStandardScale& row = rows[std::size_t(type)];
      // The 27 denominators and 6 numerators have to add up to the 33 rows, or the second index
      // runs past its table.
      const bool below = type < std::int16_t(std::size(kDenominators));
      row.numerator = below ? 1.0 : kNumerators[type - std::int16_t(std::size(kDenominators))];
      row.denominator = below ? kDenominators[type] : 1.0;
      row.type = type;
      row.value = row.numerator / row.denominator;
    }
    return rows;
  }();
  return scales;
}

// Finds the record with the smallest sum of width and height differences, measured in millimetres
// unless pixels are asked for. A request for 8.5 x 11 inches is 215.9 x 279.4, so a 210 x 297
// record is 5.9 + 17.6 = 23.5 away. Width and height are not exchanged to find a better match. The
// result points into the given list and is null when no record qualifies.
const QvPlotMediaRecord* qvNearestMedia(const std::vector<QvPlotMediaRecord>& media, double width, double height,
                                        std::int16_t units, bool matchPrintable) {
  const double factor = units == 0 ? kInch : 1.0;
  double best = std::numeric_limits<double>::infinity();
  const QvPlotMediaRecord* found = nullptr;
  for (const QvPlotMediaRecord& record : media) {
    // A size in pixels cannot be converted to a length, so only pixel records are compared with
    // it.
    if (units == 2 && record.units != 2) continue;
    const double own = record.units == 0 ? kInch : 1.0;
    double w = record.width, h = record.height;
    if (matchPrintable) {
      w = w - record.right - record.left;
      h = h - record.top - record.bottom;
    }
    const double distance = std::abs(factor * width - own * w) + std::abs(factor * height - own * h);
    // Strictly less, so the earlier of two equally near records wins.
    if (distance < best) {
      best = distance;
      found = &record;
    }
    if (distance < 1e-7) break;
  }
  return found;
}

// Searches from the top because some values occur more than once: 1.0 is in rows 0, 15 and 16 and
// gives 16, and 0.5 is in rows 14 and 17 and gives 17. Row 0, fit to paper, is therefore never the
// answer. Returns -1 when no row is within 1e-5.
std::int16_t qvStandardScaleIndex(double value) {
  for (std::int16_t type = kLastScaleType; type >= 0; --type)
    if (std::abs(standardScale(type) - value) <= 1e-5) return type;
  return -1;
}

// Derives the fit scale first and the centred origin second, since the origin depends on the
// scale. Without either flag the values stay as they are; with fit alone the origin is left
// untouched.
void qvRecomputePlotArea(QvPlotSettingsValues& ps, const QvPlotArea& area) {
  const bool fit = (ps.plotLayoutFlags & Impl::kUseStandardScale) != 0 && ps.stdScaleType == 0;
  const bool centred = (ps.plotLayoutFlags & Impl::kPlotCentered) != 0;
  const bool turned = ps.plotRotation == 1 || ps.plotRotation == 3;
  double width = ps.paperWidth, height = ps.paperHeight;
  double left = ps.marginLeft, bottom = ps.marginBottom, right = ps.marginRight, top = ps.marginTop;
  // A quarter turn exchanges the sides of the sheet, and the margins have to turn with them so
  // that the printable size belongs to the turned sheet.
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
    // Stays 1 when the sheet has no printable size or the area is empty, which avoids a division
    // by zero and an infinite scale.
    double denominator = 1.0;
    if (std::abs(printableWidth) > kTolerance && std::abs(printableHeight) > kTolerance) {
      const double across = std::abs(area.maxX - area.minX) / printableWidth;
      const double up = std::abs(area.maxY - area.minY) / printableHeight;
      // The tighter direction decides. An area of 420 x 200 on a printable 210 x 280 gives 2
      // across and about 0.71 up, so the denominator is 2 and the scale 0.5.
      const double d = across > up ? across : up;
      // The ratio is drawing units per millimetre. For inches it becomes units per inch, so 2
      // turns into 50.8.
      if (std::abs(d) > kTolerance) denominator = ps.plotPaperUnits == 0 ? d * kInch : d;
    }
    ps.customScaleDenominator = denominator;
    ps.stdScale = 1.0 / denominator;
    scale = ps.stdScale;
  }
  if (!centred) return;
  // The reference point measured from the lower left corner of the plotted area.
  ps.paperImageOrigin = QvGePoint2d(area.referenceX - area.minX, area.referenceY - area.minY);
  if (ps.plotPaperUnits == 0) {
    ps.paperImageOrigin = QvGePoint2d(ps.paperImageOrigin.x * kInch, ps.paperImageOrigin.y * kInch);
    // Turns a scale per inch into one per millimetre, since the printable size below is in
    // millimetres: 1 / 50.8 becomes 0.5 again.
    scale *= kInch;
  }
  // This comes down to half of the room left over: (printableWidth - scale * area width) / 2. An
  // area from 0 to 200 at scale 0.5 on a printable width of 210 gives 0 - (100 - 210) * 0.5 = 55.
  const double ox = scale * area.minX - (scale * (area.minX + area.maxX) - printableWidth) * 0.5;
  const double oy = scale * area.minY - (scale * (area.minY + area.maxY) - printableHeight) * 0.5;
  // On a turned sheet the two offsets trade places, because the origin is stored for the unturned
  // paper.
  ps.plotOrigin = turned ? QvGePoint2d(oy, ox) : QvGePoint2d(ox, oy);
}

// The shared validator. The second static fills its name lists on the first call only; an
// extension attached after that shows up once rebuildLists is called again.
QvDbPlotSettingsValidatorImpl& qvPlotSettingsValidator() {
  static QvStaticRxObject<QvDbPlotSettingsValidatorImpl> validator;
  static const bool listed = (validator.rebuildLists(nullptr), true);
  (void)listed;
  return validator;
}

// ---- classes

QV_RX_DEFINE_MEMBERS(QvDbPlotSettingsValidatorPE, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbPlotSettingsValidatorImpl, QvRxObject, QvDbPlotSettingsValidatorImpl::constructInstance)

namespace {
// The descriptor that a protocol extension is attached to. It is null outside the span between
// registering and unregistering, and doing either twice in a row raises an error.
QvRxClass* validatorClass = nullptr;
}

QvRxObject* QvDbPlotSettingsValidatorImpl::constructInstance() {
  return QvRxObjectImpl<QvDbPlotSettingsValidatorImpl>::createObject().detach();
}

QvRxClass* qvPlotSettingsValidatorClass() { return validatorClass; }

void qvRegisterPlotSettingsValidatorClass() {
  if (validatorClass != nullptr) qvRaise(eQvExtendedError);
  validatorClass = qvRegisterClassDescriptor(QvString(u"QvDbPlotSettingsValidator"), QvRxObject::staticClass(),
                                             nullptr, 0, 0, 0, QvString(), QvString());
}

void qvUnregisterPlotSettingsValidatorClass() {
  if (validatorClass == nullptr) qvRaise(eQvNotInitializedYet);
  qvUnregisterClassDescriptor(validatorClass);
  validatorClass = nullptr;
}

// Null means that no extension is available, and callers then go on with the two built-in devices.
// An attached object of the wrong type is an error instead and raises.
QvDbPlotSettingsValidatorPE* QvDbPlotSettingsValidatorImpl::validatorExtension() {
  if (validatorClass == nullptr || QvDbPlotSettingsValidatorPE::staticClass() == nullptr) return nullptr;
  QvRxObject* attached = validatorClass->findProtocolExtension(QvDbPlotSettingsValidatorPE::staticClass());
  if (attached == nullptr) return nullptr;
  auto* extension = dynamic_cast<QvDbPlotSettingsValidatorPE*>(attached);
  if (extension == nullptr) qvRaise(eQvNotThatKindOfClass);
  return extension;
}

// ---- lists

std::int32_t QvDbPlotSettingsValidatorImpl::deviceIndex(const QvString& name) const {
  for (std::size_t at = 0; at < deviceNames_.size(); ++at)
    if (equalNoCase(deviceNames_[at], name)) return std::int32_t(at);
  return -1;
}

// Media names have to match exactly, unlike device names, which are found in any letter case.
std::int32_t QvDbPlotSettingsValidatorImpl::mediaIndex(const QvString& name) const {
  for (std::size_t at = 0; at < media_.size(); ++at)
    if (media_[at].canonicalName == name) return std::int32_t(at);
  return -1;
}

// Compares the name behind the stored index instead of trusting the index, so an index left over
// from an earlier list is noticed and looked up again. isCurrentMedia works the same way.
bool QvDbPlotSettingsValidatorImpl::isCurrentDevice(const QvString& name) const {
  return currentDevice_ >= 0 && std::size_t(currentDevice_) < deviceNames_.size() &&
         deviceNames_[std::size_t(currentDevice_)] == name;
}

bool QvDbPlotSettingsValidatorImpl::isCurrentMedia(const QvString& name) const {
  const QvPlotMediaRecord* record = currentRecord();
  return record != nullptr && record->canonicalName == name;
}

const QvPlotMediaRecord* QvDbPlotSettingsValidatorImpl::currentRecord() const {
  if (currentMedia_ < 0 || std::size_t(currentMedia_) >= media_.size()) return nullptr;
  return &media_[std::size_t(currentMedia_)];
}

bool QvDbPlotSettingsValidatorImpl::isQuarterTurn(const QvDbPlotSettings* ps) {
  const std::int16_t rotation = ps->plotSettingsImpl()->plotRotation;
  return rotation == 1 || rotation == 3;
}

// Makes the named device current and its media list available. The list is reloaded when the
// device changes or when media_ is empty, so clearing media_ is how selectMedia forces a reload.
// On success media_ holds at least one record.
QvResultCode QvDbPlotSettingsValidatorImpl::useDevice(QvDbPlotSettings* ps, const QvString& name) {
  if (!isCurrentDevice(name)) {
    currentDevice_ = deviceIndex(name);
    if (currentDevice_ < 0 || loadMediaList(ps) != eQvOk) return eQvInvalidInput;
  }
  if (media_.empty() && loadMediaList(ps) != eQvOk) return eQvInvalidInput;
  return eQvOk;
}

QvResultCode QvDbPlotSettingsValidatorImpl::useMedia(const QvString& name) {
  if (!isCurrentMedia(name)) {
    currentMedia_ = mediaIndex(name);
    if (currentMedia_ < 0) return eQvInvalidInput;
  }
  return eQvOk;
}

// The device has to come first, because useMedia searches the list that useDevice loads. Callers
// that are about to choose another medium pass false, so the page setup's present medium need not
// be in the list.
QvResultCode QvDbPlotSettingsValidatorImpl::syncWith(QvDbPlotSettings* ps, bool withMedia) {
  if (useDevice(ps, ps->plotCfgName()) != eQvOk) return eQvInvalidInput;
  if (withMedia && useMedia(ps->plotSettingsImpl()->canonicalMediaName) != eQvOk) return eQvInvalidInput;
  return eQvOk;
}

QvResultCode QvDbPlotSettingsValidatorImpl::loadMediaList(QvDbPlotSettings* ps) {
  if (currentDevice_ < 0 || std::size_t(currentDevice_) >= deviceNames_.size()) return eQvInvalidInput;
  const QvString device = deviceNames_[std::size_t(currentDevice_)];
  const Impl& impl = *ps->plotSettingsImpl();
  if (device == QvString(kNoneName)) {
    media_ = qvNoneDeviceMedia();
    // The user's own size is in no table, so a record is made from the sheet stored in the page
    // setup. The list therefore depends on that page setup as well as on the device.
    if (impl.canonicalMediaName == QvString(kUserMedia)) {
      // The sheet is stored in millimetres and the record is in its own units, so inches are
      // divided out here and multiplied back in selectMedia. A sheet of 215.9 x 279.4 reads
      // "Previous paper size (8.50 x 11.00 Inches)".
      const double factor = impl.plotPaperUnits == 0 ? 1.0 / kInch : 1.0;
      QvPlotMediaRecord own{QvString(kUserMedia), QvString(), impl.paperWidth * factor, impl.paperHeight * factor,
                            impl.marginLeft * factor, impl.marginTop * factor, impl.marginRight * factor,
                            impl.marginBottom * factor, impl.plotPaperUnits};
      const char16_t* unitName =
          impl.plotPaperUnits == 0 ? u"Inches" : impl.plotPaperUnits == 1 ? u"Millimeters" : u"Pixels";
      char text[128];
      std::snprintf(text, sizeof text, "Previous paper size (%.2f x %.2f ", own.width, own.height);
      own.displayName = QvString(text, kQvCodePageAnsi1252);
      own.displayName.appendWide(unitName).appendWide(u")");
      media_.push_back(own);
    }
  } else if (device == QvString(kEPlotName)) {
    media_ = qvEPlotDeviceMedia();
  } else if (QvDbPlotSettingsValidatorPE* extension = validatorExtension()) {
    media_.clear();
    if (extension->fillMediaList(device, media_) != eQvOk) return eQvInvalidInput;
  }
  return media_.empty() ? eQvInvalidInput : eQvOk;
}

// Starts again from the two built-in devices, so repeated calls do not pile up names. A given page
// setup is synced only after the extension has added its devices, since its own device may be one
// of those. Null, or an object that is no page setup, skips that step.
void QvDbPlotSettingsValidatorImpl::rebuildLists(QvRxObject* given) {
  deviceNames_ = {QvString(kNoneName), QvString(kEPlotName)};
  QvDbPlotSettingsValidatorPE* extension = validatorExtension();
  if (extension == nullptr) return;
  extension->appendDeviceNames(deviceNames_);
  if (auto* ps = dynamic_cast<QvDbPlotSettings*>(given)) syncWith(ps, true);
  styleSheetNames_.clear();
  extension->appendStyleSheetNames(styleSheetNames_);
}

// Adds to the caller's vector without clearing it, as do styleSheetNames and mediaNames.
QvResultCode QvDbPlotSettingsValidatorImpl::deviceNames(std::vector<QvString>& names) const {
  names.insert(names.end(), deviceNames_.begin(), deviceNames_.end());
  return eQvOk;
}

QvResultCode QvDbPlotSettingsValidatorImpl::styleSheetNames(std::vector<QvString>& names) const {
  names.insert(names.end(), styleSheetNames_.begin(), styleSheetNames_.end());
  return eQvOk;
}

QvResultCode QvDbPlotSettingsValidatorImpl::mediaNames(QvDbPlotSettings* ps, std::vector<QvString>& names) {
  if (ps == nullptr || syncWith(ps, false) != eQvOk) return eQvInvalidInput;
  for (const QvPlotMediaRecord& record : media_) names.push_back(record.canonicalName);
  return eQvOk;
}

QvString QvDbPlotSettingsValidatorImpl::mediaDisplayName(QvDbPlotSettings* ps, const QvString& name) {
  if (ps == nullptr || name.isEmpty() || syncWith(ps, false) != eQvOk) return QvString();
  for (const QvPlotMediaRecord& record : media_)
    if (equalNoCase(record.canonicalName, name)) return record.displayName;
  return QvString();
}

QvString QvDbPlotSettingsValidatorImpl::mediaDisplayNameAt(QvDbPlotSettings* ps, std::size_t index) {
  if (ps == nullptr || syncWith(ps, false) != eQvOk || index >= media_.size()) return QvString();
  return media_[index].displayName;
}

// ---- device and media

QvResultCode QvDbPlotSettingsValidatorImpl::selectPlotDevice(QvDbPlotSettings* ps, const QvString& device,
                                                         const QvString& media) {
  if (ps == nullptr || device.isEmpty()) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  if (useDevice(ps, device) != eQvOk) return eQvInvalidInput;
  impl.plotCfgName = equalNoCase(device, QvString(kNoneName)) ? QvString(kQvNoneDevice) : device;
  // Only a .pc3 name has a configuration file behind it, so the entry is left alone for other
  // devices.
  if (namesConfigurationFile(impl.plotCfgName)) impl.plotConfigEntry.update(impl.plotCfgName, ps->database(), true);
  return selectMedia(ps, media.isEmpty() ? media_.front().canonicalName : media);
}

// Makes a medium of the current device the page setup's own and copies its sheet size and margins.
// The size is converted to millimetres whatever the paper units are: a width of 8.5 inches is
// stored as 215.9.
QvResultCode QvDbPlotSettingsValidatorImpl::selectMedia(QvDbPlotSettings* ps, const QvString& name) {
  if (ps == nullptr || name.isEmpty()) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  const QvString userMedia(kUserMedia);
  const bool toUser = name == userMedia, fromUser = impl.canonicalMediaName == userMedia;
  // loadMediaList adds the user record only when the page setup already bears its name. The name
  // is therefore changed, and the list cleared, before syncWith reloads it.
  if (toUser && !fromUser) {
    impl.canonicalMediaName = name;
    media_.clear();
  } else if (!toUser && fromUser) {
    impl.canonicalMediaName = QvString();
    media_.clear();
  } else if (toUser && fromUser) {
    // The user record mirrors the sheet stored in the page setup, which may have changed since the
    // list was built.
    media_.clear();
  }
  if (syncWith(ps, false) != eQvOk || useMedia(name) != eQvOk) return eQvInvalidInput;
  impl.canonicalMediaName = name;
  const QvPlotMediaRecord chosen = *currentRecord();
  QvDbDatabase* database = ps->database();
  // Without a database the record's units are taken over. With one, the units change only when
  // moving between pixels and lengths, so a page setup in millimetres stays so on inch media;
  // coming from pixels, the drawing's measurement setting picks the unit.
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

QvResultCode QvDbPlotSettingsValidatorImpl::selectNearestMedia(QvDbPlotSettings* ps, double width, double height,
                                                           std::int16_t units, bool matchPrintable) {
  if (ps == nullptr || units < 0 || units > 2 || syncWith(ps, false) != eQvOk) return eQvInvalidInput;
  const QvPlotMediaRecord* nearest = qvNearestMedia(media_, width, height, units, matchPrintable);
  // The conditional makes a copy of the name, which matters because selectMedia may clear the list
  // that nearest points into. With no match the name is empty and selectMedia refuses it.
  return selectMedia(ps, nearest != nullptr ? nearest->canonicalName : QvString());
}

// ---- setters

QvResultCode QvDbPlotSettingsValidatorImpl::assignPaperUnits(QvDbPlotSettings* ps, std::int16_t units) {
  if (ps == nullptr) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  // The medium is synced too, because the check below compares the units with the page setup's own
  // record: pixels go only with pixel media, while inches and millimetres may be exchanged freely.
  if (syncWith(ps, true) != eQvOk || currentDevice_ < 0) return eQvInvalidInput;
  const QvPlotMediaRecord* record = currentRecord();
  if (record == nullptr || units < 0 || units > 2 || (record->units == 2) != (units == 2)) return eQvInvalidInput;
  impl.plotPaperUnits = units;
  return recompute(ps);
}

// The origin given here lasts only while the plot is not centred; otherwise recompute may replace
// it at once.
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
  // Type 5 belongs to paper page setups and type 2 to model ones.
  if ((model && type == 5) || (!model && type == 2)) return eQvInvalidInput;
  impl.plotType = type;
  // Type 5 is neither centred nor fitted. A fit scale is set to 1:1 here and stays there, because
  // plotAreaOf declines this type on paper.
  if (type == 5) {
    setFlag(impl, Impl::kPlotCentered, false);
    if ((impl.plotLayoutFlags & Impl::kUseStandardScale) != 0 && impl.stdScaleType == 0)
      impl.stdScale = impl.customScaleNumerator = impl.customScaleDenominator = 1.0;
  }
  return recompute(ps);
}

// Stores the corners in order, whichever way they are given, and does not recompute. A fit scale
// or centred origin follows the new window at the next setter that does, such as assignPlotType.
QvResultCode QvDbPlotSettingsValidatorImpl::assignWindow(QvDbPlotSettings* ps, double x1, double y1, double x2, double y2) {
  if (ps == nullptr) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  impl.plotWindowMin = QvGePoint2d(std::min(x1, x2), std::min(y1, y2));
  impl.plotWindowMax = QvGePoint2d(std::max(x1, x2), std::max(y1, y2));
  return eQvOk;
}

// Raises when there is no database, where the other setters return a code. For plot type 3 with
// fit or centring, the view should be chosen before the type, or recompute finds no view to
// decide.
QvResultCode QvDbPlotSettingsValidatorImpl::assignViewName(QvDbPlotSettings* ps, const QvString& name) {
  if (ps == nullptr) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  QvDbDatabase* database = ps->database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  const QvDbObjectPtr table = database->viewTableId().safeOpenObject(kQvDbForRead);
  const auto views = QvSmartPtr<QvDbSymbolTable>::cast(table.get());
  impl.plotViewId = views ? views->lookupRecordId(name) : QvDbObjectId();
  return recompute(ps);
}

QvResultCode QvDbPlotSettingsValidatorImpl::assignStandardScaleUse(QvDbPlotSettings* ps, bool use) {
  if (ps == nullptr) return eQvInvalidInput;
  setFlag(valuesOf(ps), Impl::kUseStandardScale, use);
  return recompute(ps);
}

QvResultCode QvDbPlotSettingsValidatorImpl::assignCustomScale(QvDbPlotSettings* ps, double numerator, double denominator) {
  // Written as a negated comparison so that NaN is refused along with zero and negative numbers.
  if (ps == nullptr || !(numerator > 0.0) || !(denominator > 0.0)) return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  setFlag(impl, Impl::kUseStandardScale, false);
  impl.customScaleNumerator = numerator;
  impl.customScaleDenominator = denominator;
  return recompute(ps);
}

QvResultCode QvDbPlotSettingsValidatorImpl::selectStyleSheet(QvDbPlotSettings* ps, const QvString& name) {
  if (ps == nullptr) return eQvInvalidInput;
  // An empty name is accepted and clears the style sheet. Other names have to be in the list that
  // rebuildLists got from the extension.
  if (!name.isEmpty() && std::none_of(styleSheetNames_.begin(), styleSheetNames_.end(),
                                      [&](const QvString& listed) { return equalNoCase(listed, name); }))
    return eQvInvalidInput;
  Impl& impl = valuesOf(ps);
  impl.currentStyleSheet = name;
  impl.styleSheetEntry.update(name, ps->database(), true);
  return eQvOk;
}

// Type 0 asks for fit to paper: the scale stored here is then replaced in recompute by the one
// that fits the area.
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
  const std::int16_t type = qvStandardScaleIndex(value);
  return type < 0 ? eQvInvalidInput : assignStandardScaleType(ps, type);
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
  // Assigns through the base type, so only the plain values go back to their defaults and what
  // Impl itself declares is kept. The flags are among those values, hence the copy taken before
  // and put back after.
  static_cast<QvPlotSettingsValues&>(impl) = QvPlotSettingsValues();
  impl.plotLayoutFlags = flags;
  impl.stdScaleType = 0;
  impl.plotType = 0;
  return eQvOk;
}

// Rederives what depends on the plotted area. The setters have stored their value before calling
// this, so an error returned from here, such as eQvNoDatabase, does not mean that the page setup
// is unchanged.
QvResultCode QvDbPlotSettingsValidatorImpl::recompute(QvDbPlotSettings* ps) {
  Impl& impl = valuesOf(ps);
  try {
    QvDbDatabase* database = ps->database();
    if (database == nullptr) return eQvNoDatabase;
    const bool fit = (impl.plotLayoutFlags & Impl::kUseStandardScale) != 0 && impl.stdScaleType == 0;
    // With a fixed scale and a free origin nothing is derived, so no view has to be opened and a
    // missing one does not matter.
    if (!fit && (impl.plotLayoutFlags & Impl::kPlotCentered) == 0) return eQvOk;
    QvPlotArea area;
    // The area is complete before any value is written, so an error raised while looking for the
    // view leaves the scale and origin as they were.
    if (plotAreaOf(*database, *ps, impl, area)) qvRecomputePlotArea(impl, area);
    return eQvOk;
  } catch (const QvError& error) {
    return error.code();
  } catch (...) {
    return eQvInvalidInput;
  }
}
