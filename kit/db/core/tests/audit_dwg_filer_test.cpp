// The audit's filer: the bad values an object files are reported once each, its references
// handed on once, and a repair gives the object its own fields back with only the bad values
// replaced.
#include "kit/db/core/filers/audit_dwg_filer.h"

#include <string>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/tests/id_filer_recorder.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/static_rx_object.h"
#include "kit/rx/tests/kit_test_support.h"

namespace audit_dwg_filer_tests {

// An object filing a point, a text, a scale, an owned reference, two pointers and a real after
// the common part.
class MeasuredObject : public LoggedObject {
 public:
  MeasuredObject() : LoggedObject(nullptr, "measured") {}

  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override {
    if (const QvResultCode code = LoggedObject::writeDwgFields(filer); code != eQvOk) return code;
    filer->writePoint3d(corner);
    filer->writeString(label);
    filer->writeScale3d(scale);
    filer->writeHardOwner(owned);
    filer->writeHardPointer(pointed);
    filer->writeSoftPointer(softPointed);
    filer->writeDouble(size);
    return eQvOk;
  }
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override {
    if (const QvResultCode code = LoggedObject::readDwgFields(filer); code != eQvOk) return code;
    corner = filer->readPoint3d();
    label = filer->readString();
    scale = filer->readScale3d();
    owned = filer->readHardOwner();
    pointed = filer->readHardPointer();
    softPointed = filer->readSoftPointer();
    size = filer->readDouble();
    return eQvOk;
  }

  QvGePoint3d corner;
  QvString label = u"kept";
  QvGeScale3d scale;
  QvDbObjectId owned;
  QvDbObjectId pointed;
  QvDbObjectId softPointed;
  double size = 0.0;
};

class LineCount : public QvAuditInfo {
 public:
  void printError(const QvString&, const QvString&, const QvString&, const QvString&) override { ++lines; }
  int lines = 0;
};

using AuditDwgFilerTest = FilingObjectTest;

TEST_F(AuditDwgFilerTest, BadValuesAreReportedOnceAndOnlyThemReplacedOnRepair) {
  const struct {
    const char* name;
    QvGePoint3d corner;
    QvGeScale3d scale;
    double size;
    bool fix;
    int found;
    QvGePoint3d cornerAfter;
    QvGeScale3d scaleAfter;
    double sizeAfter;
  } cases[] = {
      {"clean", {1, 2, 3}, {2, 2, 2}, 5, true, 0, {1, 2, 3}, {2, 2, 2}, 5},
      {"bad, looking", {1e100, 2, 3}, {2, 0, 3}, -1e120, false, 3, {1e100, 2, 3}, {2, 0, 3}, -1e120},
      {"bad, fixing", {1e100, 2, 3}, {2, 0, 3}, -1e120, true, 3, {0, 2, 3}, {2, 2, 3}, 0},
      {"every factor bad", {1, 2, 3}, {0, 1e-11, 1e101}, 5, true, 3, {1, 2, 3}, {1, 1, 1}, 5},
  };
  // Each case on a new filer, and on one restarted after it served a clean object.
  for (const bool restarted : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (restarted ? ", restarted" : ""));
      const QvDbHandle n = QvDbHandle(&c - cases) + (restarted ? 8 : 0);
      auto* made = new MeasuredObject;
      const QvDbObjectPtr held = QvDbObjectPtr::adopt(made);
      made->corner = c.corner;
      made->scale = c.scale;
      made->size = c.size;
      made->owned = addClosed("owned", 0x40 + n);
      made->pointed = addClosed("pointed", 0x50 + n);
      made->softPointed = addClosed("soft pointed", 0x60 + n);
      const QvDbObjectId id = addObject(held, 0x10 + n);
      QvDbObjectPtr object = id.safeOpenObject(kQvDbForRead);

      LineCount info;
      info.setFixErrors(c.fix);
      QvStaticRxObject<IdFilerRecorder> references;
      QvStaticRxObject<QvDbAuditDwgFiler> filer(object.get(), &references, &info);
      std::size_t handedBefore = 0;
      if (restarted) {
        const QvDbObjectPtr clean = QvDbObjectPtr::adopt(new MeasuredObject);
        QvDbObjectPtr first = addObject(clean, 0x30 + n).safeOpenObject(kQvDbForRead);
        ASSERT_EQ(first->writeDwgFields(&filer), eQvOk);
        ASSERT_EQ(filer.found(), 0);
        EXPECT_FALSE(filer.repairObject(*first));
        handedBefore = references.references.size();
        filer.restart(object.get());
      }
      ASSERT_EQ(object->writeDwgFields(&filer), eQvOk);
      EXPECT_EQ(filer.found(), c.found);
      EXPECT_EQ(info.lines, c.found);
      EXPECT_EQ(filer.repairObject(*object), c.fix && c.found != 0);
      EXPECT_EQ(info.lines, c.found) << "a repair reports nothing again";
      EXPECT_EQ(info.errorsFoundCount(), c.found);
      EXPECT_EQ(info.errorsFixedCount(), c.fix ? c.found : 0);
      // Only the owner reference is handed on, and a repair hands on none again.
      ASSERT_EQ(references.references.size(), handedBefore + 1);
      EXPECT_EQ(references.references.back().second, made->owned);

      EXPECT_EQ(made->corner, c.cornerAfter);
      EXPECT_EQ(made->scale.sx, c.scaleAfter.sx);
      EXPECT_EQ(made->scale.sy, c.scaleAfter.sy);
      EXPECT_EQ(made->scale.sz, c.scaleAfter.sz);
      EXPECT_EQ(made->size, c.sizeAfter);
      EXPECT_EQ(made->label, QvString(u"kept"));
      EXPECT_EQ(made->owned.handle(), QvDbHandle(0x40 + n));
      EXPECT_EQ(made->pointed.handle(), QvDbHandle(0x50 + n));
      EXPECT_EQ(made->softPointed.handle(), QvDbHandle(0x60 + n));
    }
  }
}

// Before a repair no value of any kind is kept, yet a text too long for a copy filer fails in
// the audit's as it fails there.
TEST_F(AuditDwgFilerTest, NothingIsKeptBeforeARepairAndALongTextStillFails) {
  QvStaticRxObject<QvDbAuditDwgFiler> filer(nullptr, nullptr, nullptr);
  filer.writeBoolean(true);
  filer.writeString(u"text");
  filer.writeBytes("ab", 2);
  filer.writeInt8(1);
  filer.writeUInt8(2);
  filer.writeInt16(3);
  filer.writeInt32(4);
  filer.writeInt64(5);
  filer.writeHandle(QvDbHandle(6));
  filer.writeDouble(7);
  filer.writePoint2d({1, 2});
  filer.writePoint3d({1, 2, 3});
  filer.writeVector2d({1, 2});
  filer.writeVector3d({1, 2, 3});
  filer.writeScale3d({1, 2, 3});
  filer.writeHardOwner(QvDbObjectId());
  filer.writeSoftPointer(QvDbObjectId());
  EXPECT_EQ(filer.tell(), 0u);
  const QvString tooLong(std::u16string(QvDbDwgCopyFiler::kMaxTextLength + 1, u'x').c_str());
  QvStaticRxObject<QvDbDwgCopyFiler> copy;
  EXPECT_EQ(qvCodeThrownBy([&] { copy.writeString(tooLong); }), int(eQvInvalidInput));
  EXPECT_EQ(qvCodeThrownBy([&] { filer.writeString(tooLong); }), int(eQvInvalidInput));
  // A text held in its narrow form alone is counted in the units its wide form has: plain
  // bytes one each, an escape of seven bytes one.
  const std::string plain(QvDbDwgCopyFiler::kMaxTextLength + 1, 'x');
  EXPECT_EQ(qvCodeThrownBy([&] { filer.writeString(QvString(plain.c_str(), kQvCodePageAnsi1252)); }),
            int(eQvInvalidInput));
  std::string escapes;
  for (int k = 0; k < 5000; ++k) escapes += "\\U+00E9";
  EXPECT_EQ(qvCodeThrownBy([&] { filer.writeString(QvString(escapes.c_str(), kQvCodePageAnsi1252)); }), 0);
  EXPECT_EQ(filer.tell(), 0u);
}

}  // namespace audit_dwg_filer_tests
