/*
 * Reads and writes many small attribute records through one class, driven by a table instead of a
 * class for each. A row gives the type names to read, the name to write and up to two fields;
 * RowAttrib walks the row's fields in import, export and resolving alike, so a change to a row
 * changes all three together. The healing rows are put together by macros from string literals,
 * and differ mainly in their keyword and family.
 */
#include "kit/modeler/acis/acis_attrib_rows.h"

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_stream.h"

namespace ACIS {

namespace {
constexpr AttribField kLong = AttribField::kLong;
constexpr AttribField kString = AttribField::kString;
constexpr AttribField kPointer = AttribField::kPointer;
constexpr AttribField kHealFlag = AttribField::kLogicalTF;
// Goes into fieldsFrom of the healing rows: below 500 their flag is neither read nor written.
constexpr std::int32_t kHealFlagFrom = 500;

// The healing records' families as written (with "attrib_HH") and as read.
#define QV_HEAL_AGGR(base) base "-aggregate_body_attribute-attrib_HH-attrib"
// The names to read are matched in lower case, hence attrib_hh here beside the attrib_HH that is
// written. The two spellings of a family have to stay alike in everything but case.
#define QV_HEAL_AGGR_READ(base) base "-aggregate_body_attribute-attrib_hh-attrib"
#define QV_HEAL_ENT(base) base "-individual_entity_attribute-attrib_HH-attrib"
#define QV_HEAL_ENT_READ(base) base "-individual_entity_attribute-attrib_hh-attrib"
// Joins keyword, hyphen and family as adjacent literals, so keyword and read must be string
// literals and not variables. second is a whole type name of its own, without the keyword put
// before it, or nullptr.
#define QV_HEAL_ROW(keyword, read, second, family) \
  {{keyword "-" read, second}, keyword, family, nullptr, 0, {kHealFlag}, 1, false, kHealFlagFrom}
// For "aggregate_advspl_attribute" the name to read becomes
// "aggregate_advspl_attribute-aggregate_geombuild_base_attribute-aggregate_body_attribute-attrib_hh-attrib".
#define QV_HEAL_GEOMBUILD(keyword)                                                                       \
  QV_HEAL_ROW(keyword, QV_HEAL_AGGR_READ("aggregate_geombuild_base_attribute"), nullptr, \
              QV_HEAL_AGGR("aggregate_geombuild_base_attribute"))
#define QV_HEAL_ENTITY(keyword)                                                               \
  QV_HEAL_ROW(keyword, QV_HEAL_ENT_READ("attrib_entity_geombuild"), nullptr, \
              QV_HEAL_ENT("attrib_entity_geombuild"))
}  // namespace

// The mesh and point-list records read nothing of their own: what they hold beyond the
// attribute pointers is passed over and not written back.
const AttribRow kAttribRows[26] = {
    {{"fmesh-eye-attrib", "fmesh-lwd-attrib"}, "fmesh", "eye-attrib", "lwd-attrib", 107, {}, 0, false},
    {{"ptlist-eye-attrib", "ptlist-lwd-attrib"}, "ptlist", "eye-attrib", "lwd-attrib", 107, {}, 0, false},
    {{"ref_vt-eye-attrib", "ref_vt-lwd-attrib"}, "ref_vt", "eye-attrib", "lwd-attrib", 107, {kPointer, kPointer}, 2,
     false},
    {{"named_attribute-st-attrib", nullptr}, "named_attribute", "st-attrib", nullptr, 0, {kString}, 1, false},
    {{"id_attribute-st-attrib", "id_attribute-st-attrib-attrib"}, "id_attribute", "st-attrib", nullptr, 0, {kLong},
     1, true},
    {{"display_attribute-st-attrib", "display_attribute-st-attrib-attrib"}, "display_attribute", "st-attrib",
     nullptr, 0, {kLong}, 1, true},
    {{"colour-tsl-attrib", nullptr}, "colour", "tsl-attrib", nullptr, 0, {kLong}, 1, false},
    {{"entityid-bsi-attrib", nullptr}, "entityId", "bsi-attrib", nullptr, 0, {kLong, kLong}, 2, false},
    QV_HEAL_GEOMBUILD("aggregate_analytic_solver_attribute"),
    QV_HEAL_GEOMBUILD("aggregate_advspl_attribute"),
    QV_HEAL_GEOMBUILD("aggregate_isospline_attribute"),
    QV_HEAL_GEOMBUILD("aggregate_sharped_attribute"),
    QV_HEAL_GEOMBUILD("aggregate_secndry_attribute"),
    QV_HEAL_ROW("aggregate_simgeom_attribute", QV_HEAL_AGGR_READ("aggregate_simgeom_base_attribute"),
                "aggregate_simgeom_attribute-aggregate_simgeom_base_attribute-attrib_hh-attrib",
                QV_HEAL_AGGR("aggregate_simgeom_base_attribute")),
    // Read also under the name it is written with, so that the kit reads its own record back.
    QV_HEAL_ROW("aggregate_stitch_attribute", "aggregate_stitch_base_attribute-attrib_hh-attrib",
                "aggregate_stitch_attribute-" QV_HEAL_AGGR_READ("aggregate_stitch_base_attribute"),
                QV_HEAL_AGGR("aggregate_stitch_base_attribute")),
    QV_HEAL_ENTITY("attrib_hh_coedge_geombuild"),
    QV_HEAL_ENTITY("attrib_hh_curve_geombuild"),
    QV_HEAL_ENTITY("attrib_hh_edge_geombuild"),
    QV_HEAL_ENTITY("attrib_hh_face_geombuild"),
    QV_HEAL_ENTITY("attrib_hh_loop_geombuild"),
    QV_HEAL_ENTITY("attrib_hh_lump_geombuild"),
    QV_HEAL_ENTITY("attrib_hh_pcurve_geombuild"),
    QV_HEAL_ENTITY("attrib_hh_shell_geombuild"),
    QV_HEAL_ENTITY("attrib_hh_surface_geombuild"),
    QV_HEAL_ENTITY("attrib_hh_vertex_geombuild"),
    QV_HEAL_ROW("individual_simgeom_attribute", QV_HEAL_ENT_READ("simgeom_base_entity_attribute"), nullptr,
                QV_HEAL_ENT("simgeom_base_entity_attribute")),
};

#undef QV_HEAL_ENTITY
#undef QV_HEAL_GEOMBUILD
#undef QV_HEAL_ROW
#undef QV_HEAL_ENT_READ
#undef QV_HEAL_ENT
#undef QV_HEAL_AGGR_READ
#undef QV_HEAL_AGGR

// Keeps a reference to the row, not a copy, so the row must outlive the record; those of
// kAttribRows last as long as the program.
RowAttrib::RowAttrib(File& file, const AttribRow& row) : Attrib(file), row_(row) {}

// The family's name can depend on the version being written: "fmesh" goes with "lwd-attrib" at 106
// and with "eye-attrib" from 107 on. A row without familyBefore uses one family throughout.
std::string RowAttrib::typeName(std::int32_t version) const {
  const bool old = row_.familyBefore != nullptr && version < row_.familyFrom;
  return joinedTypeName(row_.keyword, old ? row_.familyBefore : row_.family);
}

void RowAttrib::importFields(StreamIn& in) {
  Attrib::importFields(in);
  // The values keep their zeros when the stream is older than the fields.
  if (in.version() < row_.fieldsFrom) return;
  for (std::size_t i = 0; i < row_.fieldCount; ++i) {
    // A field's number is also its slot: field 1 goes to longs_[1] or pointers_[1], and the slot
    // of the other array stays unused. There is a single text_, so a row can have one string field
    // at most.
    switch (row_.fields[i]) {
      case AttribField::kLong: longs_[i] = in.readLong(); break;
      case AttribField::kString: text_ = in.readCountedString(); break;
      case AttribField::kPointer: pointers_[i] = in.readPointer(); break;
      case AttribField::kLogicalTF: longs_[i] = readFlagWhereOneStands(in) ? 1 : 0; break;
    }
  }
}

// Tries to read the flag and, if what stands there is not one, returns to the marked place and
// answers false, so that the next reader finds the data untouched. The place must be marked before
// the attempt, as a failed read may have moved the stream on.
bool RowAttrib::readFlagWhereOneStands(StreamIn& in) {
  std::uint64_t place = 0;
  const bool canGoBack = in.markPlace(place);
  Logical flag(Logical::kTF, false);
  try {
    in.readLogical(flag);
  } catch (const ABException&) {
    // Without a way back the stream's position is lost, so the error goes on to the caller.
    if (!canGoBack) throw;
    in.returnToPlace(place);
    return false;
  }
  return flag.value();
}

void RowAttrib::exportFields(StreamOut& out) {
  Attrib::exportFields(out);
  if (out.version() < row_.fieldsFrom) return;
  // Opened after the base's fields, so that the three attribute pointers stay outside the text
  // block; text output has no such block.
  if (row_.textBlock && out.isBinary()) out.beginTextBlock();
  for (std::size_t i = 0; i < row_.fieldCount; ++i) {
    switch (row_.fields[i]) {
      case AttribField::kLong: out.writeLong(longs_[i]); break;
      case AttribField::kString: out.writeCountedString(text_); break;
      case AttribField::kPointer: out.writePointer(pointers_[i]); break;
      // The flag is kept as 0 or 1 in longs_ and turned back into a logical here.
      case AttribField::kLogicalTF: out.writeLogical(Logical(Logical::kTF, longs_[i] != 0)); break;
    }
  }
}

// Only the slots the row names as pointers are resolved; the others were never read.
void RowAttrib::resolveReferences(bool collect) {
  Attrib::resolveReferences(collect);
  for (std::size_t i = 0; i < row_.fieldCount; ++i) {
    if (row_.fields[i] == AttribField::kPointer) resolve(pointers_[i]);
  }
}

}  // namespace ACIS
