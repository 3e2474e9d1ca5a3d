/*
 * Files, builds and moves the four surfaces that remember how their body was made. A row table for
 * each kind ties its members to DXF groups and DWG places; the filings further down join each
 * table to a DXF marker, and the field methods run from those. build copies the profiles, reads
 * the body from the stream and stores the parameters last. applyTransform moves the body first and
 * then brings the kept parameters after it. The extruded and swept kinds also carry a marker in
 * their extended data when saved to older versions.
 */
#include "kit/modeler/surface_kinds.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/modeler/matrix_items.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

// Each pair of macros registers one kind and supplies the function that makes an instance with its
// Impl. The AcDb name quoted here is spelled again as the DXF marker in the filings further down,
// so a change to one has to be made in both.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbLoftedSurface, "AcDbLoftedSurface", QvDbSurface, QvDbLoftedSurface::constructInstance,
                           kQvDwgVersionR2007Early, 0, 4093, u"LOFTEDSURFACE", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLoftedSurface, QvDbLoftedSurfaceImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbExtrudedSurface, "AcDbExtrudedSurface", QvDbSurface,
                           QvDbExtrudedSurface::constructInstance, kQvDwgVersionR2007Early, 0, 4093, u"EXTRUDEDSURFACE",
                           u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbExtrudedSurface, QvDbExtrudedSurfaceImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbRevolvedSurface, "AcDbRevolvedSurface", QvDbSurface,
                           QvDbRevolvedSurface::constructInstance, kQvDwgVersionR2007Early, 0, 4093, u"REVOLVEDSURFACE",
                           u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRevolvedSurface, QvDbRevolvedSurfaceImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbSweptSurface, "AcDbSweptSurface", QvDbSurface, QvDbSweptSurface::constructInstance,
                           kQvDwgVersionR2007Early, 0, 4093, u"SWEPTSURFACE", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSweptSurface, QvDbSweptSurfaceImpl)

namespace {

// An extruded or swept surface written to a file up to 2004 carries this application's
// extended data (one 1070 of 0) instead of the entity's round-trip items; reading such a
// file takes it off again.
constexpr const char16_t* kSavedByApp = u"AcDbSavedByObjectVersion";
constexpr std::uint32_t kSavedByXDataLimit = 16383;

// With the value, the chain is the application name followed by a 1070 group of 0, and setting it
// attaches the marker. Without it the chain is the name alone, which in extended data means that
// this application's entry is to be removed.
QvResBufPtr savedByChain(bool withValue) {
  QvResBufPtr chain = QvResBuf::create(kQvXDataAppName);
  chain->setString(QvString(kSavedByApp));
  // The temporary pointer to the second node ends with this statement; from then on the node is
  // held through the chain alone.
  if (withValue) chain->setNext(qvNewResBufInt16(kQvXDataInt16, 0).get());
  return chain;
}

// savedByMarked remembers from one save to the next that the marker on the object was put there by
// this function. Saving to R2004 attaches it and sets the flag; saving the same object to a later
// version afterwards strips it, clears the flag and returns at the version test.
void markSavedBy(QvDbSurfaceImpl& impl, QvDbObject* object, int fileKind, int version) {
  // The qualified name runs the base object's preparation directly and passes over the surface's
  // own.
  impl.QvDbObjectImpl::prepareForSave(object, fileKind, version);
  // The marker an earlier save put on goes first: it belongs to that file only.
  if (impl.savedByMarked && impl.hasXData(QvString(kSavedByApp)))
    impl.setXDataFromResBuf(savedByChain(false).get(), false, kSavedByXDataLimit);
  // Cleared before the version test, so that the early return cannot leave the flag claiming a
  // marker that has just been removed.
  impl.savedByMarked = false;
  // Both ends of the range count: R13Early and R2004 get the marker, anything older or newer
  // leaves here without one.
  if (version < kQvDwgVersionR13Early || version > kQvDwgVersionR2004) return;
  // Extended data belongs to a registered application, so the name goes into the database before
  // the data that uses it. An object outside a database has nowhere to register it and gets the
  // marker all the same.
  if (impl.database() != nullptr) impl.database()->registerApplication(QvString(kSavedByApp));
  impl.setXDataFromResBuf(savedByChain(true).get(), false, kSavedByXDataLimit);
  impl.savedByMarked = true;
}

void dropSavedBy(QvDbSurfaceImpl& impl, QvDbObject* object, int context, int version) {
  impl.QvDbObjectImpl::convertForVersion(object, context, version);
  // While the object is being saved the marker has just been put on and must still reach the file,
  // hence the first test. markSavedBy gives none to versions after R2004, so there is nothing to
  // look for in those.
  if (impl.isBeingSaved() || version > kQvDwgVersionR2004) return;
  // Surfaces from older files that lack the marker keep their extended data untouched.
  if (!impl.hasXData(QvString(kSavedByApp))) return;
  impl.setXDataFromResBuf(savedByChain(false).get(), false, kSavedByXDataLimit);
}

}  // namespace

// Only the extruded and swept Impl classes override this pair of methods; lofted and revolved
// surfaces keep what they inherit and get no marker from here.
void QvDbExtrudedSurfaceImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  markSavedBy(*this, object, fileKind, version);
}
void QvDbExtrudedSurfaceImpl::convertForVersion(QvDbObject* object, int context, int version) {
  dropSavedBy(*this, object, context, version);
}
void QvDbSweptSurfaceImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  markSavedBy(*this, object, fileKind, version);
}
void QvDbSweptSurfaceImpl::convertForVersion(QvDbObject* object, int context, int version) {
  dropSavedBy(*this, object, context, version);
}

namespace {

// ---- Hand items shared by the kinds (the matrices: kit/modeler/matrix_items.h)

// One profile under the row's group (a refused DXF profile raises its code).
template <class Impl, QvSurfaceProfile Impl::*Profile>
void writeProfileDwg(Impl& impl, QvDbDwgFiler* filer) {
  (impl.*Profile).writeDwg(filer);
}
// The member pointer is a template argument and not a parameter, so that each instance is a plain
// function whose address a table row can hold.
template <class Impl, QvSurfaceProfile Impl::*Profile>
void readProfileDwg(QvFieldContext<Impl>& context, QvDbDwgFiler* filer) {
  (context.impl.*Profile).readDwg(filer);
}
template <class Impl, QvSurfaceProfile Impl::*Profile>
void writeProfileDxf(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group) {
  (context.impl.*Profile).writeDxf(filer, group);
}
// A row handler can answer only whether it took the group, so a refusal cannot be returned through
// it. Raising the profile's own code carries it past the table to whoever runs the filing.
void readProfileInto(QvSurfaceProfile& profile, QvDbDxfFiler* filer) {
  if (const QvResultCode code = profile.readDxf(filer); code != eQvOk) qvRaise(code);
}
// False tells the table that the group is not this row's, and nothing has been read from the filer
// by then. True comes only after the profile has read its block.
template <class Impl, QvSurfaceProfile Impl::*Profile>
bool readProfileDxf(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  readProfileInto(context.impl.*Profile, filer);
  return true;
}

// The sweep options: their own items; in DXF each of their groups wherever it stands, so that
// a record leaving some out (a writer may give only the options it set) keeps the others.
template <class Impl>
void writeSweepDwg(Impl& impl, QvDbDwgFiler* filer) {
  impl.settings.writeDwg(filer);
}
template <class Impl>
void readSweepDwg(QvFieldContext<Impl>& context, QvDbDwgFiler* filer) {
  context.impl.settings.readDwg(filer);
}
// The group number stays unnamed in both DXF handlers because the options have many groups of
// their own. The 42 in the row is not compared with anything here: a 70 or a 295 is taken by this
// row just as a 42 is.
template <class Impl>
void writeSweepDxf(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int) {
  context.impl.settings.writeDxf(filer);
}
// The answer comes from the options' own table. As the sweep row stands beside the kind's rows,
// their codes must not meet: extruded uses 90, 10 and 40, swept uses 90, 91, 40 and 41, and the
// options use none of these.
template <class Impl>
bool readSweepDxf(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int, int code) {
  return context.impl.settings.readDxfGroup(filer, code);
}

// QvFieldRowImpl stands for the Impl of the table being listed, so the row macros work only inside
// such a table. WHOLE makes the DXF reader refuse a matrix of fewer than 16 groups; the lofted and
// revolved tables ask for that, the extruded and swept ones do not.
#define QV_MATRIX_ROW(NAME, GROUP, PLACE, WHOLE)                                                      \
  {.member = #NAME, .dxf = GROUP, .dwg = kQvDwgPlain, .dwgPlace = PLACE,                              \
   .hand = {.writeDwg = qvWriteMatrixDwg<QvFieldRowImpl, &QvFieldRowImpl::NAME>,                        \
            .readDwg = qvReadMatrixDwg<QvFieldRowImpl, &QvFieldRowImpl::NAME>,                          \
            .writeDxf = qvWriteMatrixDxf<QvFieldRowImpl, &QvFieldRowImpl::NAME>,                        \
            .readDxf = qvReadMatrixDxf<QvFieldRowImpl, &QvFieldRowImpl::NAME, WHOLE>}}
// These handlers file the profile without asking whether it is present. The lofted path, which may
// be missing, has writers of its own for that reason.
#define QV_PROFILE_ROW(NAME, GROUP, PLACE)                                                            \
  {.member = #NAME, .dxf = GROUP, .dwg = kQvDwgPlain, .dwgPlace = PLACE,                              \
   .hand = {.writeDwg = writeProfileDwg<QvFieldRowImpl, &QvFieldRowImpl::NAME>,                       \
            .readDwg = readProfileDwg<QvFieldRowImpl, &QvFieldRowImpl::NAME>,                         \
            .writeDxf = writeProfileDxf<QvFieldRowImpl, &QvFieldRowImpl::NAME>,                       \
            .readDxf = readProfileDxf<QvFieldRowImpl, &QvFieldRowImpl::NAME>}}
// One DWG place covers all the options; their order among themselves is set by their own table.
#define QV_SWEEP_ROW(PLACE)                                                                           \
  {.member = "settings", .dxf = 42, .dwg = kQvDwgPlain, .dwgPlace = PLACE,                            \
   .hand = {.writeDwg = writeSweepDwg<QvFieldRowImpl>, .readDwg = readSweepDwg<QvFieldRowImpl>,       \
            .writeDxf = writeSweepDxf<QvFieldRowImpl>, .readDxf = readSweepDxf<QvFieldRowImpl>}}

// ---- Lofted: DWG the matrix, the counts, the options, the flags (the solid flag among them),
// the normal option, then the profiles; DXF the matrix, the profiles and the options.
namespace lofted {

using Impl = QvDbLoftedSurfaceImpl;
using List = std::vector<QvSurfaceProfile> Impl::*;

// A path is read from DWG when the counts say there is one: until then it is marked so.
constexpr std::int32_t kPathToRead = -1;

// The counts go out ahead of the options and the profiles after them. With two sections, one guide
// and no path this writes 2, 1 and false, and writeProfilesDwg must then file just those three,
// testing the path with the same present().
void writeCountsDwg(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.crossSections.size()));
  filer->writeInt32(std::int32_t(impl.guides.size()));
  filer->writeBoolean(impl.path.present());
}
// Sizes the lists with blank profiles, which readProfilesDwg fills later; the list lengths are all
// that carries the counts over to it.
void readCountsDwg(QvFieldContext<Impl>& context, QvDbDwgFiler* filer) {
  for (std::vector<QvSurfaceProfile>* list : {&context.impl.crossSections, &context.impl.guides}) {
    // The count is checked before memory is taken for it. With 10 units left a count of 10 passes
    // and 11 is refused.
    const std::int32_t count = filer->readInt32();
    // Every entry takes a 32-bit type at least.
    if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
    // assign replaces the old entries, so an object read a second time does not keep profiles of
    // its earlier state.
    list->assign(std::size_t(count), QvSurfaceProfile());
  }
  // The path is blanked for the same reason; its type then carries the flag's yes or no over to
  // the turn of the profiles.
  context.impl.path = QvSurfaceProfile();
  if (filer->readBoolean()) context.impl.path.type = kPathToRead;
}
// DWG has no group codes, so nothing but this order and the counts tells a section from a guide or
// from the path.
void writeProfilesDwg(Impl& impl, QvDbDwgFiler* filer) {
  for (const QvSurfaceProfile& each : impl.crossSections) each.writeDwg(filer);
  for (const QvSurfaceProfile& each : impl.guides) each.writeDwg(filer);
  if (impl.path.present()) impl.path.writeDwg(filer);
}
// Runs at the last DWG place, once readCountsDwg has set the sizes and the path's mark. A path of
// type -1 is read from the file, a blank one stays blank.
void readProfilesDwg(QvFieldContext<Impl>& context, QvDbDwgFiler* filer) {
  for (QvSurfaceProfile& each : context.impl.crossSections) each.readDwg(filer);
  for (QvSurfaceProfile& each : context.impl.guides) each.readDwg(filer);
  if (context.impl.path.type == kPathToRead) context.impl.path.readDwg(filer);
}
template <List Profiles>
void writeListDxf(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group) {
  for (const QvSurfaceProfile& each : context.impl.*Profiles) each.writeDxf(filer, group);
}
// Each group 90 adds a section and each 91 a guide: 90, 90, 91 leaves two sections and one guide.
// The lists only grow here, so startLoftedDxf has to empty them before a reading.
template <List Profiles>
bool readListDxf(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  readProfileInto((context.impl.*Profiles).emplace_back(), filer);
  return true;
}
// A missing path leaves out group 92 altogether, so DXF needs no flag for it as DWG does.
void writePathDxf(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.path.present()) context.impl.path.writeDxf(filer, group);
}

// The DWG order, 1 to 8; the rows below stand in DXF order instead, and rows sharing a place
// follow each other as listed. kSolid splits the flags because the formats place solidFlag
// differently: DWG has it right after alignDirection, DXF between closedSurface and ruledSurface.
enum Place { kMatrix = 1, kCounts, kReals, kFlags, kSolid, kLaterFlags, kNormal, kProfiles };

// The crossSections row files sections, guides and path together for DWG, so the guides and path
// rows have DXF handlers only; a DWG place on either would file them twice. The counts row is the
// reverse, DWG only, since DXF shows the number of profiles by repeating their groups.
QV_FIELD_ROWS_BEGIN(QvDbLoftedSurfaceImpl)
  QV_MATRIX_ROW(transform, 40, kMatrix, true),
  {.member = "counts", .dwg = kQvDwgPlain, .dwgPlace = kCounts,
   .hand = {.writeDwg = writeCountsDwg, .readDwg = readCountsDwg}},
  {.member = "crossSections", .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = kProfiles,
   .hand = {.writeDwg = writeProfilesDwg, .readDwg = readProfilesDwg,
            .writeDxf = writeListDxf<&Impl::crossSections>, .readDxf = readListDxf<&Impl::crossSections>}},
  {.member = "guides", .dxf = 91,
   .hand = {.writeDxf = writeListDxf<&Impl::guides>, .readDxf = readListDxf<&Impl::guides>}},
  {.member = "path", .dxf = 92,
   .hand = {.writeDxf = writePathDxf, .readDxf = readProfileDxf<Impl, &Impl::path>}},
  {QV_MEMBER(settings.data().normalOption), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain,
   .dwgPlace = kNormal},
  {QV_MEMBER(settings.data().startDraftAngle), .type = QvFieldType::kReal, .dxf = 41, .dwg = kQvDwgPlain,
   .dwgPlace = kReals},
  {QV_MEMBER(settings.data().endDraftAngle), .type = QvFieldType::kReal, .dxf = 42, .dwg = kQvDwgPlain,
   .dwgPlace = kReals},
  {QV_MEMBER(settings.data().startDraftMagnitude), .type = QvFieldType::kReal, .dxf = 43, .dwg = kQvDwgPlain,
   .dwgPlace = kReals},
  {QV_MEMBER(settings.data().endDraftMagnitude), .type = QvFieldType::kReal, .dxf = 44, .dwg = kQvDwgPlain,
   .dwgPlace = kReals},
  {QV_MEMBER(settings.data().arcLengthParam), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain,
   .dwgPlace = kFlags},
  {QV_MEMBER(settings.data().noTwist), .type = QvFieldType::kBool, .dxf = 291, .dwg = kQvDwgPlain,
   .dwgPlace = kFlags},
  {QV_MEMBER(settings.data().alignDirection), .type = QvFieldType::kBool, .dxf = 292, .dwg = kQvDwgPlain,
   .dwgPlace = kFlags},
  {QV_MEMBER(settings.data().simpleSurfaces), .type = QvFieldType::kBool, .dxf = 293, .dwg = kQvDwgPlain,
   .dwgPlace = kLaterFlags},
  {QV_MEMBER(settings.data().closedSurface), .type = QvFieldType::kBool, .dxf = 294, .dwg = kQvDwgPlain,
   .dwgPlace = kLaterFlags},
  {QV_MEMBER(solidFlag), .type = QvFieldType::kBool, .dxf = 295, .dwg = kQvDwgPlain, .dwgPlace = kSolid},
  {QV_MEMBER(settings.data().ruledSurface), .type = QvFieldType::kBool, .dxf = 296, .dwg = kQvDwgPlain,
   .dwgPlace = kLaterFlags},
  {QV_MEMBER(settings.data().virtualGuide), .type = QvFieldType::kBool, .dxf = 297, .dwg = kQvDwgPlain,
   .dwgPlace = kLaterFlags},
QV_FIELD_ROWS_END(kRows)

}  // namespace lofted

// ---- Extruded: DWG the sweep options, the vector, the matrix, the profile.
namespace extruded {

// DXF follows the list: 90, 10, the matrix under 40, then the options. DWG goes by place, and the
// vector comes before the matrix only because both have place 2 and it is listed first. Moving a
// row therefore changes DXF, and DWG too where it passes a row of the same place.
QV_FIELD_ROWS_BEGIN(QvDbExtrudedSurfaceImpl)
  QV_PROFILE_ROW(profile, 90, 3),
  {QV_MEMBER(extrusionVector), .type = QvFieldType::kVector3d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 2},
  QV_MATRIX_ROW(transform, 40, 2, false),
  QV_SWEEP_ROW(1),
QV_FIELD_ROWS_END(kRows)

}  // namespace extruded

// ---- Revolved: DWG the drafts, the twist and the flags, the axis, the angles, the matrix,
// the profile.
namespace revolved {

// The draft distances and the solid flag are members of the Impl, while the draft angle, the twist
// and closeToAxis belong to the options, yet both formats mix them: 43, 44, 45, 46, 290, 291. The
// options therefore cannot be filed by one row and are listed item by item.
QV_FIELD_ROWS_BEGIN(QvDbRevolvedSurfaceImpl)
  QV_PROFILE_ROW(profile, 90, 3),
  {QV_MEMBER(axisPoint), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 2},
  {QV_MEMBER(axisDirection), .type = QvFieldType::kVector3d, .dxf = 11, .dwg = kQvDwgPlain, .dwgPlace = 2},
  {QV_MEMBER(revolveAngle), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain, .dwgPlace = 2},
  {QV_MEMBER(startAngle), .type = QvFieldType::kReal, .dxf = 41, .dwg = kQvDwgPlain, .dwgPlace = 2},
  QV_MATRIX_ROW(transform, 42, 2, true),
  {QV_MEMBER(settings.data().draftAngle), .type = QvFieldType::kReal, .dxf = 43, .dwg = kQvDwgPlain, .dwgPlace = 1},
  {QV_MEMBER(startDraftDistance), .type = QvFieldType::kReal, .dxf = 44, .dwg = kQvDwgPlain, .dwgPlace = 1},
  {QV_MEMBER(endDraftDistance), .type = QvFieldType::kReal, .dxf = 45, .dwg = kQvDwgPlain, .dwgPlace = 1},
  {QV_MEMBER(settings.data().twistAngle), .type = QvFieldType::kReal, .dxf = 46, .dwg = kQvDwgPlain, .dwgPlace = 1},
  {QV_MEMBER(solidFlag), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain, .dwgPlace = 1},
  {QV_MEMBER(settings.data().closeToAxis), .type = QvFieldType::kBool, .dxf = 291, .dwg = kQvDwgPlain,
   .dwgPlace = 1},
QV_FIELD_ROWS_END(kRows)

}  // namespace revolved

// ---- Swept: DWG the sweep options, the two matrices, the profile and the path.
namespace swept {

// The two profiles share a place, and so do the two matrices, so the list order decides in DWG as
// well. Swapping either pair would make existing files read into the wrong member.
QV_FIELD_ROWS_BEGIN(QvDbSweptSurfaceImpl)
  QV_PROFILE_ROW(profile, 90, 3),
  QV_PROFILE_ROW(path, 91, 3),
  QV_MATRIX_ROW(profileTransform, 40, 2, false),
  QV_MATRIX_ROW(pathTransform, 41, 2, false),
  QV_SWEEP_ROW(1),
QV_FIELD_ROWS_END(kRows)

}  // namespace swept

#undef QV_MATRIX_ROW
#undef QV_PROFILE_ROW
#undef QV_SWEEP_ROW

// ---- Filing and moving, the same for every kind

// What a DXF reading starts from: the lofted surface's lists are read anew.
void startLoftedDxf(QvFieldContext<QvDbLoftedSurfaceImpl>& context) {
  // Two sections kept and two more read would otherwise make four, as readListDxf only appends.
  context.impl.crossSections.clear();
  context.impl.guides.clear();
}

// DXF after R12 only; damage read answers 69.
template <class Impl>
QvRowFiling<Impl> kindFiling(const QvFieldRows<Impl>& rows, const char16_t* marker,
                                       void (*startDxf)(QvFieldContext<Impl>&) = nullptr) {
  // startDxf stays null for the kinds whose members are single values, which a reading overwrites;
  // only the lofted lists need preparing.
  return {.rows = rows, .marker = marker, .noDxfUpTo = kQvDwgVersionR12, .startDxf = startDxf, .damageAnswers = true};
}

// The filings take their rows from tables defined earlier in this same file, and the language
// initialises such objects in order of definition. A table moved below them or into another file
// would lose that guarantee.
const QvRowFiling<QvDbLoftedSurfaceImpl> kLoftedFiling = kindFiling(lofted::kRows, u"AcDbLoftedSurface", startLoftedDxf);
const QvRowFiling<QvDbExtrudedSurfaceImpl> kExtrudedFiling = kindFiling(extruded::kRows, u"AcDbExtrudedSurface");
const QvRowFiling<QvDbRevolvedSurfaceImpl> kRevolvedFiling = kindFiling(revolved::kRows, u"AcDbRevolvedSurface");
const QvRowFiling<QvDbSweptSurfaceImpl> kSweptFiling = kindFiling(swept::kRows, u"AcDbSweptSurface");

// Multiplies on the right: an identity moved by A and then by B holds A times B.
void moveMatrix(QvGeTransform3d& kept, const QvGeTransform3d& matrix) { kept.postMultiplyBy(matrix); }

}  // namespace

// Supplies the DWG and DXF field methods that the header declares for each kind, working on the
// Impl that kindImpl returns.
QV_ROW_FILING(QvDbLoftedSurface, QvDbSurface, kindImpl, kLoftedFiling)
QV_ROW_FILING(QvDbExtrudedSurface, QvDbSurface, kindImpl, kExtrudedFiling)
QV_ROW_FILING(QvDbRevolvedSurface, QvDbSurface, kindImpl, kRevolvedFiling)
QV_ROW_FILING(QvDbSweptSurface, QvDbSurface, kindImpl, kSweptFiling)

// ---- Building

namespace {

// The body from the stream; the modeler makes none from profiles.
QvResultCode buildBody(QvDbSurface& surface, QvStreamBuf* stream) {
  // Answered before the surface is touched, so the old body stays.
  if (stream == nullptr) return eQvNotImplementedYet;
  return surface.readBodyFromStream(stream);
}

}  // namespace

// The profiles are copied into locals and moved into the surface only after the body has been
// read. A failing stream thus drops the new copies and leaves the earlier sections, guides, path
// and options in place.
QvResultCode QvDbLoftedSurface::build(const std::vector<const QvDbEntity*>& crossSections,
                                      const std::vector<const QvDbEntity*>& guides, const QvDbEntity* path,
                                      const QvLoftOptions& settings, QvStreamBuf* stream) {
  requireWriteAccess();
  std::vector<QvSurfaceProfile> sections;
  std::vector<QvSurfaceProfile> rails;
  qvStoreProfiles(sections, crossSections);
  qvStoreProfiles(rails, guides);
  QvSurfaceProfile kept = QvSurfaceProfile::fromEntity(path);
  if (const QvResultCode code = buildBody(*this, stream); code != eQvOk) return code;
  QvDbLoftedSurfaceImpl& impl = *kindImpl();
  impl.crossSections = std::move(sections);
  impl.guides = std::move(rails);
  // The copies hold the entities as they stand now, so no move has been made yet; applyTransform
  // gathers the later ones here.
  impl.transform.setToIdentity();
  impl.solidFlag = false;
  impl.path = std::move(kept);
  impl.settings = settings;
  return eQvOk;
}

// No solid flag is cleared here as in the lofted and revolved kinds: for an extrusion it is part
// of the sweep options and comes from the caller.
QvResultCode QvDbExtrudedSurface::build(const QvDbEntity* profile, const QvGeVector3d& extrusionVector,
                                        const QvSweepOptions& settings, QvStreamBuf* stream) {
  requireWriteAccess();
  QvSurfaceProfile kept = QvSurfaceProfile::fromEntity(profile);
  if (const QvResultCode code = buildBody(*this, stream); code != eQvOk) return code;
  QvDbExtrudedSurfaceImpl& impl = *kindImpl();
  impl.profile = std::move(kept);
  impl.extrusionVector = extrusionVector;
  impl.settings = settings;
  impl.transform.setToIdentity();
  return eQvOk;
}

// The angles are kept as given, in radians: a half turn is about 3.14159, not 180.
QvResultCode QvDbRevolvedSurface::build(const QvDbEntity* profile, const QvGePoint3d& axisPoint,
                                        const QvGeVector3d& axisDirection, double revolveAngle, double startAngle,
                                        const QvRevolveOptions& settings, QvStreamBuf* stream) {
  requireWriteAccess();
  QvSurfaceProfile kept = QvSurfaceProfile::fromEntity(profile);
  if (const QvResultCode code = buildBody(*this, stream); code != eQvOk) return code;
  QvDbRevolvedSurfaceImpl& impl = *kindImpl();
  impl.profile = std::move(kept);
  impl.axisPoint = axisPoint;
  impl.axisDirection = axisDirection;
  impl.revolveAngle = revolveAngle;
  impl.transform.setToIdentity();
  impl.settings = settings;
  impl.startAngle = startAngle;
  // These three are not part of QvRevolveOptions, so the caller cannot give them. Without the
  // reset a rebuilt surface would keep the values of its earlier construction.
  impl.startDraftDistance = 0.0;
  impl.endDraftDistance = 0.0;
  impl.solidFlag = false;
  return eQvOk;
}

QvResultCode QvDbSweptSurface::build(const QvDbEntity* profile, const QvDbEntity* path, const QvSweepOptions& settings,
                                     QvStreamBuf* stream) {
  requireWriteAccess();
  QvSurfaceProfile keptProfile = QvSurfaceProfile::fromEntity(profile);
  QvSurfaceProfile keptPath = QvSurfaceProfile::fromEntity(path);
  if (const QvResultCode code = buildBody(*this, stream); code != eQvOk) return code;
  QvDbSweptSurfaceImpl& impl = *kindImpl();
  impl.settings = settings;
  impl.profile = std::move(keptProfile);
  impl.path = std::move(keptPath);
  // Profile and path each have a matrix, and both start afresh, so that a rebuilt surface does not
  // inherit moves made with its previous body.
  impl.profileTransform.setToIdentity();
  impl.pathTransform.setToIdentity();
  return eQvOk;
}

// The kept parameters move only when the body did: a body that refuses the matrix leaves the
// entity as it was.
QvResultCode QvDbLoftedSurface::applyTransform(const QvGeTransform3d& matrix) {
  // The qualified name is needed: a plain applyTransform would call this same method again without
  // end.
  if (const QvResultCode code = QvDbSurface::applyTransform(matrix); code != eQvOk) return code;
  QvDbLoftedSurfaceImpl& impl = *kindImpl();
  moveMatrix(impl.transform, matrix);
  for (QvSurfaceProfile& each : impl.crossSections) each.transformBy(matrix);
  for (QvSurfaceProfile& each : impl.guides) each.transformBy(matrix);
  impl.path.transformBy(matrix);
  return eQvOk;
}

QvResultCode QvDbExtrudedSurface::applyTransform(const QvGeTransform3d& matrix) {
  if (const QvResultCode code = QvDbSurface::applyTransform(matrix); code != eQvOk) return code;
  QvDbExtrudedSurfaceImpl& impl = *kindImpl();
  impl.profile.transformBy(matrix);
  // As a vector it is turned and scaled but not shifted: doubling the size makes (0, 0, 3) into
  // (0, 0, 6), while a plain move leaves it alone.
  impl.extrusionVector = qvTransformTimesVector3d(matrix, impl.extrusionVector);
  moveMatrix(impl.transform, matrix);
  return eQvOk;
}

QvResultCode QvDbRevolvedSurface::applyTransform(const QvGeTransform3d& matrix) {
  if (const QvResultCode code = QvDbSurface::applyTransform(matrix); code != eQvOk) return code;
  QvDbRevolvedSurfaceImpl& impl = *kindImpl();
  // A point and a direction take the matrix differently: a shift of (5, 0, 0) brings the axis
  // point (1, 0, 0) to (6, 0, 0) and leaves the direction (0, 0, 1) as it is.
  impl.axisPoint = qvTransformTimesPoint3d(matrix, impl.axisPoint);
  impl.axisDirection = qvTransformTimesVector3d(matrix, impl.axisDirection);
  impl.profile.transformBy(matrix);
  moveMatrix(impl.transform, matrix);
  return eQvOk;
}

QvResultCode QvDbSweptSurface::applyTransform(const QvGeTransform3d& matrix) {
  if (const QvResultCode code = QvDbSurface::applyTransform(matrix); code != eQvOk) return code;
  QvDbSweptSurfaceImpl& impl = *kindImpl();
  impl.profile.transformBy(matrix);
  impl.path.transformBy(matrix);
  // The one move goes into both matrices, just as it went into both profiles.
  moveMatrix(impl.profileTransform, matrix);
  moveMatrix(impl.pathTransform, matrix);
  return eQvOk;
}
