// The multileader style: the named object that tells multileaders how to look. It says how the
// leader lines are drawn (type, colour, linetype, lineweight, arrowhead, landing and dogleg),
// what a leader carries (multi-line text or a block) and how that content is placed, scaled and
// attached. Styles live in the "ACAD_MLEADERSTYLE" dictionary under their names; a multileader
// refers to its style by id and takes its values as defaults.
#pragma once

#include <cstdint>

#include "kit/db/core/object/color.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"

class QvDbDatabase;

// What a multileader carries.
inline constexpr std::int16_t kQvMLeaderNoContent = 0;
inline constexpr std::int16_t kQvMLeaderBlockContent = 1;
inline constexpr std::int16_t kQvMLeaderMTextContent = 2;
inline constexpr std::int16_t kQvMLeaderToleranceContent = 3;

// The application whose extended data marks a style as written with the newer DWG fields.
extern const char16_t kQvMLeaderStyleVersionApp[];

class QvDbMLeaderStyleImpl : public QvDbObjectImpl {
 public:
  // The imperial defaults (setDefaults gives every value's).
  QvDbMLeaderStyleImpl() { setDefaults(false); }

  // Every value but the version and the three ids to its default, imperial or metric.
  void setDefaults(bool metric);
  // The three colours (an index out of range is bad, by layer when fixing) and a leader point
  // count outside 1-5000 (2 when fixing).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // Older files: erased for R12 and older, and for R13 and R14 without round-trip data; the
  // three 2010 values that differ from their defaults go into the round-trip record of the
  // files from R2000 to 2007.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a read: the version mark, and the 2010 values back from the round-trip record.
  void convertForVersion(QvDbObject* object, int context, int version) override;

  std::int16_t styleVersion = 2;
  QvString description;
  std::int16_t drawMLeaderOrder;
  std::int16_t drawLeaderOrder;
  std::int16_t contentType;
  std::int16_t textLeftAttachment;
  std::int16_t textRightAttachment;
  std::int16_t textAngleType;
  std::int16_t textAlignmentType;
  std::int16_t blockConnectionType;
  double firstSegmentAngle;
  double secondSegmentAngle;
  std::int32_t maxLeaderPoints;
  std::int32_t spareValue = 0;  // kept, never filed
  std::int16_t leaderLineType;
  QvDbObjectId leaderLinetypeId;
  QvCmColor leaderLineColor;
  std::int32_t leaderLineWeight;
  bool enableDogleg;
  double landingGap;
  bool enableLanding;
  double doglegLength;
  QvDbObjectId arrowheadId;
  double arrowSize;
  QvString defaultMTextContents;
  QvDbObjectId textStyleId;
  bool textAlignAlwaysLeft;
  QvCmColor textColor;
  double textHeight;
  bool enableFrameText;
  double alignSpace;
  QvDbObjectId blockContentId;
  QvCmColor blockColor;
  double blockScaleX;
  double blockScaleY;
  double blockScaleZ;
  bool enableBlockScale;
  double blockRotation;
  bool enableBlockRotation;
  double scale;
  bool overwritePropertyValue;
  bool isAnnotative;
  double breakGapSize;
  std::int16_t textAttachmentDirection;
  std::int16_t topTextAttachment;
  std::int16_t bottomTextAttachment;
};

// The values with a plain getter and setter: X(type, member, setter).
#define QV_MLEADER_STYLE_VALUES(X)                                     \
  X(QvString, description, setDescription)                            \
  X(std::int16_t, drawMLeaderOrder, setDrawMLeaderOrder)               \
  X(std::int16_t, drawLeaderOrder, setDrawLeaderOrder)                 \
  X(std::int16_t, contentType, setContentType)                         \
  X(std::int16_t, textLeftAttachment, setTextLeftAttachment)           \
  X(std::int16_t, textRightAttachment, setTextRightAttachment)         \
  X(std::int16_t, textAngleType, setTextAngleType)                     \
  X(std::int16_t, textAlignmentType, setTextAlignmentType)             \
  X(std::int16_t, blockConnectionType, setBlockConnectionType)         \
  X(double, firstSegmentAngle, setFirstSegmentAngle)                   \
  X(double, secondSegmentAngle, setSecondSegmentAngle)                 \
  X(std::int32_t, maxLeaderPoints, setMaxLeaderPoints)                 \
  X(std::int16_t, leaderLineType, setLeaderLineType)                   \
  X(QvDbObjectId, leaderLinetypeId, setLeaderLinetypeId)               \
  X(QvCmColor, leaderLineColor, setLeaderLineColor)                    \
  X(std::int32_t, leaderLineWeight, setLeaderLineWeight)               \
  X(bool, enableDogleg, setEnableDogleg)                               \
  X(double, landingGap, setLandingGap)                                 \
  X(bool, enableLanding, setEnableLanding)                             \
  X(double, doglegLength, setDoglegLength)                             \
  X(QvDbObjectId, arrowheadId, setArrowheadId)                         \
  X(double, arrowSize, setArrowSize)                                   \
  X(QvString, defaultMTextContents, setDefaultMTextContents)           \
  X(QvDbObjectId, textStyleId, setTextStyleId)                         \
  X(bool, textAlignAlwaysLeft, setTextAlignAlwaysLeft)                 \
  X(QvCmColor, textColor, setTextColor)                                \
  X(double, textHeight, setTextHeight)                                 \
  X(bool, enableFrameText, setEnableFrameText)                         \
  X(double, alignSpace, setAlignSpace)                                 \
  X(QvDbObjectId, blockContentId, setBlockContentId)                   \
  X(QvCmColor, blockColor, setBlockColor)                              \
  X(double, blockScaleX, setBlockScaleX)                               \
  X(double, blockScaleY, setBlockScaleY)                               \
  X(double, blockScaleZ, setBlockScaleZ)                               \
  X(bool, enableBlockScale, setEnableBlockScale)                       \
  X(double, blockRotation, setBlockRotation)                           \
  X(bool, enableBlockRotation, setEnableBlockRotation)                 \
  X(double, scale, setScale)                                           \
  X(bool, overwritePropertyValue, setOverwritePropertyValue)           \
  X(bool, isAnnotative, setIsAnnotative)                               \
  X(double, breakGapSize, setBreakGapSize)                             \
  X(std::int16_t, textAttachmentDirection, setTextAttachmentDirection) \
  X(std::int16_t, topTextAttachment, setTopTextAttachment)             \
  X(std::int16_t, bottomTextAttachment, setBottomTextAttachment)

class QvDbMLeaderStyle : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbMLeaderStyle)

  explicit QvDbMLeaderStyle(QvDbMLeaderStyleImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbMLeaderStyleImpl* styleImpl() const { return static_cast<QvDbMLeaderStyleImpl*>(impl()); }

#define QV_MLEADER_STYLE_DECLARE(Type, member, setter) \
  Type member() const;                                 \
  void setter(QvFieldParam<Type> value);
  QV_MLEADER_STYLE_VALUES(QV_MLEADER_STYLE_DECLARE)
#undef QV_MLEADER_STYLE_DECLARE
  std::int32_t spareValue() const;
  void setSpareValue(std::int32_t value);

  // The attachment of a text direction: 1 left, 2 right, 3 top, 4 bottom; 5 for another.
  std::int16_t textAttachmentFor(int direction) const;

  // The key the owner dictionary keeps the style under: 188 without an owner, 187 when the
  // owner is no dictionary.
  QvString name() const;
  // 5 for an empty name, one of 255 characters or more, one holding any of <>/\":;*?|,+, one
  // the dictionary holds already (any case) or one it refuses; 188 and 187 as name().
  void setName(const QvString& name);
  // Puts the style into the database's multileader style dictionary under name (5 for an
  // empty name); a style that has an id already keeps it.
  QvDbObjectId postToDatabase(QvDbDatabase* database, const QvString& name);
  // The database's TEXTSTYLE and CELTYPE, no arrowhead and no block, then the defaults of its
  // MEASUREMENT (122 without a database; the style's own when none is given).
  void setDatabaseDefaults(QvDbDatabase* database = nullptr);

  // A new style's first close marks it as written with the newer DWG fields.
  void onClose() override;

  // DWG: the values in their DWG order; the version and the three 2010 attachments from 2010
  // on. A file before 2007 (or a 2007 file of an early release) holds the text angle type and
  // the always-left flag only when the style carries the version mark. DXF: "AcDbMLeaderStyle"
  // with the colours as 32-bit values.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbMLeaderStylePtr = QvSmartPtr<QvDbMLeaderStyle>;

// Marks style (open for write) as written with the newer DWG fields: a version mark of 1 becomes
// 2; a style without the mark gets it (the application registered in its database); any other
// content of the application's data stays.
void qvMarkMLeaderStyleVersion(QvDbObject* style);
// A DXF colour group's 32-bit word: a word of a colour method a style or multileader keeps (by
// layer, by block, by index, true colour, by pen, foreground, none) is taken; any other, and a
// word the method refuses, gives by layer.
QvCmColor qvColorOfDxfWord(std::uint32_t word);
// The rows of the style's fields.
const QvFieldRows<QvDbMLeaderStyleImpl>& qvMLeaderStyleFields();
