// Context data whose context is an annotation scale, stored as the id of the scale object, and
// the data classes of the annotative kinds built on it (text, leader, block reference, frame, MText,
// multiline attribute).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/object_context_data.h"
#include "kit/db/text/mtext.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/scale3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/shared_array.h"

class QvDbAnnotScaleObjectContextDataImpl : public QvDbObjectContextDataImpl {
 public:
  QvDbObjectId scaleId;
};

// Copies other whole into data when other is of ownClass (the caller's own class), as context
// data of one kind copy each other; true when it did.
inline bool qvAssignFromOwnClass(QvDbObject* data, const QvRxObject* other, const QvRxClass* ownClass) {
  if (other == nullptr || other->runtimeClass() != ownClass) return false;
  data->QvDbObject::assignFrom(other);
  return true;
}

class QvDbAnnotScaleObjectContextData : public QvDbObjectContextData {
  QV_RX_DECLARE_MEMBERS(QvDbAnnotScaleObjectContextData)

  explicit QvDbAnnotScaleObjectContextData(QvDbAnnotScaleObjectContextDataImpl* impl) : QvDbObjectContextData(impl) {}
  static QvRxObject* constructInstance();
  QvDbAnnotScaleObjectContextDataImpl* annotScaleImpl() const {
    return static_cast<QvDbAnnotScaleObjectContextDataImpl*>(impl());
  }

  QvDbObjectId scaleId() const;
  // The held context; else one made from the scale object's name by the drawing's
  // "ACDB_ANNOTATIONSCALES" collection and held from then on. Null when the scale does not
  // open; 63 when it opens as another class.
  QvDbObjectContext* contextObject() const override;
  // Stores context's identifier as the scale id (the held context is left alone).
  void setContextObject(QvDbObjectContext* context) override;
  // The scale object's ratio: 20 (out untouched) when the scale id does not open, 63 when it
  // opens as another class.
  QvResultCode getScaleFactor(double& out) const;

  // The scale id (83 when it is null: the class's values are then not read), then the class's.
  QvResultCode dwgInContextFields(QvDbDwgFiler* filer) override;
  void dwgOutContextFields(QvDbDwgFiler* filer) const override;
  // The subclass "AcDbAnnotScaleObjectContextData" with the scale id (340), then the class's
  // groups in the same subclass. A record without the subclass keeps a null id; a subclass not
  // starting with 340 is refused with 69.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

 protected:
  friend struct QvAnnotScaleDxfSteps;
  // The class's own values, after the scale id.
  virtual void readClassDwg(QvDbDwgFiler*) {}
  virtual void writeClassDwg(QvDbDwgFiler*) const {}
  virtual void readClassDxf(QvDbDxfFiler*) {}
  virtual void writeClassDxf(QvDbDxfFiler*) const {}
};
using QvDbAnnotScaleObjectContextDataPtr = QvSmartPtr<QvDbAnnotScaleObjectContextData>;

// The placement of a single-line text (or attribute) at one annotation scale; the points lie in
// the text's plane.
class QvDbTextObjectContextDataImpl : public QvDbAnnotScaleObjectContextDataImpl {
 public:
  std::int16_t horizontalMode = 0;
  double rotation = 0.0;
  QvGePoint2d alignmentPoint;
  QvGePoint2d position;
};

class QvDbTextObjectContextData : public QvDbAnnotScaleObjectContextData {
  QV_RX_DECLARE_MEMBERS(QvDbTextObjectContextData)

  explicit QvDbTextObjectContextData(QvDbTextObjectContextDataImpl* impl) : QvDbAnnotScaleObjectContextData(impl) {}
  static QvRxObject* constructInstance();
  // From its own class the whole record; from a text (or a kind of text) its horizontal mode,
  // rotation, alignment point and position; anything else changes nothing.
  void assignFrom(const QvRxObject* other) override;
  QvDbTextObjectContextDataImpl* textDataImpl() const { return static_cast<QvDbTextObjectContextDataImpl*>(impl()); }

  std::int16_t horizontalMode() const;
  void setHorizontalMode(std::int16_t value);
  double rotation() const;
  void setRotation(double value);
  QvGePoint2d alignmentPoint() const;
  void setAlignmentPoint(const QvGePoint2d& value);
  QvGePoint2d position() const;
  void setPosition(const QvGePoint2d& value);

 protected:
  void readClassDwg(QvDbDwgFiler* filer) override;
  void writeClassDwg(QvDbDwgFiler* filer) const override;
  void readClassDxf(QvDbDxfFiler* filer) override;
  void writeClassDxf(QvDbDxfFiler* filer) const override;
};
using QvDbTextObjectContextDataPtr = QvSmartPtr<QvDbTextObjectContextData>;

// The geometry of a leader at one annotation scale, its fields named as the leader's own
// (qvCopyLeaderGeometry copies between them).
class QvDbLeaderObjectContextDataImpl : public QvDbAnnotScaleObjectContextDataImpl {
 public:
  std::vector<QvGePoint3d> vertices;
  QvGeVector3d offsetFromAnnotation;
  QvGeVector3d blockOffset;
  QvGeVector3d horizontalDirection;
  bool hookLineOnXDir = false;
};

class QvDbLeaderObjectContextData : public QvDbAnnotScaleObjectContextData {
  QV_RX_DECLARE_MEMBERS(QvDbLeaderObjectContextData)

  explicit QvDbLeaderObjectContextData(QvDbLeaderObjectContextDataImpl* impl) : QvDbAnnotScaleObjectContextData(impl) {}
  static QvRxObject* constructInstance();
  // From its own class the whole record; from a leader (exactly) its vertices, the three
  // vectors and the hook line flag; anything else changes nothing.
  void assignFrom(const QvRxObject* other) override;
  QvDbLeaderObjectContextDataImpl* leaderDataImpl() const { return static_cast<QvDbLeaderObjectContextDataImpl*>(impl()); }

  std::vector<QvGePoint3d> pointsArray() const;
  void setVertices(const std::vector<QvGePoint3d>& vertices);
  std::int32_t vertexCount() const;
  // 5 (thrown) for an index outside the vertices.
  QvGePoint3d vertexAt(std::int32_t index) const;
  void setVertexAt(std::int32_t index, const QvGePoint3d& point);
  void appendVertex(const QvGePoint3d& point);
  // 28 (thrown) without a vertex.
  void removeLastVertex();
  QvGeVector3d annotationOffset() const;
  void setAnnotationOffset(const QvGeVector3d& value);
  QvGeVector3d blockOffset() const;
  void setBlockOffset(const QvGeVector3d& value);
  QvGeVector3d horizontalDirection() const;
  void setHorizontalDirection(const QvGeVector3d& value);
  bool hooklineFlag() const;
  void setHooklineFlag(bool value);

 protected:
  void readClassDwg(QvDbDwgFiler* filer) override;
  void writeClassDwg(QvDbDwgFiler* filer) const override;
  void readClassDxf(QvDbDxfFiler* filer) override;
  void writeClassDxf(QvDbDxfFiler* filer) const override;
};
using QvDbLeaderObjectContextDataPtr = QvSmartPtr<QvDbLeaderObjectContextData>;

// The placement of a block reference at one annotation scale.
class QvDbBlkRefObjectContextDataImpl : public QvDbAnnotScaleObjectContextDataImpl {
 public:
  double rotation = 0.0;
  QvGePoint3d position;
  QvGeScale3d scale;
};

class QvDbBlkRefObjectContextData : public QvDbAnnotScaleObjectContextData {
  QV_RX_DECLARE_MEMBERS(QvDbBlkRefObjectContextData)

  explicit QvDbBlkRefObjectContextData(QvDbBlkRefObjectContextDataImpl* impl) : QvDbAnnotScaleObjectContextData(impl) {}
  static QvRxObject* constructInstance();
  // From its own class the whole record; from a block reference (exactly) its position,
  // rotation and scale factors; anything else changes nothing.
  void assignFrom(const QvRxObject* other) override;
  QvDbBlkRefObjectContextDataImpl* blkRefDataImpl() const {
    return static_cast<QvDbBlkRefObjectContextDataImpl*>(impl());
  }

  QvGePoint3d position() const;
  void setPosition(const QvGePoint3d& value);
  double rotation() const;
  void setRotation(double value);
  QvGeScale3d scaleFactors() const;
  void setScaleFactors(const QvGeScale3d& value);

 protected:
  void readClassDwg(QvDbDwgFiler* filer) override;
  void writeClassDwg(QvDbDwgFiler* filer) const override;
  void readClassDxf(QvDbDxfFiler* filer) override;
  void writeClassDxf(QvDbDxfFiler* filer) const override;
};
using QvDbBlkRefObjectContextDataPtr = QvSmartPtr<QvDbBlkRefObjectContextData>;

// The placement of a feature control frame at one annotation scale.
class QvDbFcfObjectContextDataImpl : public QvDbAnnotScaleObjectContextDataImpl {
 public:
  QvGePoint3d location;
  QvGeVector3d direction{0.0, 0.0, 0.0};  // zero until taken from a frame
};

class QvDbFcfObjectContextData : public QvDbAnnotScaleObjectContextData {
  QV_RX_DECLARE_MEMBERS(QvDbFcfObjectContextData)

  explicit QvDbFcfObjectContextData(QvDbFcfObjectContextDataImpl* impl) : QvDbAnnotScaleObjectContextData(impl) {}
  static QvRxObject* constructInstance();
  // From its own class the whole record; from a frame (exactly) its location and direction;
  // anything else changes nothing.
  void assignFrom(const QvRxObject* other) override;
  QvDbFcfObjectContextDataImpl* fcfDataImpl() const { return static_cast<QvDbFcfObjectContextDataImpl*>(impl()); }

  QvGePoint3d location() const;
  void setLocation(const QvGePoint3d& value);
  QvGeVector3d direction() const;
  void setDirection(const QvGeVector3d& value);

 protected:
  void readClassDwg(QvDbDwgFiler* filer) override;
  void writeClassDwg(QvDbDwgFiler* filer) const override;
  void readClassDxf(QvDbDxfFiler* filer) override;
  void writeClassDxf(QvDbDxfFiler* filer) const override;
};
using QvDbFcfObjectContextDataPtr = QvSmartPtr<QvDbFcfObjectContextData>;

// The layout of an MText at one annotation scale: the MText's layout record and its columns.
// Only the location, direction, sizes, attachment and columns are filed; the rest is taken
// from an MText by assignFrom and kept by the object through copies and reads.
class QvDbMTextObjectContextDataImpl : public QvDbAnnotScaleObjectContextDataImpl, public QvMTextRendererData {
 public:
  std::int32_t columnType = 0;  // 0: no columns
  bool columnAutoHeight = false;
  std::int32_t columnCount = 0;  // a 16-bit value
  bool columnFlowReversed = false;
  double columnGutter = 0.0;
  double columnWidth = 0.0;
  QvArray<double> columnHeights;  // filed only when auto height is off
  QvArray<QvDbObjectId> columnEntityIds;
  QvArray<QvString> columnTexts;
};

class QvDbMTextObjectContextData : public QvDbAnnotScaleObjectContextData {
  QV_RX_DECLARE_MEMBERS(QvDbMTextObjectContextData)

  explicit QvDbMTextObjectContextData(QvDbMTextObjectContextDataImpl* impl) : QvDbAnnotScaleObjectContextData(impl) {}
  static QvRxObject* constructInstance();
  QvDbMTextObjectContextDataImpl* mtextDataImpl() const {
    return static_cast<QvDbMTextObjectContextDataImpl*>(impl());
  }

  // Another object of the class: the ordinary copy. An MText (not a class derived from it):
  // its whole layout record and columns. A multiline attribute's data: those of the MText data
  // it carries. Anything else changes nothing.
  void assignFrom(const QvRxObject* other) override;

  std::uint8_t value70() const;  // the attachment
  void setValue70(std::uint8_t attachment);
  void setVector11(const QvGePoint3d& location);
  QvGeVector3d direction() const;
  void setDirection(const QvGeVector3d& value);
  void setValue41(double definedHeight);
  std::int32_t columnType() const;
  std::int32_t columnCount() const;
  bool columnFlowReversed() const;
  // Whether column heights are kept (auto height off).
  bool hasColumnHeights() const;
  // 28 (thrown) for an index outside the heights.
  double columnHeight(std::int32_t index) const;
  // The defined height and reference width times the scale's factor: 0 when the scale id
  // names no object; thrown when it does not open (63 for another class).
  double scaledDefinedHeight() const;
  double scaledReferenceWidth() const;
  // Store the value divided by the factor; nothing when the scale is missing or its factor
  // is zero.
  void setScaledDefinedHeight(double value);
  void setScaledReferenceWidth(double value);

 protected:
  void readClassDwg(QvDbDwgFiler* filer) override;
  void writeClassDwg(QvDbDwgFiler* filer) const override;
  void readClassDxf(QvDbDxfFiler* filer) override;
  void writeClassDxf(QvDbDxfFiler* filer) const override;

 private:
  // The scale's factor, or false when the scale id names no object.
  bool scaleFactorOf(double& factor) const;
};
using QvDbMTextObjectContextDataPtr = QvSmartPtr<QvDbMTextObjectContextData>;

// A possibly multiline attribute's data at one annotation scale: the single-line text values
// and, for the multiline form, an MText data object this one alone owns and files inside its
// own record.
class QvDbMTextAttributeObjectContextDataImpl : public QvDbTextObjectContextDataImpl {
 public:
  QvDbMTextObjectContextDataPtr embeddedObject;
};

class QvDbMTextAttributeObjectContextData : public QvDbTextObjectContextData {
  QV_RX_DECLARE_MEMBERS(QvDbMTextAttributeObjectContextData)

  explicit QvDbMTextAttributeObjectContextData(QvDbMTextAttributeObjectContextDataImpl* impl)
      : QvDbTextObjectContextData(impl) {}
  static QvRxObject* constructInstance();
  QvDbMTextAttributeObjectContextDataImpl* attributeDataImpl() const {
    return static_cast<QvDbMTextAttributeObjectContextDataImpl*>(impl());
  }

  // Another object of the class: the ordinary copy. An attribute or attribute definition in
  // its multiline form: new MText data taken from its MText (a single-line one keeps the
  // embedded data). Anything else changes nothing.
  void assignFrom(const QvRxObject* other) override;

  // The embedded MText data (whatever the open state), or null.
  QvDbMTextObjectContextDataPtr embeddedObject() const;
  void setEmbeddedObject(QvDbMTextObjectContextData* data);

 protected:
  void readClassDwg(QvDbDwgFiler* filer) override;
  void writeClassDwg(QvDbDwgFiler* filer) const override;
  void readClassDxf(QvDbDxfFiler* filer) override;
  void writeClassDxf(QvDbDxfFiler* filer) const override;
};
using QvDbMTextAttributeObjectContextDataPtr = QvSmartPtr<QvDbMTextAttributeObjectContextData>;
