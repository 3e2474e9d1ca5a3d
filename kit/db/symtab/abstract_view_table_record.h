// The base of the named view and viewport records: a block of view parameters (camera, clipping,
// render and lighting settings, the UCS saved with the view), a view width and a flag saying
// the record carries its own UCS. The class itself is abstract: its descriptor creates nothing.
#pragma once

#include <cstdint>

#include "kit/db/core/object/color.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/ge/point2d.h"

class QvGiDrawableTraits;

struct QvAbstractViewData : QvUCSInfo {
  // Bits of viewMode.
  static constexpr std::uint8_t kPerspective = 1;
  static constexpr std::uint8_t kFrontClip = 2;
  static constexpr std::uint8_t kBackClip = 4;
  static constexpr std::uint8_t kUcsFollow = 8;
  static constexpr std::uint8_t kFrontClipAtEye = 16;
  static constexpr std::uint8_t kLastRenderMode = 6;

  QvGePoint2d centre;
  QvGeVector3d direction{0, 0, 1};  // from target to camera
  QvGePoint3d target;
  double height = 1.0;
  double lensLength = 50.0;
  double frontClip = 0.0;
  double backClip = 0.0;
  double twist = 0.0;
  std::uint8_t renderMode = 0;
  QvDbObjectId backgroundId;
  QvDbObjectId visualStyleId;
  bool defaultLightingOn = true;
  std::uint8_t defaultLightingType = 1;
  double brightness = 0.0;
  double contrast = 0.0;
  QvCmColor ambientColor;
  QvDbObjectId sunId;  // owned
  std::int16_t gridMajor = 5;
  std::uint8_t viewMode = kFrontClipAtEye;

  void setViewModeBit(std::uint8_t bit, bool on);
};

// The X and Y axes of orthographic type (1 top ... 6 right) over the base axes; code 5 for
// another type.
void qvOrthoUcsAxes(int type, const QvGeVector3d& baseX, const QvGeVector3d& baseY,
                    QvGeVector3d& xAxis, QvGeVector3d& yAxis);
// The origin and axes of orthographic type relative to the database's UCSBASE (modelSpace) or
// PUCSBASE: that UCS record's, else the header's orthographic origins and the world axes.
// 122 without a database.
void qvOrthoUcsFromBase(QvDbDatabase* database, bool modelSpace, int type, QvGePoint3d& origin,
                        QvGeVector3d& xAxis, QvGeVector3d& yAxis);

class QvDbAbstractViewTableRecordImpl : public QvDbSymbolTableRecordImpl,
                                        public QvAbstractViewData {
 public:
  // Which base UCS an orthographic UCS is relative to: UCSBASE when true, else PUCSBASE.
  virtual bool isModelSpaceView() const { return true; }
  // The record base's step, then the owned sun's.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // The record base's audit, the view data's six checks, the width.
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  bool ucsSaved = false;
  double width = 1.0;
};

template <class Impl>
class QvFieldRows;
// The saved UCS as view and viewport records file it in DWG: origin, axes, elevation, the
// orthographic type (16 bits), the named and the base UCS (hard pointers).
const QvFieldRows<QvDbAbstractViewTableRecordImpl>& qvViewUcsFields();

class QvDbAbstractViewTableRecord : public QvDbSymbolTableRecord {
  QV_RX_DECLARE_MEMBERS(QvDbAbstractViewTableRecord)

  explicit QvDbAbstractViewTableRecord(QvDbAbstractViewTableRecordImpl* impl)
      : QvDbSymbolTableRecord(impl) {}

  // Getters need read access (61), setters write access (62); values are stored unchanged
  // unless said otherwise.
  QvGePoint2d centerPoint() const;
  void setCenterPoint(const QvGePoint2d& value);
  double height() const;
  void setHeight(double value);
  double width() const;
  void setWidth(double value);
  QvGePoint3d target() const;
  void setTarget(const QvGePoint3d& value);
  QvGeVector3d viewDirection() const;
  void setViewDirection(const QvGeVector3d& value);
  double viewTwist() const;
  void setViewTwist(double value);
  double lensLength() const;
  void setLensLength(double value);
  double frontClipDistance() const;
  void setFrontClipDistance(double value);
  double backClipDistance() const;
  void setBackClipDistance(double value);
  bool perspectiveEnabled() const;
  void setPerspectiveEnabled(bool on);
  bool frontClipEnabled() const;
  void setFrontClipEnabled(bool on);
  bool backClipEnabled() const;
  void setBackClipEnabled(bool on);
  bool frontClipAtEye() const;
  void setFrontClipAtEye(bool on);
  std::uint8_t renderMode() const;
  // A mode above 6 is stored as 0.
  void setRenderMode(std::uint8_t mode);
  double elevation() const;
  void setElevation(double value);
  bool isUcsSaved() const;
  void setUcsSaved(bool saved);
  void clearUcsSaved();
  QvDbObjectId ucsName() const;
  void setAmbientLightColor(const QvCmColor& color);

  void getUcs(QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis) const;
  // Normalises both axes (a zero one: code 5); axes not perpendicular give 148 and change
  // nothing. Stores origin and axes, clears named and base UCS and the orthographic type and
  // sets the UCS-saved flag.
  void setUcs(const QvGePoint3d& origin, const QvGeVector3d& xAxis, const QvGeVector3d& yAxis);
  // The orthographic UCS of type relative to the base UCS of the record's database (database
  // when the record is not resident); stores the type and that base.
  void setUcsByOrthoType(int type, QvDbDatabase* database);
  // The UCS of a UCS record (QvError_NotThatKindOfClass for another object), named by its id.
  void setUcsByName(QvDbObjectId ucsId);
  // The stored type; true when it is 1..6 and the base is the database's current base UCS.
  bool isUcsOrthographic(int& type, QvDbDatabase* database) const;

  // After the record base: view height, view width, centre, target, direction, twist, lens,
  // clip distances, the view mode bits 1, 2, 4 and 16; render mode above version 21 (older
  // files give 0); background to sun above 25. Writing 17 to 25 notes the sun as an owned
  // reference instead of writing it.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // Hands the view's visual style, sun, background, lighting, brightness, contrast and the
  // drawing's render environment and settings to viewport traits; answers 0.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  // View records are drawables themselves.
  QvGiDrawable* drawablePart() const override;
  // The record base's copy, then the UCS-saved flag and width of another view record.
  void assignFrom(const QvRxObject* other) override;

  QvDbAbstractViewTableRecordImpl* viewImpl() const {
    return static_cast<QvDbAbstractViewTableRecordImpl*>(recordImpl());
  }
};
