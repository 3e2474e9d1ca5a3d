// The multileader: one content (a multi-line text or a block reference) tied to any number of
// leaders, each with its dogleg and leader lines ending in arrowheads. Its look comes from a
// multileader style; the entity keeps its own value of every style property and a word of
// override bits saying which of its own values win. The geometry, already laid out, lives in
// its default context record.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kit/db/annotation/mleader_context.h"
#include "kit/db/entities/entity.h"

class QvDbMText;
class QvGiCommonDraw;
class QvGiContext;
class QvGePlane;

// The override bits of the entity's word (bit i is 1 << i).
enum MLeaderOverrideBit : int {
  kMLeaderLineTypeBit = 0,
  kMLeaderLineColorBit = 1,
  kMLeaderLinetypeBit = 2,
  kMLeaderLineWeightBit = 3,
  kMLeaderEnableLandingBit = 4,
  kMLeaderLandingGapBit = 5,
  kMLeaderEnableDoglegBit = 6,
  kMLeaderDoglegLengthBit = 7,
  kMLeaderArrowheadBit = 8,
  kMLeaderArrowheadSizeBit = 9,
  kMLeaderContentTypeBit = 10,
  kMLeaderTextStyleBit = 11,
  kMLeaderTextLeftAttachmentBit = 12,
  kMLeaderTextAngleTypeBit = 13,
  kMLeaderTextAlignmentBit = 14,
  kMLeaderTextColorBit = 15,
  kMLeaderTextHeightBit = 16,
  kMLeaderEnableFrameTextBit = 17,
  kMLeaderDefaultMTextBit = 18,
  kMLeaderBlockContentBit = 19,
  kMLeaderBlockColorBit = 20,
  kMLeaderBlockScaleBit = 21,
  kMLeaderBlockRotationBit = 22,
  kMLeaderBlockConnectionBit = 23,
  kMLeaderScaleBit = 24,
  kMLeaderTextRightAttachmentBit = 25,
  kMLeaderTextTopAttachmentBit = 28,
  kMLeaderTextBottomAttachmentBit = 29,
};

struct MLeaderArrowheadEntry {
  bool isDefault = false;
  QvDbObjectId arrowheadId;
};

struct MLeaderBlockLabel {
  QvDbObjectId attributeDefinitionId;
  QvString text;
  std::int16_t uiIndex = 0;
  double width = 0.0;
};

class QvDbMLeaderImpl : public QvDbEntityImpl {
 public:
  // A new multileader: its default context with an arrowhead size of 4 and the plane of the
  // world's x and y axes.
  QvDbMLeaderImpl();

  void setOverride(int index, bool on);
  bool isOverridden(int index) const;

  // The entity's audit, then a text or block flag that its content does not bear out (one
  // error; the flags follow the content when fixing) and leader lines without vertices (one
  // error; taken out when fixing).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // Older files: nothing for 2010 and later; for R2000 to 2007 the flags are reconciled with
  // the content and the values only 2010 files hold go into the round-trip record; an R14 DXF
  // file gets a proxy entity in its place (nothing without round-trip data), R13 and older
  // files what its explode makes.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a read: the version mark, and the values of the round-trip record taken back.
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // The record that drawing, extents and the layout use: the default context unless the
  // multileader is annotative and its annotation scale data hold an entry for the drawing's
  // current annotation scale (else their default entry); with a draw, for the scale the draw is
  // made at (a paper-space viewport's own, qvDrawAnnotationScale).
  const QvDbMLeaderAnnotContextImpl& contextForDrawing(const QvDbObject* mleader,
                                                       const QvGiCommonDraw* draw = nullptr) const;
  // The default context, then while the multileader is annotative the record of each scale's
  // data in their set's order.
  void forEachContext(const std::function<void(QvDbMLeaderAnnotContextImpl&)>& visit);
  // Takes the root at index out of context, its lines' vertex lists emptied first (28 for an
  // index at or past the root count).
  static void removeLeaderRoot(QvDbMLeaderAnnotContextImpl& context, std::size_t index);
  // Every leader line of context, root by root, each root's lines in order.
  static std::vector<MLeaderLine*> collectLeaderLines(QvDbMLeaderAnnotContextImpl& context);

  QvDbMLeaderAnnotContextImpl defaultContext;
  std::int16_t version = 2;
  std::vector<MLeaderBlockLabel> blockLabels;
  std::vector<MLeaderArrowheadEntry> arrowheads;
  std::int16_t contentType = 0;
  std::int32_t overrideFlags = 0;
  QvDbObjectId styleId;
  std::int16_t leaderLineType = 1;
  QvCmColor leaderLineColor;
  QvDbObjectId leaderLinetypeId;
  std::int32_t leaderLineWeight = -2;
  bool enableDogleg = true;
  bool enableLanding = true;
  // A multileader made in code takes its style's; one neither read nor set has the imperial
  // default of a new style.
  double doglegLength = 0.36;
  QvDbObjectId arrowheadId;
  double arrowheadSize = 4.0;
  QvDbObjectId textStyleId;
  std::int16_t textAngleType = 0;
  QvCmColor textColor;
  bool enableFrameText = false;
  QvDbObjectId blockContentId;
  QvCmColor blockColor;
  QvGeVector3d blockScale{1.0, 1.0, 1.0};
  double blockRotation = 0.0;
  std::int16_t blockConnectionType = 0;
  bool enableAnnotationScale = false;
  bool textDirectionNegative = false;
  std::int16_t textAlignInIpe = 0;
  std::int16_t textAttachmentPoint = 1;
  double scale = 1.0;
  std::int16_t textAttachmentDirection = 0;
};

class QvDbMLeader : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbMLeader)

  explicit QvDbMLeader(QvDbMLeaderImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbMLeaderImpl* mleaderImpl() const { return static_cast<QvDbMLeaderImpl*>(impl()); }

  // Read access (61). The entity's own values (not its style's); sizes, kinds and attachments
  // from the record of the drawing's annotation scale (contextForDrawing).
  bool isOverridden(int bit) const;
  std::int16_t valueLeaderLineType() const;
  QvCmColor valueLeaderLineColor() const;
  QvDbObjectId valueLeaderLinetypeId() const;
  std::int32_t valueLeaderLineweight() const;
  bool valueEnableLanding() const;
  double valueArrowheadSize() const;
  QvDbObjectId valueArrowheadId() const;
  double valueLandingGap() const;
  // True when the dogleg is on and its length above 0.
  bool valueEnableDogleg() const;
  double valueDoglegLength() const;
  std::int16_t valueContentType() const;
  QvDbObjectId valueTextStyleId() const;
  std::int16_t valueTextAngleType() const;
  std::int16_t valueTextAlignmentType() const;
  QvCmColor valueTextColor() const;
  double valueTextHeight() const;
  bool valueEnableFrameText() const;
  // A block content's colour, scale and rotation when the record holds one, else the entity's.
  QvCmColor valueBlockColor() const;
  QvGeVector3d valueBlockScale() const;
  double valueBlockRotation() const;
  std::int16_t valueBlockConnectionType() const;
  double valueScale() const;
  // Side 1 left, 2 right, 3 top, 4 bottom (5 for another).
  std::int16_t valueTextAttachmentType(int side) const;
  // Write access (62): stores the side's type into the record of the drawing's annotation scale
  // and sets the side's override bit (5 for a side outside 1-4, nothing changed).
  void assignTextAttachmentType(std::int16_t type, int side);
  // A new multi-line text made from the text content of the record of the drawing's annotation
  // scale, in the content's colour; null without text content (4 for an alignment outside 1-3).
  QvSmartPtr<QvDbMText> valueMText() const;
  // Write access. The text content of the default record, and while annotative of every
  // scale's record, taken from text (takeTextFromMText); then override bit 18 is set. 4 from the
  // first record without text content.
  void assignMText(const QvDbMText& text);
  // Write access. Fills context's text content from text (its style also the entity's), then
  // places the connections at the text's location. 4 without text content.
  void takeTextFromMText(QvDbMLeaderAnnotContextImpl& context, const QvDbMText& text);
  // Write access. Moves context's text to location, projected onto the record's plane, and each
  // leader's connection point to the dogleg's and landing gap's length back from it along the
  // leader's dogleg direction (a leader pointing against the text's direction also by the width
  // the text takes, measured in measuring, else in the drawing's fonts). 4 without text content.
  void placeConnectionsAtText(QvDbMLeaderAnnotContextImpl& context, const QvGePoint3d& location,
                              const QvGiContext* measuring = nullptr);
  // The plane of the record of the drawing's annotation scale (always planar).
  QvResultCode planeOf(QvGePlane& plane) const;
  // Write access. Binds the multileader to database's current multileader style (made as
  // "Standard" and made current when the drawing has no style at all, the first style made
  // current when none is) and takes its leader values, sizes, attachments, alignment and, for a
  // style of text content, its default text. 4 when the style's content is not text (what came
  // before stays set).
  void adoptFromSource(QvDbDatabase* database);
  // The entity's defaults of database, then its current style's (adoptFromSource).
  void applySubclassDefaults(QvDbDatabase* database, bool passOn) override;
  // The parts a selection marker names, in the record of the drawing's annotation scale: an
  // arrowhead (line index + 1), a leader line (+ 5001), a dogleg (leader index + 10001, while
  // the first leader's dogleg shows), the text and its frame (15001, 15002), a tolerance
  // (15003), the block content (15004) and its labels (15005 on).
  bool isValidMarker(std::int32_t marker) const;
  // A new entity standing for the part marker names, on the multileader's layer: a leader line
  // as a line, a lightweight polyline in its plane or a fitted spline; a dogleg as a line; the
  // block reference; the multi-line text. Null for another marker or a line with nothing to show.
  QvSmartPtr<QvDbEntity> subentityEntity(std::int32_t marker) const;
  // Write access. A leader line's marker takes the leader holding that line out of the record
  // of the drawing's annotation scale; other markers, and a line the record lacks, change
  // nothing.
  void deleteSubentity(std::int32_t marker);
  // The same by path (sub-entity type 5, the marker as its index): a marker's path through
  // insertStack (none for marker 0; 189 for another type, 5 for a marker that names no part);
  // a path's marker (4 for a path without ids); its part's entity; and deleting the parts of the
  // paths that end at this multileader.
  QvResultCode subentityPaths(std::int32_t type, std::int32_t marker, const QvGePoint3d& pick,
                              const QvGeTransform3d& view, std::vector<QvDbFullSubentPath>& paths,
                              const std::vector<QvDbObjectId>& insertStack) const override;
  QvResultCode selectionMarkers(const QvDbFullSubentPath& path, std::vector<std::int32_t>& markers) const override;
  QvSmartPtr<QvDbEntity> subentityObject(const QvDbFullSubentPath& path) const override;
  QvResultCode deleteSubentityPaths(const std::vector<QvDbFullSubentPath>& paths) override;
  // A new multileader's first close stamps it as written with the newer DWG fields.
  void onClose() override;
  // Write access (62). On: a multileader without annotation scale data gets data for the
  // drawing's current annotation scale as its default (122 outside a drawing, the flag then
  // unchanged). Off: every scale's data is erased. The flag follows.
  QvResultCode assignEnableAnnotationScale(bool flag);
  bool valueEnableAnnotationScale() const;

  // Leaders, arrowheads, doglegs and the content as laid out in the record for the drawing's
  // annotation scale; for the extents the box computeExtents gives. An annotative multileader in
  // an ordinary regeneration draws per viewport (world drawing answers false).
  bool drawWorld(QvGiWorldDraw* draw) const override;
  void drawViewport(QvGiViewportDraw* draw) const override;
  // A uniformly scaled, orthogonal matrix moves every point, direction and the content (137
  // for another, nothing changed).
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // A copy moved by any matrix (not only a uniform one): every point and direction as
  // applyTransform moves them.
  QvResultCode transformedCopy(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const override;
  // What it draws in an explode's world drawing (every multileader, annotative too): lines,
  // polylines, polygons for built-in arrowheads, a spline for each spline leader line, copies
  // of its block references and text. 153 when nothing comes out.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
  // The content's box (a text's widened by the landing gap along it) and the leader vertices.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;

  // DWG: the entity's items, the context body among them; the arrowhead list up to 2007, the
  // version and the newer attachments from 2010. DXF: "AcDbMLeader" with the context section.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

 private:
  const QvDbMLeaderAnnotContextImpl& currentContext() const;
  const MLContent_Block* blockOfCurrentContext() const;
};
using QvDbMLeaderPtr = QvSmartPtr<QvDbMLeader>;
