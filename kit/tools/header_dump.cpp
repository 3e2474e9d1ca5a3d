// The header variables of a database as dump lines.
#include "kit/tools/header_dump.h"

#include <algorithm>
#include <istream>
#include <optional>
#include <ostream>

#include "common/dump_text/dump_text.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/rx/code_page.h"
#include "kit/rx/code_page_table.h"
#include "kit/rx/file_version.h"
#include "kit/tools/dump_values.h"

namespace {

// The value spellings by stored type; nullopt for the kinds not spelled yet.
std::optional<std::string> valueText(double value, QvCodePageId) { return dumpReal(value); }
// The 8-bit types have overloads of their own so that they print as numbers like the wider
// integers.
std::optional<std::string> valueText(std::uint8_t value, QvCodePageId) { return dumpInteger(value); }
std::optional<std::string> valueText(std::int8_t value, QvCodePageId) { return dumpInteger(value); }
std::optional<std::string> valueText(std::int16_t value, QvCodePageId) { return dumpInteger(value); }
std::optional<std::string> valueText(std::int32_t value, QvCodePageId) { return dumpInteger(value); }
std::optional<std::string> valueText(const QvGePoint3d& p, QvCodePageId) {
  const double values[] = {p.x, p.y, p.z};
  return dumpReals(values, 3);
}
std::optional<std::string> valueText(const QvGePoint2d& p, QvCodePageId) {
  const double values[] = {p.x, p.y};
  return dumpReals(values, 2);
}
std::optional<std::string> valueText(const QvGeVector3d& v, QvCodePageId) {
  const double values[] = {v.x, v.y, v.z};
  return dumpReals(values, 3);
}
// Only the color index is printed, so two colors with the same index give the same line.
std::optional<std::string> valueText(const QvCmColor& color, QvCodePageId) { return dumpInteger(color.colorIndex()); }
// Dates as their Julian day and the milliseconds since midnight.
std::optional<std::string> valueText(const QvDateTime& date, QvCodePageId) {
  return dumpInteger(date.dayNumber()) + " " + dumpInteger(date.milliseconds());
}
// Texts as the narrow bytes a DWG of the drawing's code page holds.
std::optional<std::string> valueText(const QvString& text, QvCodePageId codePage) {
  return qvDumpNarrowText(text, codePage);
}
// References by the name of their record.
std::optional<std::string> valueText(const QvDbObjectId& id, QvCodePageId codePage) {
  return qvDumpRecordReference(id, codePage);
}
// Chosen when no overload above matches the type exactly: a bool lands here, because the template
// fits it without conversion while the integer overloads would need one. The nullopt makes add()
// leave the variable out, so a new kind stays absent from the dump until it gets an overload of
// its own.
template <typename T>
std::optional<std::string> valueText(const T&, QvCodePageId) {
  return std::nullopt;
}

// Unlike valueText for ids, this does not open the object, so the internal section shows the
// handle even where a name could be found.
std::string handleText(const QvDbObjectId& id) { return dumpHandle(id.handle()); }

}  // namespace

std::set<std::string> qvReadHeaderVariableList(std::istream& list) {
  std::set<std::string> names;
  std::string line;
  while (std::getline(list, line)) {
    // Keeps what precedes the first space, or the whole line when there is none, since substr
    // accepts npos as a length. A dumped line such as "$LTSCALE 40 1" therefore yields "$LTSCALE",
    // and an earlier dump can serve as a list. Lines that are blank or begin with a space give an
    // empty name and are skipped; repeated names collapse in the set.
    const std::string name = line.substr(0, line.find(' '));
    if (!name.empty()) names.insert(name);
  }
  return names;
}

// A null only lets all variables through, while an empty set lets none through.
std::vector<std::string> qvHeaderDumpLines(const QvDbDatabase& database, const std::set<std::string>* only) {
  const QvCodePageId codePage = qvDumpCodePage(database);
  std::vector<std::string> lines;
  auto add = [&](const std::string& name, int group, std::optional<std::string> value) {
    // One gate for all variables: a negative group, a value with no spelling or a name outside the
    // list adds no line. The test on value also has to come before it is dereferenced below.
    if (group < 0 || !value || (only != nullptr && only->count(name) == 0)) return;
    // The code page prints by its name, as DXF files hold it.
    if (name == "$DWGCODEPAGE") value = qvCodePageTableName(static_cast<QvCodePageId>(database.valueDWGCODEPAGE()));
    lines.push_back(name + " " + dumpInteger(group) + " " + *value);
  };
  // Variables without a group are not asked for: CANNOSCALE's getter would make the scale list.
#define QV_HEADER_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, SETTER, DXFNAME, GROUP) \
  if constexpr (GROUP >= 0) add(DXFNAME, GROUP, valueText(database.value##NAME(), codePage));
#include "kit/db/core/header/header_vars.def"
// Here the getter runs even for a variable with a negative group, and add() then drops the result;
// the header variables above skip the getter itself.
#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, CHECK, LO, HI, UNDO, STYLEGROUP, ITEM, DXFNAME, GROUP) \
  add(DXFNAME, GROUP, valueText(database.value##NAME(), codePage));
#include "kit/db/core/header/dim_vars.def"
  // The values the file and the id table keep rather than the header record.
  std::int32_t maintenance = 0;
  // This call also fills maintenance, so it has to come before the $ACADMAINTVER line that prints
  // it.
  const QvDbFileVersion version = database.originalFileVersion(&maintenance);
  add("$ACADVER", 1, dumpText(qvDbFileVersionName(version), 6));
  add("$ACADMAINTVER", 70, dumpInteger(maintenance));
  add("$HANDSEED", 5, dumpHandle(database.handseed()));
  add("$TDCREATE", 40, valueText(database.valueTDCREATE(), codePage));
  add("$TDUPDATE", 40, valueText(database.valueTDUPDATE(), codePage));
  const QvDbFileValues& file = database.databaseImpl()->fileValues;
  add("$UCSORTHOREF", 2, valueText(file.modelUcsOrthoRefId, codePage));
  add("$PUCSORTHOREF", 2, valueText(file.paperUcsOrthoRefId, codePage));
  // Sorting whole lines makes the order independent of the order in the .def files and of the
  // values added by hand above, so two dumps can be compared line by line.
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> qvHeaderInternalDumpLines(const QvDbDatabase& database) {
  const QvDbDatabaseImpl& r = *database.databaseImpl();
  const QvCodePageId codePage = qvDumpCodePage(database);
  const QvDbFileValues& file = r.fileValues;
  // These lines carry a bare name and a value, with no "$" prefix and no group code, and no list
  // of names filters them.
  std::vector<std::string> lines = {
      "CEPSNID " + handleText(r.header.cepsnid),
      "FACETRES " + dumpReal(r.header.facetres),
      "ISOLINES " + dumpInteger(r.header.isolines),
      "OLESTARTUP " + dumpInteger(r.header.olestartup),
      "PELLIPSE " + dumpInteger(r.header.pellipse),
      "TEXTQLTY " + dumpInteger(r.header.textqlty),
      "TSTACKALIGN " + dumpInteger(r.header.tstackalign),
      "TSTACKSIZE " + dumpInteger(r.header.tstacksize),
      "dimblk1Handle " + handleText(database.valueDIMBLK1()),
      "dimblk2Handle " + handleText(database.valueDIMBLK2()),
      "dimblkHandle " + handleText(database.valueDIMBLK()),
      "dimldrblkHandle " + handleText(database.valueDIMLDRBLK()),
      "leadingShortR13 " + dumpInteger(file.shortValue),
  };
  // Labels count from 1 while the arrays count from 0, so index 0 prints as leadingReal1,
  // leadingText1 and leadingLong1. Only the first two passes read longs, which ends those lines at
  // leadingLong2, while reals and texts run to 4.
  for (int index = 0; index < 4; ++index) {
    const std::string number = dumpInteger(index + 1);
    lines.push_back("leadingReal" + number + " " + dumpReal(file.reals[index]));
    lines.push_back("leadingText" + number + " " + qvDumpNarrowText(file.texts[index], codePage));
    if (index < 2) lines.push_back("leadingLong" + number + " " + dumpInteger(file.longs[index]));
  }
  // The comparison is by character code, so upper-case names come before lower-case ones:
  // TSTACKSIZE precedes dimblk1Handle, which in turn precedes dimblkHandle because "1" sorts
  // before "H".
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The list in only narrows the first section; the internal section is written in full either way.
// Both section frames are written even when no variable passes the filter.
void qvDumpHeader(const QvDbDatabase& database, const std::set<std::string>* only, std::ostream& out) {
  out << "SECTION HEADER\n";
  for (const std::string& line : qvHeaderDumpLines(database, only)) out << line << '\n';
  out << "ENDSEC\nSECTION HEADER-INTERNAL\n";
  for (const std::string& line : qvHeaderInternalDumpLines(database)) out << line << '\n';
  out << "ENDSEC\n";
}
