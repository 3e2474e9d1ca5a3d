// What a multileader shows at one annotation scale: its leaders (each a connection point with a
// dogleg and any number of leader lines), the sizes laid out for that scale, the plane and one
// content (a multi-line text or a block). The multileader keeps one such record as its default
// context; the filing is the same wherever a record is kept.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/color.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/wide_string.h"

class QvDbDwgFiler;
class QvDbDxfFiler;

// The bits of a leader line's own overrides.
enum MLeaderLineOverrideBit : std::uint32_t {
  kMLeaderLineTypeOverride = 1,
  kMLeaderLineColorOverride = 2,
  kMLeaderLineLinetypeOverride = 4,
  kMLeaderLineWeightOverride = 8,
  kMLeaderLineArrowSizeOverride = 16,
  kMLeaderLineArrowheadOverride = 32,
};

struct MLeaderLine {
  MLeaderLine();
  std::vector<QvGePoint3d> vertices;
  std::int32_t breakCount = 0;  // break data are read and dropped
  std::int32_t lineIndex = 0;
  std::int16_t leaderType = 1;
  QvCmColor color;
  QvDbObjectId linetypeId;
  std::int32_t lineWeight = -2;
  double arrowSize = 0.0;
  QvDbObjectId arrowheadId;
  std::int32_t overrideFlags = 0;
};

struct MLeaderRoot {
  bool lastPointSet = false;
  bool doglegVectorSet = false;
  QvGePoint3d connectionPoint;
  QvGeVector3d doglegDirection;
  std::int32_t branchIndex = 0;
  std::int32_t leaderIndex = 0;
  double doglegLength = 0.0;
  std::vector<MLeaderLine> leaderLines;
  std::int16_t attachmentDirection = 0;
};

// The content kinds.
inline constexpr std::int16_t kMLContentNone = 0;
inline constexpr std::int16_t kMLContentBlock = 1;
inline constexpr std::int16_t kMLContentText = 2;

struct CMLContent {
  explicit CMLContent(std::int16_t ownKind) : kind(ownKind) {}
  virtual ~CMLContent() = default;
  void copyCommon(const CMLContent& other);
  virtual void copyFrom(const CMLContent& other) = 0;

  std::int16_t kind;
  QvGePoint3d location;
  QvGeVector3d normal;
  double rotation = 0.0;
};

struct MLContent_Block : CMLContent {
  MLContent_Block();
  void copyFrom(const CMLContent& other) override;

  QvDbObjectId blockRecordId;
  QvGeVector3d scale{1.0, 1.0, 1.0};
  QvCmColor color;
  std::array<double, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  int transformFilled = 0;  // the DXF reading's place in transform (not filed)
};

struct MLContent_Text : CMLContent {
  MLContent_Text();
  void copyFrom(const CMLContent& other) override;

  QvString text;
  QvDbObjectId textStyleId;
  QvGeVector3d direction;
  double boundaryWidth = 0.0;
  double boundaryHeight = 0.0;
  double lineSpacingFactor = 0.0;
  std::int16_t lineSpacingStyle = 1;
  std::int16_t leftAttachmentCopy = 1;
  std::int16_t rightAttachmentCopy = 6;
  QvCmColor color;
  std::int16_t alignment = 0;
  std::int16_t flowDirection = 5;
  QvCmColor backgroundColor;
  double backgroundScale = 0.0;
  std::int32_t backgroundTransparency = 0x01000000;
  bool backgroundFill = false;
  bool backgroundMask = false;
  std::int16_t columnType = 0;
  bool autoHeight = false;
  double columnWidth = 0.0;
  double columnGutter = 0.0;
  bool columnFlowReversed = false;
  std::int32_t columnCount = 0;
  bool wordBreak = false;
};

class QvDbMLeaderAnnotContextImpl {
 public:
  QvDbMLeaderAnnotContextImpl() = default;
  QvDbMLeaderAnnotContextImpl(const QvDbMLeaderAnnotContextImpl& other) { copyFrom(other); }
  QvDbMLeaderAnnotContextImpl& operator=(const QvDbMLeaderAnnotContextImpl& other) {
    copyFrom(other);
    return *this;
  }

  // The content when it is of kind; null otherwise.
  CMLContent* contentOfKind(std::int16_t kind) const;
  MLContent_Text* textContent() const;
  MLContent_Block* blockContent() const;
  // Makes the content of kind (a default one, the flags following) unless it is of that kind
  // already; any kind but block or text leaves none.
  CMLContent* ensureContent(std::int16_t kind);
  void clearContent();
  // A copy of source (null or of another kind: none).
  void setContentCopy(const CMLContent* source);
  void copyFrom(const QvDbMLeaderAnnotContextImpl& other);

  // The context body. Counts read are checked against what is left (83) before anything is
  // sized; writing a text flag without a text content is refused (25).
  void readDwgContext(QvDbDwgFiler* filer);
  void writeDwgContext(QvDbDwgFiler* filer) const;
  // The context section closed by "}"; withOpening: "CONTEXT_DATA{" before it. Reading with a
  // header expected answers 5 when the section starts with anything but the header or 40.
  void writeDxfContext(QvDbDxfFiler* filer, bool withOpening) const;
  int readDxfContext(QvDbDxfFiler* filer, bool headerExpected);

  std::vector<MLeaderRoot> leaderRoots;
  double contentScale = 1.0;
  QvGePoint3d contentBasePoint;
  double textHeight = 0.0;
  double arrowheadSize = 0.0;
  double landingGap = 0.0;
  std::int16_t textLeftAttachment = 0;
  std::int16_t textRightAttachment = 0;
  std::int16_t textAlignment = 0;
  std::int16_t blockConnection = 0;
  bool hasText = false;
  bool hasBlock = false;
  QvGePoint3d planeOrigin;
  QvGeVector3d planeXDirection;
  QvGeVector3d planeYDirection;
  bool normalReversed = false;
  std::int16_t contentKind = kMLContentNone;
  std::int16_t textTopAttachment = 9;
  std::int16_t textBottomAttachment = 9;
  std::unique_ptr<CMLContent> content;

  // The plane's normal (z when the directions do not span a plane).
  QvGeVector3d planeNormal() const;
};

// The leader line at a running position over all roots (the lines of root 0 first); null past
// the last.
MLeaderLine* qvMLeaderLineByOrdinal(QvDbMLeaderAnnotContextImpl& context, std::size_t position);

