// Attribute definitions ("ATTDEF", the template a block carries: tag, prompt, default value)
// and attributes ("ATTRIB", the value a block reference owns for one definition). Both are
// single-line texts with a tag, a field length and flags, and may carry a multiline form: an
// MText that replaces the single line when the attribute is drawn.
#pragma once

#include <cstdint>

#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"

class QvDbAttributeImpl : public QvDbTextImpl {
 public:
  // Bits of the flags; bits 5-7 are no attribute flags and are left as they are.
  static constexpr std::uint8_t kInvisible = 0x01;
  static constexpr std::uint8_t kConstant = 0x02;
  static constexpr std::uint8_t kVerify = 0x04;
  static constexpr std::uint8_t kPreset = 0x08;
  static constexpr std::uint8_t kLockPosition = 0x10;
  // Bits 0-3 travel together as one number (DXF 70, the DWG flags byte).
  static constexpr std::uint8_t kFiledFlags = 0x0F;

  // The entity's step, then, for versions without a lock-position field, the flag as
  // "AcDbAttr" extended data, and for versions without the multiline form, a multiline
  // attribute cut into single-line pieces (multiline_attribute_split.h). The pieces stay in the
  // database after the save.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // The entity's step, then the lock-position flag taken back from "AcDbAttr" extended data
  // (68 when it holds fewer than three items), which is removed; after a load, pieces put
  // together again into the multiline form.
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // The lock-position flag, when set, as "AcDbAttr" extended data (1001 "AcDbAttr", 1070 0,
  // 1070 1) for a version without its field.
  void writeLockXData(int version);

  // The text's step; a multiline form takes the string as its contents too.
  void assignTextString(const QvString& string) override;
  // The text's step, then the multiline form takes the MText parts of both data.
  void applyContextData(QvDbObject* object, const QvDbObject* toLoad, const QvDbObject* current) override;
  // The multiline form made again from the single line (made when there is none): the
  // attribute's common properties, its string as contents, its top left one text height above
  // the baseline point (worldPosition), attachment top left, its normal, rotation, height and
  // style (the drawing's first text style when it has none). With contextData (an attribute's
  // per-scale data) the MText takes that data's MText part as well.
  void syncEmbeddedMText(QvDbObject* object, const QvDbObject* contextData = nullptr);
  // The baseline point in world coordinates: the current annotation scale's when the attribute
  // has data for it, else its own.
  QvGePoint3d worldPosition(const QvDbObject* object) const;

  // Sets bits 0-3 from a filed value and keeps the others.
  void storeFiledFlags(int value) { flags = std::uint8_t((flags & ~kFiledFlags) | (value & kFiledFlags)); }
  void storeFlag(std::uint8_t bit, bool on) { flags = on ? std::uint8_t(flags | bit) : std::uint8_t(flags & ~bit); }
  bool isMultiline() const { return static_cast<bool>(embeddedMText); }

  std::int16_t fieldLength = 0;
  QvString tag;
  QvDbMTextPtr embeddedMText;
  std::uint8_t versionByte = 0;
  std::uint8_t flags = 0;
};

class QvDbAttributeDefinitionImpl : public QvDbAttributeImpl {
 public:
  // What a definition shows: its default value where it lies in a block definition, else
  // (in a layout, or outside a database) its tag.
  QvString displayedString() const;
  QvString prompt;
  std::uint8_t definitionVersion = 0;
};

// What attributes and definitions share: the accessors of the attribute fields. Getters
// require read access (61), setters write access (62).
class QvDbAttributeBase : public QvDbText {
 public:
  explicit QvDbAttributeBase(QvDbAttributeImpl* impl) : QvDbText(impl) {}
  QvDbAttributeImpl* attributeImpl() const { return static_cast<QvDbAttributeImpl*>(impl()); }

  QvString tagString() const;
  void assignTag(const QvString& tag);
  bool invisibleFlag() const;
  void assignInvisible(bool on);
  bool constantFlag() const;
  void assignConstant(bool on);
  bool verifyFlag() const;
  void assignVerify(bool on);
  bool presetFlag() const;
  void assignPreset(bool on);
  bool lockPositionFlag() const;
  void assignLockPosition(bool on);
  std::int16_t fieldLengthValue() const;
  void assignFieldLength(std::int16_t length);
  bool isMultiline() const;
  bool hasEmbeddedMText() const { return isMultiline(); }
  // The multiline form, null for a single-line attribute.
  QvDbMTextPtr embeddedMText() const;
  // The text's transform with its per-scale data; the multiline form and the MText parts of
  // the per-scale data follow (137 for a matrix that is not uniformly scaled and orthogonal).
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  QvResultCode transformByMatrix(const QvGeTransform3d& matrix) { return applyTransform(matrix); }
  void transformCopy(const QvGeTransform3d& matrix) override;
  // The multiline form in the attribute's style, else the single line.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  void drawViewport(QvGiViewportDraw* draw) const override;

 private:
  // The multiline form and the MText parts of the per-scale data transformed by matrix.
  void transformMultilineForm(const QvGeTransform3d& matrix);
};

class QvDbAttribute : public QvDbAttributeBase {
  QV_RX_DECLARE_MEMBERS(QvDbAttribute)

  explicit QvDbAttribute(QvDbAttributeImpl* impl) : QvDbAttributeBase(impl) {}
  static QvRxObject* constructInstance();

  // Takes the MText's contents as its text string (when not null) and holds the MText as its
  // multiline form.
  void attachEmbeddedMText(QvDbMText* mtext);
  // The entity's traits; hidden while ATTMODE is 0, or 1 and the attribute is invisible
  // (ATTMODE 2 shows every attribute; outside a database ATTMODE counts as 1).
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  // Makes this attribute the value of definition (read access there): its text properties,
  // tag, flags and a copy of its multiline form, then transform.
  void assignFromDefinition(const QvDbAttributeBase& definition, const QvGeTransform3d& transform);

  // DWG: the text's record, then from 2010 a version byte, tag, field length, flags, from 2007
  // the lock position (and for copies the multiline form). DXF: the text's first part, then
  // "AcDbAttribute" with 2, 70, 74, and from 2007 280; R12 2, 70 and 74 (from R10).
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;
};

class QvDbAttributeDefinition : public QvDbAttributeBase {
  QV_RX_DECLARE_MEMBERS(QvDbAttributeDefinition)

  explicit QvDbAttributeDefinition(QvDbAttributeDefinitionImpl* impl) : QvDbAttributeBase(impl) {}
  static QvRxObject* constructInstance();
  QvDbAttributeDefinitionImpl* definitionImpl() const { return static_cast<QvDbAttributeDefinitionImpl*>(impl()); }

  QvString prompt() const;
  void assignPrompt(const QvString& prompt);
  // In a block definition only a constant definition shows, as its default value, while
  // ATTMODE shows it (not 0; 1 only while it is visible). In a layout a multiline definition
  // shows its MText; a single-line one its tag, or its text when it has a "TEXT" field not
  // marked to show the tag. Outside any database it shows its tag.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // Aligns as a text whose string is the tag; the string is kept, also when the alignment fails.
  void adjustAlignment(QvDbDatabase* database = nullptr) override;
  // The entity's step; a block definition (open for write, 62 otherwise) that is no layout is
  // marked as holding attribute definitions.
  void addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) override;
  // Only replaces the multiline form.
  void attachEmbeddedMText(QvDbMText* mtext);

  // As the attribute's, with the prompt last in DWG (after a version byte from 2010); DXF
  // "AcDbAttributeDefinition" with 3, 2, 70, 74 (from R14) and 280 (from 2007); R12 3, 2, 70 and
  // 74 (from R11).
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;
};

using QvDbAttributePtr = QvSmartPtr<QvDbAttribute>;
using QvDbAttributeDefinitionPtr = QvSmartPtr<QvDbAttributeDefinition>;

// The text an attribute stands for in the explode of its block reference: a text of its text
// data, or a copy of its multiline form, with its common properties; invisible when the
// attribute is. 63 for an entity that is no attribute.
QvDbEntityPtr qvTextOfAttribute(const QvDbEntity& attribute);
