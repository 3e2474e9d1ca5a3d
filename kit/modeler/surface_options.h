// The options a lofted, swept (or extruded) and revolved surface was made with. Each holder
// owns its block of option data (never shared between holders; null when it could not be
// allocated) and copies another holder's values into its own block. The sweep options file
// themselves through the DWG and DXF filers; the loft and revolve options are filed field by
// field by their surfaces, which take the groups from these records: each record writes its
// groups in its surface's order and takes any group of its own a surface's reading meets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/result_codes.h"

class QvDbDwgFiler;
class QvDbDxfFiler;

struct QvLoftOptionsData {
  std::int32_t normalOption = 0;
  double startDraftAngle = 1.5707963267948966;
  double endDraftAngle = 1.5707963267948966;
  double startDraftMagnitude = 0.0;
  double endDraftMagnitude = 0.0;
  bool arcLengthParam = false;
  bool noTwist = true;
  bool alignDirection = true;
  bool simpleSurfaces = true;
  bool closedSurface = false;
  bool ruledSurface = false;
  bool virtualGuide = true;
};

struct QvSweepOptionsData {
  double draftAngle = 0.0;
  double startDraftDistance = 0.0;
  double endDraftDistance = 0.0;
  double twistAngle = 0.0;
  double scaleFactor = 1.0;
  double alignAngle = 0.0;
  std::int32_t alignOption = 0;
  std::int32_t option71 = 1;
  // Set on construction and carried by copies only (never filed).
  std::int32_t keptInt = 1;
  double keptValues[3] = {0.0, 0.0, 0.0};
  bool keptFlagA = false;
  bool keptFlagB = true;
  QvGeVector3d twistReference = {0.0, 0.0, 0.0};
  QvGeTransform3d sweepEntityTransform;
  QvGeTransform3d pathEntityTransform;
  bool alignStart = true;
  bool bank = false;
  bool basePointSet = false;
  bool sweepTransformComputed = false;
  bool pathTransformComputed = false;
  bool solid = false;
};

struct QvRevolveOptionsData {
  double draftAngle = 0.0;
  double twistAngle = 0.0;
  bool closeToAxis = false;
};

// One owned block of option data with its copy in place. Reaching the data of a holder whose
// allocation failed raises 9.
template <class Data>
class QvOptionsHolder {
 public:
  QvOptionsHolder() : data_(new (std::nothrow) Data()) {}
  QvOptionsHolder(const QvOptionsHolder& other) : QvOptionsHolder() { *this = other; }
  // Copies the other holder's values into this holder's own block.
  QvOptionsHolder& operator=(const QvOptionsHolder& other) {
    if (this != &other && data_ != nullptr && other.data_ != nullptr) *data_ = *other.data_;
    return *this;
  }
  bool hasData() const { return data_ != nullptr; }
  Data& data();
  const Data& data() const { return const_cast<QvOptionsHolder*>(this)->data(); }

 private:
  std::unique_ptr<Data> data_;
};

// A getter and a setter of one field of the holder's data.
#define QV_OPTION_FIELD(TYPE, NAME, SETTER) \
  TYPE NAME() const { return data().NAME; } \
  void SETTER(TYPE value) { data().NAME = value; }

class QvLoftOptions : public QvOptionsHolder<QvLoftOptionsData> {
 public:
  QvLoftOptions() = default;
  // The values only: each holder keeps its own objects.
  QvLoftOptions(const QvLoftOptions& other) : QvOptionsHolder(other) {}
  QvLoftOptions& operator=(const QvLoftOptions& other) {
    QvOptionsHolder::operator=(other);
    return *this;
  }

  QV_OPTION_FIELD(std::int32_t, normalOption, setNormalOption)
  QV_OPTION_FIELD(double, startDraftAngle, setStartDraftAngle)
  QV_OPTION_FIELD(double, endDraftAngle, setEndDraftAngle)
  QV_OPTION_FIELD(double, startDraftMagnitude, setStartDraftMagnitude)
  QV_OPTION_FIELD(double, endDraftMagnitude, setEndDraftMagnitude)
  QV_OPTION_FIELD(bool, arcLengthParam, setArcLengthParam)
  QV_OPTION_FIELD(bool, noTwist, setNoTwist)
  QV_OPTION_FIELD(bool, alignDirection, setAlignDirection)
  QV_OPTION_FIELD(bool, simpleSurfaces, setSimpleSurfaces)
  QV_OPTION_FIELD(bool, closedSurface, setClosedSurface)
  QV_OPTION_FIELD(bool, ruledSurface, setRuledSurface)
  QV_OPTION_FIELD(bool, virtualGuide, setVirtualGuide)

  QvArray<QvRxObjectPtr>& objects() { return objects_; }

  // The DXF groups in the lofted surface's order (70, 41 to 44, 290 to 294, 296, 297); the
  // surface's own flag, when given, is written where it stands, after the closed flag.
  QvResultCode writeDxf(QvDbDxfFiler* filer, const std::function<void(QvDbDxfFiler*)>& ownFlag = {}) const;
  // The group of code stored when it is one of the record's: true; false, nothing read, else.
  bool readDxfGroup(QvDbDxfFiler* filer, int code);

 private:
  QvArray<QvRxObjectPtr> objects_;
};

class QvSweepOptions : public QvOptionsHolder<QvSweepOptionsData> {
 public:
  // The DWG items: the six reals, solid, the two 16-bit options, three flags, the twist
  // reference, two flags and the two matrices row by row.
  QvResultCode readDwg(QvDbDwgFiler* filer);
  QvResultCode writeDwg(QvDbDwgFiler* filer) const;
  // The DXF groups up to the end of the object's data; groups of other codes are passed over.
  QvResultCode readDxf(QvDbDxfFiler* filer);
  QvResultCode writeDxf(QvDbDxfFiler* filer) const;
  // The group of code stored when it is one of the record's (a matrix's first group reads its
  // run): true; false, nothing read, else.
  bool readDxfGroup(QvDbDxfFiler* filer, int code);
};

class QvRevolveOptions : public QvOptionsHolder<QvRevolveOptionsData> {
 public:
  QV_OPTION_FIELD(double, draftAngle, setDraftAngle)
  QV_OPTION_FIELD(double, twistAngle, setTwistAngle)
  QV_OPTION_FIELD(bool, closeToAxis, setCloseToAxis)

  // The DXF groups in the revolved surface's order: 43 draft angle, 46 twist angle, 291 close
  // to axis.
  QvResultCode writeDxf(QvDbDxfFiler* filer) const;
  // As the loft options'.
  bool readDxfGroup(QvDbDxfFiler* filer, int code);
};

#undef QV_OPTION_FIELD
