// The paper-space viewport: a window on the sheet (centre, width and height in paper units)
// onto model space, with the view seen through it, its own UCS, snap and grid, the layers
// frozen in it, an optional clip entity and a word of status flags. The first viewport of a
// layout is its overall viewport, the sheet itself.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/color.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector2d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/wide_string.h"

// Bits of the status flags.
enum QvDbViewportFlag : std::uint32_t {
  kQvViewportPerspective = 0x1,
  kQvViewportFrontClip = 0x2,
  kQvViewportBackClip = 0x4,
  kQvViewportUcsFollow = 0x8,
  kQvViewportFrontClipNotAtEye = 0x10,
  kQvViewportUcsIcon = 0x20,
  kQvViewportUcsIconAtOrigin = 0x40,
  kQvViewportFastZoom = 0x80,
  kQvViewportSnap = 0x100,
  kQvViewportGrid = 0x200,
  kQvViewportIsometricSnap = 0x400,
  kQvViewportHiddenInPlot = 0x800,
  kQvViewportNonRectangularClip = 0x10000,
  kQvViewportOff = 0x20000,
};

class QvDbViewportImpl : public QvDbEntityImpl {
 public:
  static constexpr std::uint32_t kDefaultFlags = 0x88060;

  // Damaged values of a read record: NaN or infinite centre, width or height are reset
  // (width and height to 1.0, the centre to the origin) and reported; the count reset.
  int resetDamagedRectangle();
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // Before a save as R14 or older the viewport puts what the record cannot hold into its
  // extended data and round-trip xrecord (R2000: the shade-plot mode); after a load it takes
  // them back and removes them (viewport_round_trip.cpp).
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;

  // The view.
  QvGePoint3d ucsOrigin;
  QvGeVector3d ucsXAxis{1.0, 0.0, 0.0};
  QvGeVector3d ucsYAxis{0.0, 1.0, 0.0};
  std::int32_t ucsOrthoType = 0;
  double ucsElevation = 0.0;
  QvDbObjectId baseUcs;
  QvDbObjectId namedUcs;
  QvGePoint2d viewCenter;
  QvGeVector3d viewDirection{0.0, 0.0, 1.0};
  QvGePoint3d viewTarget;
  double viewHeight = 1.0;
  double lensLength = 50.0;
  double frontClip = 0.0;
  double backClip = 0.0;
  double twistAngle = 0.0;
  std::uint8_t renderMode = 0;
  QvDbObjectId background;
  QvDbObjectId visualStyle;
  QvDbObjectId shadePlotObject;
  bool defaultLighting = true;
  std::uint8_t defaultLightingType = 1;
  double brightness = 0.0;
  double contrast = 0.0;
  QvCmColor ambientLight;
  QvDbObjectId sun;
  std::int16_t gridMajor = 5;

  // The viewport's own fields.
  QvDbObjectId vxRecord;
  QvGePoint3d center;
  double width = 0.0;
  double height = 0.0;
  QvGePoint2d snapBase;
  QvGeVector2d snapSpacing{0.5, 0.5};
  QvGeVector2d gridSpacing;
  double snapAngle = 0.0;
  std::int16_t circleZoomPercent = 100;
  std::vector<QvDbObjectId> frozenLayers;
  QvDbObjectId clipEntity;
  std::uint32_t flags = kDefaultFlags;
  QvString plotStyleSheet;
  bool ucsPerViewport = true;
  bool ucsIconAtUcsOrigin = false;
  std::int16_t snapIsoPair = 0;
  std::int16_t loadedStatus = -1;
  std::int16_t loadedNumber = -1;
  std::int16_t shadePlotMode = 0;
  bool pendingLayoutRegistration = false;
  std::int32_t transientTag = 0;  // neither filed nor copied
  QvRxObject* graphicsView = nullptr;  // the view that shows the viewport; neither filed nor copied
};

class QvDbViewport : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbViewport)

  explicit QvDbViewport(QvDbViewportImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbViewportImpl* viewportImpl() const { return static_cast<QvDbViewportImpl*>(impl()); }

  QvGePoint3d borderCenter() const;
  void setBorderCenter(QvGePoint3d center);
  double borderWidth() const;
  void setBorderWidth(double width);
  double borderHeight() const;
  void setBorderHeight(double height);
  QvGePoint2d viewCenter() const;
  void setViewCenter(QvGePoint2d center);
  QvGePoint3d viewTarget() const;
  void setViewTarget(QvGePoint3d target);
  QvGeVector3d viewDirection() const;
  void setViewDirection(QvGeVector3d direction);
  double viewHeight() const;
  void setViewHeight(double height);
  double lensLength() const;
  void setLensLength(double length);
  double twistAngle() const;
  void setTwistAngle(double angle);
  QvGeVector2d snapSpacing() const;
  // Code 5 unless both parts are at least 1e-13.
  void setSnapSpacing(const QvGeVector2d& spacing);
  QvGeVector2d gridSpacing() const;
  void setGridSpacing(QvGeVector2d spacing);
  std::int16_t circleZoomPercent() const;
  void setCircleZoomPercent(std::int16_t percent);
  std::uint8_t renderMode() const;
  // Values above 6 are stored as 0.
  void setRenderMode(std::uint8_t mode);
  QvString plotStyleSheet() const;
  void setPlotStyleSheet(const QvString& name);
  bool ucsPerViewport() const;
  void setUcsPerViewport(bool on);
  std::int16_t shadePlotMode() const;
  void setShadePlotMode(std::int16_t mode);
  double frontClipDistance() const;
  void setFrontClipDistance(double distance);
  double backClipDistance() const;
  void setBackClipDistance(double distance);
  double snapAngle() const;
  void setSnapAngle(double angle);
  QvGePoint2d snapBase() const;
  void setSnapBase(QvGePoint2d base);
  std::int16_t snapIsoPair() const;
  void setSnapIsoPair(std::int16_t pair);
  // A value kept with the viewport in memory only: read access for both, the setter neither
  // marks the viewport changed nor records undo.
  std::int32_t transientTag() const;
  void setTransientTag(std::int32_t tag);
  // The graphics view (its root object, not owned) that shows the viewport; read access for
  // both, the setter neither marks the viewport changed nor records undo.
  QvRxObject* graphicsView() const;
  void setGraphicsView(QvRxObject* view);

  // The status flags (bits of QvDbViewportFlag; the others are kept as they are).
  std::uint32_t statusFlags() const;
  bool hasFlag(std::uint32_t bit) const;
  void setFlag(std::uint32_t bit, bool on);
  // True when the front clip plane is at the eye (the 0x10 bit clear).
  bool isFrontClipAtEye() const;

  // The frozen layers: appended to out (erased ones left out); added without duplicates;
  // all thawed.
  void frozenLayers(std::vector<QvDbObjectId>& out) const;
  void freezeLayers(const std::vector<QvDbObjectId>& layers);
  void thawAllLayers();
  bool isLayerFrozen(QvDbObjectId layer) const;

  QvDbObjectId clipEntityId() const;
  // Sets the id and, with it, the non-rectangular clipping bit; the viewport leaves the former
  // clip entity's persistent reactors and joins the new one's (a viewport in a database).
  void setClipEntityId(QvDbObjectId entity);

  // The viewport entity header record of R13 to R2000 files.
  QvDbObjectId vxRecordId() const;
  void setVxRecordId(QvDbObjectId record);

  // The 1-based place among the live viewports of the owner block's layout (0: none, or no
  // layout); active: on and numbered; the place among the active ones by activation, counted
  // up to MAXACTVP (-1 past it, 0 when not active).
  std::int16_t number() const;
  bool isActive() const;
  std::int16_t viewportStatus() const;
  bool isOn() const { return !hasFlag(kQvViewportOff); }
  // Clears the off bit (nothing when already active); a viewport then not numbered waits to
  // be entered in its layout's lists.
  void switchOn();
  // Sets the off bit unless it is not active.
  void switchOff();
  bool waitsForLayoutRegistration() const { return viewportImpl()->pendingLayoutRegistration; }

  // The viewport's own UCS. setUcs normalises both axes and refuses axes that are not
  // perpendicular (148), clearing the named and base UCS and the orthographic type; the
  // orthographic UCS of type is built on the paper-space base UCS for the overall viewport,
  // on the model-space one for the others (122 without a database); a UCS record gives its
  // origin and axes and is remembered as the name (63 for another object).
  void getUcs(QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis) const;
  void setUcs(const QvGePoint3d& origin, const QvGeVector3d& xAxis, const QvGeVector3d& yAxis);
  void setUcsByOrthoType(int type);
  void setUcsByName(QvDbObjectId ucs);
  QvDbObjectId ucsName() const;
  std::int32_t ucsOrthoType() const;
  double elevation() const;
  void setElevation(double elevation);

  // The viewport's UCS made the drawing's paper-space UCS (the overall viewport's: PUCS group,
  // PELEVATION, and the layout's UCS when the group changed) or model-space UCS (UCS group,
  // ELEVATION; when the group changed, the sheet's other viewports that follow the UCS become
  // plan views of it). Nothing when UCS per viewport is off; 122 without a database.
  void publishPaperUcs();
  void publishModelUcs();

  // The defaults of a database (this one's when null; 122 without): imperial 9.6 by 8.04
  // with spacings 0.5, metric 243.84 by 204.216 with spacings 10.
  QvResultCode adoptFromSource(QvDbDatabase* database);

  // The border on the sheet: a polygon round the viewport's rectangle, continuous and thin;
  // nothing for the sheet's overall viewport or one clipped to its clip entity's outline.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // The entity's traits; viewport traits also get the viewport's looks and lighting (visual
  // style, sun and background when set, default lighting and its kind while on, ambient light,
  // brightness, contrast) and the drawing's render environment and render settings (its shade
  // plot object when that is render settings, else the active ones).
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  // The rectangle at the centre's height; none (eQvInvalidExtents) for the overall viewport.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
  // Centre, width and height follow the matrix (code 5 when either size would vanish); the
  // view into model space stays.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // Whether the viewport is its layout's overall viewport (the view of the whole sheet).
  bool isOverallViewport() const;
  // After a change: a viewport waiting for its layout joins the layout's lists; the current
  // viewport of the current paper space publishes its UCS; an erase or unerase is passed on
  // to the clip entity.
  void onClose() override;
  // The clip entity's erasure erases the viewport (unerasure brings it back); a change of its
  // outline moves and sizes the viewport to the outline's extents, keeping the model scale.
  void eraseNotice(const QvDbObject* object, bool erasing) override;
  void modifyNotice(const QvDbObject* object) override;

  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;
};
using QvDbViewportPtr = QvSmartPtr<QvDbViewport>;

// The DXF group of the viewport's row of member (0 when none): the round trip of older files
// keeps some values under the groups the record files them by.
int qvViewportGroupOf(const char* member);

// Gives the viewport class the extension that switches its objects on or off (the viewport
// entity header records reach the viewports through it), and takes it away.
void qvAttachViewportSwitch();
void qvDetachViewportSwitch();
