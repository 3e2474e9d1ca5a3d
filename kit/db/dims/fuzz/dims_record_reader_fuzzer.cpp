// Reads arbitrary bytes as the DWG data of a dimension of any kind, an arc-length dimension, a
// leader, a tolerance frame, break data or a dimension association. Byte 0 picks the class (low four bits), the version
// (bits 4-6: 21 to 29) and the filer kind (bit 7: file, else copy); the rest is a copy filer's
// bytes in which every reference is an 8-byte handle. Only an error may stop the read (never a
// crash, a hang or an unbounded allocation); what was read must survive writing and reading
// again: the copy writes the same bytes.
//
// With DIMS_RECORD_SEEDS_OUT set to a folder, the program writes its seeds there (one record of
// every class at every version, from objects with values away from their defaults) and ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kit/db/dims/arc_dimension.h"
#include "kit/db/dims/break_data.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/module/fuzz/record_round_trip.h"
#include "kit/db/objects/dim_assoc.h"
#include "kit/rx/error.h"
#include "kit/rx/stream_buf.h"

namespace {

template <class T>
QvDbObjectPtr made() {
  const QvSmartPtr<T> object = T::newInstance();
  return QvDbObjectPtr(object.get());
}

constexpr int kClassCount = 13;

// A new object of the class picked, in database, with values away from its defaults.
QvDbObjectPtr newObject(int pick, QvDbDatabase& database) {
  QvDbObjectPtr object;
  switch (pick % kClassCount) {
    case 0: object = made<QvDbRotatedDimension>(); break;
    case 1: object = made<QvDbAlignedDimension>(); break;
    case 2: object = made<QvDb2LineAngularDimension>(); break;
    case 3: object = made<QvDbDiametricDimension>(); break;
    case 4: object = made<QvDbRadialDimension>(); break;
    case 5: object = made<QvDb3PointAngularDimension>(); break;
    case 6: object = made<QvDbOrdinateDimension>(); break;
    case 7: object = made<QvDbRadialDimensionLarge>(); break;
    case 8: object = made<QvDbArcDimension>(); break;
    case 9: object = made<QvDbLeader>(); break;
    case 10: object = made<QvDbFcf>(); break;
    case 11: object = made<QvDbBreakData>(); break;
    default: object = made<QvDbDimAssoc>(); break;
  }
  database.addObject(object.get());
  return object;
}

void fillForSeed(QvDbObject& object) {
  if (auto dimension = QvSmartPtr<QvDbDimension>::cast(&object); !dimension.isNull()) {
    QvDbDimensionImpl& impl = *dimension->dimensionImpl();
    impl.definitionPoint = {1.0, 2.0, 0.0};
    for (int i = 0; i < 4; ++i) impl.ownPoints[i] = {3.0 + i, 4.0, 0.0};
    impl.userText = QvString(u"<> mm");
    impl.flipArrow1 = true;
  }
  if (auto arc = QvSmartPtr<QvDbArcDimension>::cast(&object); !arc.isNull()) {
    arc->arcImpl()->hasLeader = true;
    arc->arcImpl()->endParameter = 1.5;
  }
  if (auto leader = QvSmartPtr<QvDbLeader>::cast(&object); !leader.isNull()) {
    leader->addVertex({0.0, 0.0, 0.0});
    leader->addVertex({2.0, 2.0, 0.0});
    leader->addVertex({4.0, 2.0, 0.0});
  }
  if (auto frame = QvSmartPtr<QvDbFcf>::cast(&object); !frame.isNull()) frame->setText(u"{\\Fgdt;j}%%v0.1");
  if (auto data = QvSmartPtr<QvDbBreakData>::cast(&object); !data.isNull()) {
    QvDbBreakPointRefPtr ref = QvDbBreakPointRef::newInstance();
    ref->refImpl()->refCode = 2;
    data->breakImpl()->breakPointRefs.push_back(ref);
  }
  // An intersection snap chained to an endpoint snap in slot 1, with a handle path.
  if (auto association = QvSmartPtr<QvDbDimAssoc>::cast(&object); !association.isNull()) {
    QvDbOsnapPointRefPtr ref = QvDbOsnapPointRef::newInstance();
    ref->osnapType = 6;
    ref->mainPath.objectIds.append(object.objectId());
    ref->mainPath.handles.append(0x2A);
    ref->intersectionPath.objectIds.append(object.objectId());
    ref->point = {1.0, 2.0, 3.0};
    ref->lastPointRef = QvDbOsnapPointRef::newInstance();
    ref->lastPointRef->mainPath.objectIds.append(object.objectId());
    association->setPointRef(1, ref);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzStartDwgModule();
  if (const char* folder = std::getenv("DIMS_RECORD_SEEDS_OUT")) {
    fuzzWriteRecordSeeds(folder, kClassCount, newObject, fillForSeed);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzRecordInput(data, size, newObject, [](const QvDbObject&, int) {});
  return 0;
}
