// The multi-line text: one block of text with inline format codes, placed by an insertion
// point, an x direction and a plane normal, wrapped to a reference width, aligned to one of
// nine attachment points, optionally over a background fill and split into columns. What older
// files cannot hold (columns, background, defined height, line spacing) travels in "ACAD"
// extended data blocks and, for static columns, in further MText entities of the same block
// (mtext_round_trip.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/color.h"
#include "kit/db/core/rows/field_value.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/xdata_items.h"
#include "kit/db/text/mtext_fragments.h"
#include "kit/db/entities/entity.h"
#include "kit/rx/shared_array.h"

class QvGePlane;
class QvGiCommonDraw;
class QvGiContext;
class QvGiGeometry;
class QvGiViewportDraw;
struct QvMTextColumnSettings;

// Every value the layout of formatted text needs.
struct QvMTextRendererData {
  double referenceWidth = 0.0;  // 0: no wrapping
  double definedHeight = 0.0;
  double textHeight = 0.0;
  double lineSpacingFactor = 1.0;
  QvGePoint3d insertionPoint;
  QvGeVector3d xDirection{1.0, 0.0, 0.0};
  QvGeVector3d planeNormal{0.0, 0.0, 1.0};
  QvString contents;
  double actualHeight = 0.0;
  double actualWidth = 0.0;
  std::int16_t lineSpacingStyle = 1;  // 1 at least, any other value exactly
  std::uint8_t attachment = 1;        // 1-9: top left ... bottom right
  std::uint8_t drawingDirection = 1;  // 1, 2 horizontal; 3, 4 vertical; 5 by the style
  bool hasFieldMarkers = false;
  std::int32_t columnBreakCount = 1;
  bool laidOutVertically = false;
  bool inTableBlock = false;

  // 0 left, 1 centre, 2 right; 3 top, 2 middle, 1 bottom (an attachment outside 1-9 reads as
  // top left).
  int horizontalMode() const;
  int verticalMode() const;
  // Keep the other part of the attachment; 4 (thrown) for another mode.
  void assignHorizontalMode(int mode);
  void assignVerticalMode(int mode);
  // A direction read from a file: a unit vector is kept; another is normalised, or becomes
  // (1, 0, 0) when too short, reported to info (when given) as one error found and fixed.
  void setXDirectionChecked(const QvGeVector3d& direction, QvAuditInfo* info, QvDbObject* record);
};

// The box of a laid-out text in its own frame (x along world x through the insertion point):
// its top left corner, width and height, by the attachment.
struct QvMTextBox {
  double left = 0.0, top = 0.0, z = 0.0, width = 0.0, height = 0.0;
};
QvMTextBox qvMTextBox(const QvMTextRendererData& data);

class QvDbMTextImpl : public QvDbEntityImpl, public QvMTextRendererData {
 public:
  // An annotative kind: it keeps context data.
  QvDbMTextImpl() { newContextDataManager(); }
  // The entity's audit, then the line spacing style (1 or 2), the attachment (1-9), the drawing
  // direction (1-5) and the text style: each reported, and set to its default when fixing.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // Before a save in a version that cannot hold them: the columns, background, defined height
  // and line spacing as "ACAD" extended data blocks, static columns cut into MText entities.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load: the blocks read back and taken out, column entities merged.
  void convertForVersion(QvDbObject* object, int context, int version) override;

  // The style; a null one becomes the database's first text style (and stays so).
  QvDbObjectId resolvedTextStyleId();
  // The contents as files before 2007 hold them: narrow, runs in their fonts' code pages.
  QvString contentsForOldFile();
  // Maps the frame by matrix (uniformly scaled and orthogonal); a mirror negates the normal
  // with mirrorText, else flips the attachment so that the text stays readable.
  void transformBy(const QvGeTransform3d& matrix, bool mirrorText);
  // The column fields as the column layout reads them.
  QvMTextColumnSettings columnSettings() const;
  // Takes the per-scale data record into the MText, previous being the data of the scale shown
  // before (both read through the text classes' scale extension): with a scale factor in both
  // the text height follows their ratio; the attachment, direction, insertion point, width and
  // height become record's, and its columns (but the flow direction) when it has any (28 when it keeps fewer heights
  // than columns). Nothing for data that is no MText's; the kept fragments stay.
  void copyFromContextData(QvDbObject* object, const QvDbObject* record, const QvDbObject* previous);
  // The four corners of data's text box in the text's own frame (x along world x through the
  // insertion point): top left, top right, bottom left, bottom right.
  static void textBoxCorners(QvArray<QvGePoint3d>& corners, const QvMTextRendererData& data);
  // The background fill under the text laid out as data: nothing unless bit 0 of the flags is
  // set. Outside an extents measure the fill takes the background colour, or with bit 1 the
  // paper colour of a drawing bound to a database (another drawing keeps the traits' colour),
  // and is filled. Without columns one box grown by (factor - 1) times the text height on every
  // side (the four negative factors widen it to the left or raise its top); with columns one
  // rectangle per column, also for columns left empty. Dynamic columns of set heights end their
  // fill at the first column without a height.
  void drawBackground(QvGiGeometry& geometry, QvGiCommonDraw& draw, const QvMTextRendererData& data,
                      const QvMTextColumnSettings& columns) const;

  // Bits of backgroundFlags.
  static constexpr std::uint8_t kBackgroundFill = 1;
  static constexpr std::uint8_t kBackgroundColorOfDrawing = 2;

  QvDbObjectId textStyleId;
  std::uint8_t backgroundFlags = 0;
  double backgroundScaleFactor = 1.5;
  QvCmColor backgroundColor;
  std::uint32_t backgroundTransparency = 0;
  std::int32_t columnType = 0;  // 0: no columns
  bool columnAutoHeight = false;
  std::int32_t columnCount = 0;
  bool columnFlowReversed = false;
  double columnGutter = 0.0;
  double columnWidth = 0.0;
  QvArray<double> columnHeights;
  // What drawing keeps of its last layout while the entity is not changed: the fragments in
  // world coordinates (field boxes made), with the text style, that style's change count and
  // the database they were laid out with.
  QvMTextFragments fragments;
  std::uint32_t styleChangeStamp = 0;
  QvDbObjectId fragmentsStyleId;
  const QvDbDatabase* fragmentsDatabase = nullptr;
  bool fragmentsFilled = false;
  void dropFragments();
  // Working data of the column round trip.
  QvArray<QvDbObjectId> columnEntityIds;
  QvArray<QvString> columnTexts;
  // Working data of the contents round trip: the contents an older file held where its
  // "ACAD_MTEXT_RT" record gave others back, and those others.
  bool hasRestoredContents = false;
  QvString oldFileContents;
  QvString restoredContents;
  // Working data of the extended data round trip: a line spacing or background block as a load
  // took it, markers included, with the values of its pairs once read. A save writes it back in
  // place of its own block of that kind while the values stay.
  struct KeptBlock {
    QvXDataItems items;
    std::vector<QvFieldValue> values;
  };
  KeptBlock keptLineSpacing;
  KeptBlock keptBackground;
};

class QvDbMText : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbMText)

  explicit QvDbMText(QvDbMTextImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbMTextImpl* mtextImpl() const { return static_cast<QvDbMTextImpl*>(impl()); }

  // Getters require read access (61), setters write access (62).
  QvString contents() const;
  // The number of characters stored.
  int assignContents(const QvString& contents);
  // Null reads as the database's first text style.
  QvDbObjectId textStyleId() const;
  void assignTextStyleId(QvDbObjectId id);
  QvGePoint3d insertionPoint() const;
  void assignInsertionPoint(const QvGePoint3d& point);
  QvGeVector3d xDirection() const;
  // Stored normalised; 5 for a vector too short.
  void assignXDirection(const QvGeVector3d& direction);
  QvGeVector3d planeNormal() const;
  // Stored normalised; 5 for a vector too short.
  void assignPlaneNormal(const QvGeVector3d& normal);
  // The x direction's angle in the plane of the normal, in (-π, π].
  double rotationAngle() const;
  void assignRotationAngle(double angle);
  double referenceWidth() const;
  void assignReferenceWidth(double width);
  double definedHeight() const;
  void assignDefinedHeight(double height);
  // The extents the text was last laid out to (0 and 0 while it never was).
  double actualWidth() const;
  void assignActualWidth(double width);
  double actualHeight() const;
  void assignActualHeight(double height);
  double textHeight() const;
  void assignTextHeight(double height);
  int attachment() const;
  void assignAttachment(int attachment);
  int horizontalMode() const;
  // 0-2 (4 otherwise).
  void assignHorizontalMode(int mode);
  int verticalMode() const;
  int drawingDirection() const;
  void assignDrawingDirection(int direction);
  int lineSpacingStyle() const;
  void assignLineSpacingStyle(int style);
  double lineSpacingFactor() const;
  void assignLineSpacingFactor(double factor);
  int backgroundFlags() const;
  void assignBackgroundFlags(int flags);
  double backgroundScaleFactor() const;
  // Stores factor as it is (the value a file or a drawing rule gives).
  void assignBackgroundScaleFactor(double factor);
  // Accepts 1 to 5, or one of the four special boxes -1.1, -1.25 (widened to the left), -2.2
  // and -2.5 (raised at the top) within 1e-10; any other value is refused with 5 before write
  // access is asked, the factor kept.
  void setBackgroundScaleFactor(double factor);
  // The fill (bit 0 of the flags) and whether it takes the drawing's background colour (bit 1).
  bool backgroundFill() const;
  void setBackgroundFill(bool on);
  void setUseBackgroundColor(bool on);
  QvCmColor backgroundFillColor() const;
  void setBackgroundFillColor(const QvCmColor& color);
  // Filed only: the fill is drawn opaque.
  std::uint32_t backgroundTransparency() const;
  void setBackgroundTransparency(std::uint32_t transparency);
  // Columns: type 0 none; heights one per column unless automatic; the texts of static columns
  // (element 0 this entity's own), which the save cuts into entities.
  int columnType() const;
  void assignColumnType(int type);
  int columnCount() const;
  void assignColumnCount(int count);
  bool columnAutoHeight() const;
  void assignColumnAutoHeight(bool automatic);
  bool columnFlowReversed() const;
  void assignColumnFlowReversed(bool reversed);
  double columnWidth() const;
  void assignColumnWidth(double width);
  double columnGutter() const;
  void assignColumnGutter(double gutter);
  QvArray<double> columnHeights() const;
  void assignColumnHeights(const QvArray<double>& heights);
  QvArray<QvString> columnTexts() const;
  void assignColumnTexts(const QvArray<QvString>& texts);
  // Moves the insertion point so that the text stays where it is under attachment a, using the
  // stored actual width and height; 5 for an attachment outside 1-9, nothing changed.
  QvResultCode assignAttachmentKeepingText(int attachment);

  // DWG: the record of each version, the column block for filers other than files. DXF:
  // "AcDbMText", contents cut into pieces of 250 characters.
  // Attaching a text field with children makes its evaluated text the contents; the layout
  // shows the text of the field under "TEXT" in place of the contents.
  QvDbObjectId setField(const QvString& name, QvDbObject* field) override;
  QvResultCode removeField(QvDbObjectId fieldId) override;
  // The contents the layout shows: the text of the field under "TEXT" in field markers.
  void substituteTextField(QvMTextRendererData& data) const;

  QV_ROW_FILING_OVERRIDES;
  // The groups of the embedded form, which an attribute's multiline form keeps in its
  // "ACAD_MLATT" xrecord: those of "AcDbMText" without the text style (the attribute's).
  // Reading takes them up to the filer's subclass end and passes over groups it does not know.
  void writeEmbeddedDxf(QvDbDxfFiler* filer) const;
  void readEmbeddedDxf(QvDbDxfFiler* filer);

  bool liesInPlane() const override { return true; }
  // The plane of the text (read access): through the insertion point along the x direction and
  // the normal's cross the x direction; kind 1 (planar); 0.
  QvResultCode planeOf(QvGePlane& plane, int& kind) const;
  // 137 for a matrix that is not uniformly scaled and orthogonal; 122 (thrown) without a
  // database (MIRRTEXT decides mirrors).
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The text style of database (its TEXTSTYLE) and its TEXTSIZE.
  void applySubclassDefaults(QvDbDatabase* database, bool passOn) override;

  // The contents laid out through context, appended to fragments; the entity and fragments
  // stay as they were when the layout fails (its result code).
  QvResultCode layOut(const QvGiContext& context, QvMTextFragments& fragments) const;
  // The same in the given text style (an attribute's multiline form takes the attribute's).
  QvResultCode layOutInStyle(const QvGiContext& context, QvDbObjectId textStyle, QvDbDatabase* database,
                             QvMTextFragments& fragments) const;
  // Each fragment in its colour (by layer and by block: the entity's), with its decorations. An
  // annotative MText is laid out afresh at the annotation scale of the view (text.h: in the
  // world draw too): that scale's placement, width, height and columns, its text size in the
  // ratio of the scales; nothing of that layout is written back.
  // A drawing in the entity's own values draws the fragments kept from its last layout while
  // the entity is not open for write and neither it nor its text style changed since (each
  // close after a change drops them); field text lies on grey boxes unless FIELDDISPLAY is 0,
  // the drawing is a plot, or it collects extents, explodes or records proxy graphics.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  void drawViewport(QvGiViewportDraw* draw) const override;
  // The layout drawing keeps, made now when there is none (laid out through a drawing context
  // of the entity's database, nothing drawn): the entity's actual width and height are then
  // those of its layout. False when the text cannot be laid out.
  bool ensureLayout() const;
  // The entity's close; a close after a change drops the kept fragments.
  void onClose() override;
  // The contents for files that cannot hold paragraph formatting (before 2004), measured
  // through context: paragraph codes dropped, indents and tabs spelled with blanks, lines
  // wrapped at the reference width ended by "\P"; every other code kept.
  QvString flattenParagraphFormatting(const QvGiContext& context) const;
  void drawInStyle(QvGiWorldDraw* draw, QvDbObjectId textStyle, QvDbDatabase* database) const;
  void drawInStyle(QvGiCommonDraw& draw, QvGiGeometry& geometry, QvDbObjectId textStyle, QvDbDatabase* database) const;

 private:
  // data laid out in the style with columns (the "TEXT" field shown); data takes the layout's
  // sizes. The layout's result code.
  QvResultCode layOutData(const QvGiContext& context, QvDbObjectId textStyle, QvDbDatabase* database,
                          QvMTextRendererData& data, const QvMTextColumnSettings& columns,
                          QvMTextFragments& fragments) const;
  // The fragments of a drawing in the style: those kept while they hold (fresh left empty),
  // else a new layout into fresh, kept when the entity is not open for write. Null when the
  // layout fails.
  const QvMTextFragments* laidOutFragments(const QvGiContext& context, QvDbObjectId textStyle,
                                           QvDbDatabase* database, QvMTextFragments& fresh) const;
  // The background, then each fragment with its decorations, as laid out from data.
  void drawFragments(QvGiCommonDraw& draw, QvGiGeometry& geometry, const QvMTextRendererData& data,
                     const QvMTextColumnSettings& columns, const QvMTextFragments& fragments) const;
};

using QvDbMTextPtr = QvSmartPtr<QvDbMText>;

// Whether contents hold a tab or a paragraph code with an argument (what files before 2004
// cannot show).
bool qvHasParagraphFormatting(const QvString& contents);
// The checksum of a narrow text: the sum of each byte (unsigned) times its place from 1.
class QvAnsiString;
double qvMTextContentsChecksum(const QvAnsiString& narrow);
