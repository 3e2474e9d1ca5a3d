// A layout: one sheet of the drawing, model space or a paper space. It is a page setup plus its
// name (the key in "ACAD_LAYOUT"), its place among the layout tabs, the sheet values the
// header keeps for the current layout (limits, extents, insertion base, UCS, elevation, the
// PSLTSCALE and LIMCHECK switches), the block record it shows (which points back at it) and
// the paper-space viewports on the sheet.
#pragma once

#include <cstdint>

#include "kit/db/blocks/plot_settings.h"
#include "kit/db/blocks/viewport_lists.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/code_page.h"

class QvDbLayoutImpl : public QvDbPlotSettingsImpl {
 public:
  // layoutFlags.
  static constexpr std::uint16_t kPaperSpaceLinetypeScaling = 1;
  static constexpr std::uint16_t kLimitsCheck = 2;
  // layoutState (not filed).
  static constexpr std::uint16_t kTabSelected = 1;
  static constexpr std::uint16_t kMadeCurrentPending = 2;
  static constexpr std::uint16_t kTileModePending = 4;

  // Up to R14 the block record keeps a link back in "ACAD_LAYOUTSELFREF"; loading takes it
  // away and binds the block record to the layout again.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;

  // The first live id of the activation order (null when none).
  QvDbObjectId lastActiveViewportId() const;
  // The last active viewport a DXF file holds: for the model layout the first live record of
  // the viewport table, for a paper layout lastActiveViewportId.
  QvDbObjectId filedLastActiveViewportId() const;
  // Empties both lists and gives activationOrder one null entry: the two lists then differ in
  // length and are rebuilt from the block on their next use.
  void resetViewportLists();
  // Brings the viewport lists in step with the block's viewports (every query does); lists
  // naming viewports of another block or one viewport twice are rebuilt and reported to the
  // host as code 28 on the layout.
  QvDbViewportLists& syncViewportLists(const QvDbObject* layout);

  QvGePoint3d ucsOrigin;
  QvGeVector3d ucsXAxis{1.0, 0.0, 0.0};
  QvGeVector3d ucsYAxis{0.0, 1.0, 0.0};
  std::int32_t ucsOrthoType = 0;
  double elevation = 0.0;
  QvDbObjectId baseUcsId;
  QvDbObjectId namedUcsId;
  QvGePoint2d limitsMin;
  QvGePoint2d limitsMax;
  QvGePoint3d insertionBase;
  QvGePoint3d extentsMin;
  QvGePoint3d extentsMax;
  std::uint16_t layoutFlags = kPaperSpaceLinetypeScaling;
  std::uint16_t layoutState = 0;
  std::int32_t tabOrder = 0;
  QvString layoutName;
  QvDbObjectId blockTableRecordId;
  // The paper viewports of the block in block order, and the same with the last active first.
  QvDbViewportLists viewportLists;
};

class QvDbDictionary;
class QvDbLayout : public QvDbPlotSettings {
  QV_RX_DECLARE_MEMBERS(QvDbLayout)

  explicit QvDbLayout(QvDbLayoutImpl* impl) : QvDbPlotSettings(impl) {}
  static QvRxObject* constructInstance();
  QvDbLayoutImpl* layoutImpl() const { return static_cast<QvDbLayoutImpl*>(impl()); }

  // Getters (read access).
  QvString layoutName() const;
  std::int32_t tabOrder() const;
  QvDbObjectId blockTableRecordId() const;
  bool paperSpaceLinetypeScaling() const;
  bool limitsCheck() const;
  QvGePoint2d limitsMin() const;
  QvGePoint2d limitsMax() const;
  QvGePoint3d insertionBase() const;
  QvGePoint3d extentsMin() const;
  QvGePoint3d extentsMax() const;
  bool tabSelected() const;
  // The last active viewport: for the model layout the first live record of the viewport
  // table, for a paper layout the first live id of the activation order; null when none.
  QvDbObjectId lastActiveViewportId() const;

  // The sheet's viewports (each query brings the lists in step first).
  // The first viewport of the block, the one showing the whole sheet (null when none).
  QvDbObjectId overallViewportId() const;
  // The 1-based place of viewport among the sheet's live viewports; 0 when not there.
  std::int16_t viewportIndex(QvDbObjectId viewport) const;
  // 0 when viewport is not active, else its place among the active viewports by activation
  // (1 for the last active), -1 past MAXACTVP of the database.
  std::int16_t viewportStatus(QvDbObjectId viewport) const;
  // Walks over the live viewports in block order, or last active first.
  QvDbObjectIteratorPtr newViewportIterator() const;
  QvDbObjectIteratorPtr newActivationIterator() const;
  // Enters viewport behind the active one (first on an empty sheet); nothing when it is there.
  void addViewport(QvDbObjectId viewport);
  // Makes viewport the last active one: QvError_NotThatKindOfClass when it is no viewport,
  // code 5 when it is no viewport of the sheet. On the drawing's current sheet the viewport
  // then publishes its UCS (QvDbViewport::publishPaperUcs for the overall viewport,
  // publishModelUcs for the others).
  void setActiveViewport(QvDbObjectId viewport);

  // Setters (write access).
  // Stores the block record id; the viewport lists follow the new block on their next use.
  virtual void setBlockTableRecordId(QvDbObjectId id);
  // Adds the layout to the layout dictionary of database (made when missing) under its name,
  // or "Layout n" when that is taken (n the entry count, counting up), numbers its tab last and
  // binds it to the block record both ways.
  virtual void addToLayoutDictionary(QvDbDatabase* database, QvDbObjectId blockRecordId);
  // 234 for the model layout, 235 for a name with one of < > / \ " : ; ? * | , = `, 236 when
  // the layout dictionary holds the new name already (a resident layout only).
  virtual void setLayoutName(const QvString& name);
  // Stored sign-extended.
  virtual void setTabOrder(std::int16_t order);
  virtual void setTabSelected(bool selected);
  // The tab order as a whole 32-bit value (the repair pass numbers tabs with it).
  void setTabOrder32(std::int32_t order);

  // After the page setup's close work, sends what making the layout current left for its
  // close (not while its database reads a file): the TILEMODE changed notices to the database
  // and editor reactors, then onLayoutMadeCurrent to the layout manager's reactors.
  void onClose() override;
  // The layout draws as its sheet of paper: the sheet filled in the context's paper colour,
  // its outline and the outline of the printable area, the plot origin where the page setup
  // puts it. Nothing for extents, for a context of no database or an unknown plot type.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // The sheet and the printable area inside its margins, each four corners (lower left, upper
  // left, upper right, lower right), in paper-space drawing units.
  void paperRectangles(QvGePoint3d sheet[4], QvGePoint3d printable[4]) const;
  // The paper's height (its width when turned by 90 or 270 degrees) over the limits' height;
  // 0 for limits of no height.
  double paperToLimitsScale() const;

  QV_ROW_FILING_OVERRIDES;

  // A clone put into a layout dictionary: bound to no block unless its source's block was
  // cloned too, named "Layout n" (from the entry count up) when its name is taken, and last in
  // the tab order. An owner that is no dictionary: the object base's rule.
  void addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) override;

 private:
  // Puts the layout (open for write) into dictionary under its name, or the first free
  // "Layout n" from the entry count up, with the last tab order.
  void putIntoDictionary(QvDbDictionary& dictionary);
};
using QvDbLayoutPtr = QvSmartPtr<QvDbLayout>;

// Whether name passes the layout name check: none of < > / \ " : ; ? * | , = ` after the
// round trip through codePage (the empty name passes).
bool qvIsValidLayoutName(const QvString& name, QvCodePageId codePage);

// The layout of the block owning viewport, opened for read: null when the owner does not open
// or has no layout; QvError_NotThatKindOfClass when the owner is no block record.
QvDbLayoutPtr qvLayoutOfViewport(const QvDbObject& viewport);
