/*
 * Pins down the byte layout of the DWG helpers, the rules by which a filer hands references to its
 * controller, and the behaviour a DXF filer inherits. The DWG cases write into a copy filer that
 * claims a given version, rewind it and read the same bytes back, so each fixes both the length
 * written and the length consumed. The DXF cases either record the items put out or call the
 * interface's own bodies. The reference test carries stubs and their visited flags from one step
 * to the next, so the order of its calls is part of what it checks.
 */
#include <gtest/gtest.h>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/rx/file_version.h"
#include "kit/rx/tests/kit_test_support.h"

namespace filer_tests {

// The bytes a helper writes at a version, and what its reader makes of them.
template <class Write>
std::uint64_t bytesWritten(VersionedCopyFiler& filer, Write write) {
  // The length is taken before the rewind, and the filer is left at its start so that the caller
  // can read back at once. Pass a fresh filer: earlier content would count towards the length.
  write(&filer);
  const std::uint64_t length = filer.length();
  filer.seek(0, kQvSeekFromStart);
  return length;
}

// Each named version code is the code its file's version text reads as, and the codes rise with
// the format's age, so a comparison of names says which file is older.
TEST(FileVersionNames, EachNameIsTheCodeOfItsVersionText) {
  const struct {
    int code;
    const char* text;
  } names[] = {
      {kQvDwgVersionR2_2, "AC1001"}, {kQvDwgVersionR2_5, "AC1002"}, {kQvDwgVersionR2_6, "AC1003"},
      {kQvDwgVersionR9, "AC1004"}, {kQvDwgVersionR10Early, "AC1005"}, {kQvDwgVersionR10, "AC1006"},
      {kQvDwgVersionR11Early, "AC1007"}, {kQvDwgVersionR11Late, "AC1008"}, {kQvDwgVersionR12, "AC1009"},
      {kQvDwgVersionR13Early, "AC1010"}, {kQvDwgVersionR13Late, "AC1011"}, {kQvDwgVersionR13, "AC1012"},
      {kQvDwgVersionR13c3, "AC1013"}, {kQvDwgVersionR14, "AC1014"}, {kQvDwgVersionCompact, "AC1500"},
      {kQvDwgVersionR2000, "AC1015"}, {kQvDwgVersionR2004, "AC1018"}, {kQvDwgVersionR2007Early, "AC701a"},
      {kQvDwgVersionR2007, "AC1021"}, {kQvDwgVersionR2010, "AC1024"},
  };
  // Starting from 0 requires the first code to be positive, and each later one must exceed the one
  // before it, so the order of the table is itself under test. That is why AC1500 stands between
  // AC1014 and AC1015, and AC701a between AC1018 and AC1021.
  int previous = 0;
  for (const auto& name : names) {
    EXPECT_EQ(qvDbFileVersionFromName(name.text), name.code) << name.text;
    EXPECT_GT(name.code, previous) << name.text;
    previous = name.code;
  }
  // The early 2004 code is written with the 2004 text; the early 2010 code has none.
  EXPECT_STREQ(qvDbFileVersionName(kQvDwgVersionR2004Early), "AC1018");
  // An early code comes directly after the code of the release before it, so a check for anything
  // above kQvDwgVersionR2000 already takes in early 2004 files.
  EXPECT_EQ(kQvDwgVersionR2004Early, kQvDwgVersionR2000 + 1);
  EXPECT_STREQ(qvDbFileVersionName(kQvDwgVersionR2010Early), "");
  EXPECT_EQ(kQvDwgVersionR2010Early, kQvDwgVersionR2007 + 1);
  EXPECT_EQ(kQvDwgVersionNewest, kQvDwgVersionR2010);
}

// From version 22 a thickness close enough to zero costs one flag byte, and any other costs the
// flag plus an eight-byte real: 2.5 at version 23 takes 9 bytes. Version 21 stores the bare real,
// so 1e-11 survives there in 8 bytes but comes back as exactly 0 at version 23. A value of -1e-10
// still counts as zero.
TEST(DwgFilerHelpers, ThicknessIsOneFlagForZeroFromVersion22) {
  struct Case {
    int version;
    double thickness;
    std::uint64_t bytes;
    double readBack;
  } cases[] = {
      {23, 1e-11, 1, 0.0},  {23, -1e-10, 1, 0.0}, {23, 2.5, 9, 2.5},
      {22, 0.0, 1, 0.0},    {21, 1e-11, 8, 1e-11}, {21, 0.0, 8, 0.0},
  };
  for (const Case& c : cases) {
    VersionedCopyFiler filer(c.version);
    EXPECT_EQ(bytesWritten(filer, [&](QvDbDwgFiler* f) { qvDwgWriteThickness(f, c.thickness); }),
              c.bytes)
        << c.version << " " << c.thickness;
    EXPECT_EQ(qvDwgReadThickness(&filer), c.readBack);
    // The reader must stop exactly where the writer did, or every field after this one in a record
    // would be read from the wrong place.
    EXPECT_EQ(filer.tell(), c.bytes);
  }
}

// A vector with zero x and y becomes a unit vector along z that keeps the sign of its z, and a
// zero z counts as downward, so {0, 0, 0} turns into {0, 0, -1}. A vector that leans off the axis
// is kept as it is, even when its length is not 1.
TEST(DwgFilerHelpers, NormalsAlongZAreMadeUnitAndExtrusionZIsOneFlag) {
  struct NormalCase {
    QvGeVector3d in, out;
  } normals[] = {
      {{0, 0, 0}, {0, 0, -1}},
      {{0, 0, 0.5}, {0, 0, 1}},
      {{0, 0, -7}, {0, 0, -1}},
      {{0.1, 0, 0.5}, {0.1, 0, 0.5}},
  };
  for (const NormalCase& c : normals) {
    // The two directions are tested apart. A raw write followed by the helper's read shows that
    // the reader corrects a stored normal, and the helper's write followed by a raw read shows
    // that the writer corrects it before storing.
    VersionedCopyFiler raw(23);
    raw.writeVector3d(c.in);
    raw.seek(0, kQvSeekFromStart);
    const QvGeVector3d read = qvDwgReadNormal(&raw);
    VersionedCopyFiler written(23);
    qvDwgWriteNormal(&written, c.in);
    written.seek(0, kQvSeekFromStart);
    const QvGeVector3d stored = written.readVector3d();
    for (const QvGeVector3d& v : {read, stored}) {
      EXPECT_EQ(v.x, c.out.x);
      EXPECT_EQ(v.y, c.out.y);
      EXPECT_EQ(v.z, c.out.z);
    }
  }

  // At version 23 only an exact {0, 0, 1} shrinks to one byte; 1 + 1e-12 is written as the flag
  // and three reals, 25 bytes, yet reads back as 1 because it lies along z. Version 21 has no flag
  // and takes 24 bytes for the three reals.
  struct ExtrusionCase {
    int version;
    QvGeVector3d extrusion;
    std::uint64_t bytes;
    double z;
  } extrusions[] = {
      {23, {0, 0, 1}, 1, 1},   {23, {0, 0, -1}, 25, -1}, {23, {0, 0, 1 + 1e-12}, 25, 1},
      {21, {0, 0, 1}, 24, 1},  {21, {0, 0, 0}, 24, -1},
  };
  for (const ExtrusionCase& c : extrusions) {
    VersionedCopyFiler filer(c.version);
    EXPECT_EQ(bytesWritten(filer, [&](QvDbDwgFiler* f) { qvDwgWriteExtrusion(f, c.extrusion); }),
              c.bytes);
    EXPECT_EQ(qvDwgReadExtrusion(&filer).z, c.z);
    EXPECT_EQ(filer.tell(), c.bytes);
  }
}

TEST(DwgFiler, RawInt32IsFourBytesLeastSignificantFirst) {
  CopyFiler filer;
  // Reading is checked against bytes laid down by hand, and writing against bytes fetched raw, so
  // a reader and a writer that shared the same wrong byte order could not pass by cancelling out.
  const std::uint8_t bytes[4] = {0x01, 0x02, 0x03, 0x04};
  filer.writeBytes(bytes, 4);
  filer.writeRawInt32(std::int32_t(0xA1B2C3D4));
  filer.seek(0, kQvSeekFromStart);
  EXPECT_EQ(filer.readRawInt32(), 0x04030201);
  std::uint8_t back[4];
  filer.readBytes(back, 4);
  EXPECT_EQ(back[0], 0xD4);
  EXPECT_EQ(back[3], 0xA1);
}

// A filer answers itself as a DWG filer exactly when a cast to the DWG filer succeeds.
TEST(DwgFiler, OnlyDwgFilersAnswerAsDwgFilers) {
  CopyFiler copy;
  VersionedCopyFiler versioned(kQvDwgVersionR2000);
  RecordingDxfFiler dxf;
  const QvDbFiler* filers[] = {&copy, &versioned, &dxf};
  for (const QvDbFiler* filer : filers) EXPECT_EQ(filer->dwgFiler(), dynamic_cast<const QvDbDwgFiler*>(filer));
  // The loop would also pass if both sides were null for every filer, so these two lines fix one
  // expected answer of each kind.
  EXPECT_EQ(dxf.dwgFiler(), nullptr);
  EXPECT_EQ(copy.dwgFiler(), &copy);
}

// An empty object to fill stub slots. One instance fills several of them, which shows that repeats
// are told apart by stub and not by object.
struct Thing : QvRxObject {};

// A reference is listed only if it is an owning one, hard or soft, and its stub holds an object,
// is not erased and has not been visited. Listing it sets the visited flag on the stub.
TEST(DwgFiler, NoteReferenceListsEachOwnedLiveObjectOnce) {
  QvStaticRxObject<Thing> thing;
  QvDbStubExtFactory factory;
  QvDbStub* owned = factory.createStub(nullptr, 1);
  QvDbStub* other = factory.createStub(nullptr, 2);
  QvDbStub* erased = factory.createStub(nullptr, 3);
  QvDbStub* empty = factory.createStub(nullptr, 4);
  // The stub named empty keeps no object, while erased has one and also carries the flag, so each
  // of the two is turned away for a single reason.
  for (QvDbStub* stub : {owned, other, erased}) stub->setObjectSlot(&thing);
  erased->setFlags(kQvStubErased);

  VersionedCopyFiler filer(23);
  filer.noteReference(QvDbObjectId(owned), kQvHardOwnerRef);  // no controller: nothing
  EXPECT_FALSE(owned->hasFlags(kQvStubVisited));

  struct WithController : VersionedCopyFilerBase {
    using VersionedCopyFilerBase::VersionedCopyFilerBase;
    // Set from outside, so the same filer can be pointed at a second controller later in the test.
    QvDbFilerController* owner = nullptr;
    QvDbFilerController* controller() const override { return owner; }
  };
  QvStaticRxObject<WithController> noting(23);
  TestController controller;
  noting.owner = &controller;
  // The pointer references come first because they must leave the stub unvisited, or the owner
  // reference after them would be lost. The soft owner reference then finds the stub already
  // listed, and the entry keeps the hard kind that was noted first.
  noting.noteReference(QvDbObjectId(owned), kQvHardPointerRef);
  noting.noteReference(QvDbObjectId(owned), kQvSoftPointerRef);
  noting.noteReference(QvDbObjectId(owned), kQvHardOwnerRef);
  noting.noteReference(QvDbObjectId(owned), kQvSoftOwnerRef);
  noting.noteReference(QvDbObjectId(other), kQvSoftOwnerRef);
  noting.noteReference(QvDbObjectId(erased), kQvHardOwnerRef);
  noting.noteReference(QvDbObjectId(empty), kQvHardOwnerRef);
  noting.noteReference(QvDbObjectId(), kQvHardOwnerRef);
  const auto& noted = controller.typedIds();
  // This has to stop the test on failure, since the lines below index both elements.
  ASSERT_EQ(noted.size(), 2u);
  EXPECT_EQ(noted[0].id.stub(), owned);
  EXPECT_EQ(noted[0].referenceType, kQvHardOwnerRef);
  EXPECT_EQ(noted[1].id.stub(), other);
  EXPECT_TRUE(owned->hasFlags(kQvStubVisited));

  // A controller that gathers no references (a writer of every object) gets none, and the
  // object is left unmarked for a later walk.
  struct GatheringNone : TestControllerBase {
    bool gathersNotedReferences() const override { return false; }
  };
  QvStaticRxObject<GatheringNone> writer;
  QvDbStub* unnoted = factory.createStub(nullptr, 5);
  unnoted->setObjectSlot(&thing);
  noting.owner = &writer;
  noting.noteReference(QvDbObjectId(unnoted), kQvHardOwnerRef);
  EXPECT_TRUE(writer.typedIds().empty());
  EXPECT_FALSE(unnoted->hasFlags(kQvStubVisited));
  for (QvDbStub* stub : {owned, other, erased, empty, unnoted}) {
    // The slot is emptied before the stub is freed, so no stub goes back to the factory still
    // pointing at the object on the stack.
    stub->setObjectSlot(nullptr);
    factory.freeStub(stub);
  }
}

TEST(DxfFiler, OptionalWritersSkipDefaultsUnlessAskedToWriteThem) {
  for (bool writesDefaults : {false, true}) {
    RecordingDxfFiler filer;
    filer.writesDefaults = writesDefaults;
    // The address 16 only serves to make an identifier that is not null. Nothing lives there, so
    // the pointer may be stored or compared but never followed.
    const QvDbStub* stub = reinterpret_cast<QvDbStub*>(std::uintptr_t(16));
    // Each pair: a call at its default (skipped), then one off it (written).
    filer.writeBoolOpt(290, true, true);
    filer.writeBoolOpt(290, false, true);
    filer.writeInt8Opt(280, 0x105, 5);  // only the low byte counts
    filer.writeInt8Opt(280, 6, 5);
    // 0x1FF narrows to 255, which equals the default, so the call is skipped; 0x20000 below
    // narrows to 0 in the same way.
    filer.writeUInt8Opt(281, 0x1FF, 0xFF);
    filer.writeUInt8Opt(281, 1, 0xFF);
    filer.writeInt16Opt(70, 0x10001, 1);  // only the low 16 bits count
    filer.writeInt16Opt(70, 2, 1);
    filer.writeUInt16Opt(71, 0x20000, 0);
    filer.writeUInt16Opt(71, 3, 0);
    filer.writeInt32Opt(90, 7, 7);
    filer.writeInt32Opt(90, 8, 7);
    filer.writeStringOpt(1, u"");
    filer.writeStringOpt(1, u"text");
    filer.writeObjectIdOpt(330, QvDbObjectId());
    filer.writeObjectIdOpt(330, QvDbObjectId(const_cast<QvDbStub*>(stub)));
    filer.writeDoubleOpt(40, 0.0, 0.0);
    filer.writeDoubleOpt(40, 1e-300, 0.0);  // reals compare exactly
    filer.writeAngleOpt(50, 1.0, 1.0);
    filer.writeAngleOpt(50, 2.0, 1.0);
    filer.writePoint2dOpt(10, {1e-11, 0}, {0, 0});
    filer.writePoint2dOpt(10, {1e-9, 0}, {0, 0});
    filer.writePoint3dOpt(10, {1, 2, 3 + 1e-11}, {1, 2, 3});  // points within 1e-10
    filer.writePoint3dOpt(10, {1, 2, 3 + 1e-9}, {1, 2, 3});
    filer.writeVector3dOpt(210, {0, 0, 1 + 1e-11}, {0, 0, 1});
    filer.writeVector3dOpt(210, {0, 0, -1}, {0, 0, 1});
    const std::size_t pairs = 13;
    ASSERT_EQ(filer.items.size(), writesDefaults ? 2 * pairs : pairs);
    // With defaults skipped, only the second call of each pair is recorded, so an item's index is
    // the number of its pair: 3 is the 16-bit value, 6 the text and 8 the real. With defaults
    // written the indices double up, and these checks would not fit.
    if (!writesDefaults) {
      EXPECT_EQ(filer.items[0].integer, 0);      // the bool off its default
      EXPECT_EQ(filer.items[1].integer, 6);
      EXPECT_EQ(filer.items[3].integer, 2);
      EXPECT_EQ(qvText(filer.items[6].text), u"text");
      EXPECT_EQ(filer.items[8].real, 1e-300);
    }
  }
}

TEST(DxfFiler, TheInterfaceBodiesRefuseWhatAFilerDoesNotOverride) {
  struct Bare : RecordingDxfFilerBase {
    // These overrides lead back to the interface's own bodies, so the calls below meet what a
    // filer gets when it supplies none itself.
    int nextGroupCode() override { return QvDbDxfFiler::nextGroupCode(); }
    void pushBackItem() override { QvDbDxfFiler::pushBackItem(); }
    bool atSubclassDataEnd() override { return QvDbDxfFiler::atSubclassDataEnd(); }
    bool atObjectEnd() override { return QvDbDxfFiler::atObjectEnd(); }
    bool atExtendedData() override { return QvDbDxfFiler::atExtendedData(); }
    QvDbFilerController* controller() const override { return QvDbDxfFiler::controller(); }
  };
  QvStaticRxObject<Bare> filer;
  const std::function<void()> refused[] = {
      [&] { filer.seek(0, 0); },         [&] { filer.tell(); },
      [&] { filer.precision(); },        [&] { filer.setPrecision(6); },
      [&] { filer.atSubclassDataEnd(); }, [&] { filer.atObjectEnd(); },
      [&] { filer.atExtendedData(); },   [&] { filer.atSubclassMarker(u"AcDbEntity"); },
      [&] { filer.nextGroupCode(); },    [&] { filer.pushBackItem(); },
      [&] { filer.readResBuf(); },       [&] { filer.status(); },
  };
  for (const auto& call : refused) EXPECT_EQ(qvCodeThrownBy(call), eQvNotApplicable);
  EXPECT_FALSE(filer.writesDefaultValues());
  int maintenance = 0;
  // The qualified call goes past any override to the base answer. The maintenance number comes
  // back through the pointer and starts at 0, so a body that left it unset would be noticed.
  EXPECT_EQ(filer.QvDbFiler::dwgVersion(&maintenance), 29);
  EXPECT_EQ(maintenance, 6);
  EXPECT_EQ(filer.database(), nullptr);
}

}  // namespace filer_tests
