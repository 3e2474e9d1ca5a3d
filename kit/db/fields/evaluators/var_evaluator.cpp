// The variable evaluator: "%<\AcVar name>%" fields show drawing properties, facts of the
// drawing's file and layout, the clock, custom properties and system variables.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/plot_settings.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/fields/diesel.h"
#include "kit/db/fields/evaluators/field_evaluators.h"
#include "kit/db/fields/field.h"
#include "kit/db/fields/field_clock.h"
#include "kit/db/objects/hyperlink.h"
#include "kit/db/objects/summary_info.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

QV_RX_DEFINE_MEMBERS(QvVarEvaluator, QvEvaluatorBase, QvVarEvaluator::constructInstance)

QvRxObject* QvVarEvaluator::constructInstance() { return QvRxObjectImpl<QvVarEvaluator>::createObject().detach(); }

namespace {

// Tested as a bit, so other context bits may be set beside it. PlotDate is the one variable that
// looks at it.
constexpr std::int32_t kPlotContext = 4;
constexpr char16_t kNotSupported[] = u"Variable not supported";
constexpr char16_t kNoUserName[] = u"User name not obtained";
constexpr char16_t kCustomPrefix[] = u"CustomDP.";
// Must equal the length of kCustomPrefix without its end mark: takeVariable compares this many
// characters and customProperty cuts them off.
constexpr int kCustomPrefixLength = 9;

// Both sides become strings of their own, because makeUpper changes the string it is called on.
bool sameName(const QvString& a, const char16_t* b) {
  QvString left = a, right(b);
  return left.makeUpper() == right.makeUpper();
}

// What a variable's value can be drawn from, and where it goes. The database may be null, so the
// functions check it before use. The value belongs to the running evaluate call; leaving it
// untyped is how a function says that it found nothing.
struct Source {
  QvDbDatabase* database;
  std::int32_t context;
  QvValue& value;
};

// The member pointer picks the property, so one function serves all the summary rows of the table.
void summaryText(const Source& s, QvString (QvDbDatabaseSummaryInfo::*text)() const) {
  if (s.database == nullptr) return;
  const QvDbDatabaseSummaryInfoPtr info = qvDatabaseSummaryInfo(s.database);
  if (info) s.value.setString(((*info).*text)());
}

// The layout of the current space, opened for read as plot settings; null when there is none.
QvSmartPtr<QvDbPlotSettings> currentLayout(QvDbDatabase* database) {
  if (database == nullptr) return {};
  // A QvError while opening the space or its layout counts as having no layout, so it does not
  // break off the evaluation of the field.
  try {
    const QvDbObjectPtr space = database->currentSpaceId().openObject(kQvDbForRead);
    const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(space.get());
    if (!block) return {};
    const QvDbObjectPtr layout = block->layoutId().openObject(kQvDbForRead);
    return QvSmartPtr<QvDbPlotSettings>::cast(layout.get());
  } catch (const QvError&) {
    return {};
  }
}

// Without a layout the callback is not run and the value stays untyped. The layout rows are not
// marked as served without a value, so evaluate then reports the variable as not supported.
void layoutFact(const Source& s, const std::function<void(QvDbPlotSettings&, QvValue&)>& fact) {
  const QvSmartPtr<QvDbPlotSettings> layout = currentLayout(s.database);
  if (layout) fact(*layout, s.value);
}

void plotScale(QvDbPlotSettings& layout, QvValue& value) {
  double numerator = 1.0, denominator = 1.0;
  layout.customPrintScale(numerator, denominator);
  // A custom scale is shown as one number: a numerator of 1 and a denominator of 50 give 0.02.
  value.setDouble(layout.useStandardScale() ? layout.stdScale() : numerator / denominator);
}

void plotOrientation(QvDbPlotSettings& layout, QvValue& value) {
  static constexpr const char16_t* kOrientations[] = {u"Portrait", u"Landscape", u"Portrait (upside-down)",
                                                      u"Landscape (upside-down)"};
  const int rotation = layout.plotRotation();
  // Rotations 0 to 3 index the table, so 1 gives "Landscape"; the check keeps other numbers from
  // reading outside it and gives an empty text for them.
  value.setString(rotation >= 0 && rotation <= 3 ? QvString(kOrientations[rotation]) : QvString());
}

QvString fileName(const Source& s) { return s.database != nullptr ? s.database->filename() : QvString(); }

// A fact of the drawing's file; nothing without a file name.
void fileFact(const Source& s, const std::function<void(QvRxSystemServices&, const QvString&, QvValue&)>& fact) {
  const QvString name = fileName(s);
  QvRxSystemServices* services = qvSystemServices();
  if (!name.isEmpty() && services != nullptr) fact(*services, name, s.value);
}

// One variable the evaluator answers by itself. take either sets the value or leaves it untyped,
// and servedWithoutValue tells whether leaving it untyped is still a success.
struct Variable {
  const char16_t* name;
  void (*take)(const Source& s);
  bool servedWithoutValue;
};

// Searched from the top and ahead of the custom properties and system variables, so a name listed
// here hides a system variable of the same name. The lambdas capture nothing, because take is a
// plain function pointer; what they need has to come through Source.
const Variable kVariables[] = {
    {u"Date", [](const Source& s) { s.value.setDate(qvFieldNow()); }, false},
    {u"PlotDate", [](const Source& s) { if ((s.context & kPlotContext) != 0) s.value.setDate(qvFieldNow()); }, true},
    {u"Author", [](const Source& s) { summaryText(s, &QvDbDatabaseSummaryInfo::author); }, false},
    {u"Comments", [](const Source& s) { summaryText(s, &QvDbDatabaseSummaryInfo::comments); }, false},
    {u"HyperlinkBase", [](const Source& s) { summaryText(s, &QvDbDatabaseSummaryInfo::hyperlinkBase); }, false},
    {u"Keywords", [](const Source& s) { summaryText(s, &QvDbDatabaseSummaryInfo::keywords); }, false},
    {u"LastSavedBy", [](const Source& s) { summaryText(s, &QvDbDatabaseSummaryInfo::lastSavedBy); }, false},
    {u"Subject", [](const Source& s) { summaryText(s, &QvDbDatabaseSummaryInfo::subject); }, false},
    {u"Title", [](const Source& s) { summaryText(s, &QvDbDatabaseSummaryInfo::title); }, false},
    {u"DeviceName",
     [](const Source& s) { layoutFact(s, [](QvDbPlotSettings& l, QvValue& v) { v.setString(l.plotCfgName()); }); },
     false},
    {u"PageSetupName",
     [](const Source& s) { layoutFact(s, [](QvDbPlotSettings& l, QvValue& v) { v.setString(l.plotSettingsName()); }); },
     false},
    {u"PaperSize",
     [](const Source& s) { layoutFact(s, [](QvDbPlotSettings& l, QvValue& v) { v.setString(l.canonicalMediaName()); }); },
     false},
    {u"PlotStyleTable",
     [](const Source& s) { layoutFact(s, [](QvDbPlotSettings& l, QvValue& v) { v.setString(l.currentStyleSheet()); }); },
     false},
    {u"PlotScale", [](const Source& s) { layoutFact(s, plotScale); }, false},
    {u"PlotOrientation", [](const Source& s) { layoutFact(s, plotOrientation); }, false},
    {u"CreateDate",
     [](const Source& s) {
       fileFact(s, [](QvRxSystemServices& sys, const QvString& n, QvValue& v) { v.setDate(sys.fileCreationTime(n)); });
     },
     true},
    {u"SaveDate",
     [](const Source& s) {
       fileFact(s, [](QvRxSystemServices& sys, const QvString& n, QvValue& v) { v.setDate(sys.fileModificationTime(n)); });
     },
     true},
    {u"FileName", [](const Source& s) { s.value.setString(fileName(s)); }, false},
    {u"FileSize",
     [](const Source& s) {
       fileFact(s, [](QvRxSystemServices& sys, const QvString& n, QvValue& v) { v.setInt32(std::int32_t(sys.fileSize(n))); });
     },
     true},
};

// The property is asked for in the letter case of the field's code: "customdp.Client" looks up
// "Client". When there is no such property the value stays untyped.
void customProperty(const Source& s, const QvString& name) {
  if (s.database == nullptr) return;
  const QvDbDatabaseSummaryInfoPtr info = qvDatabaseSummaryInfo(s.database);
  QvString text;
  if (info && info->customProperty(name.substringFrom(kCustomPrefixLength), text)) s.value.setString(text);
}

// A system variable's value by its type: references as the names of their records.
void systemVariable(const Source& s, const QvString& name) {
  if (s.database == nullptr) return;
  QvResBufPtr value;
  // A name the database does not know leaves the value untyped, whether the call raises an error
  // or gives null, and evaluate turns that into its message.
  try {
    value = s.database->valueByName(name);
  } catch (const QvError&) {
    return;
  }
  if (!value) return;
  // Type codes that need a treatment of their own come first; the rest are sorted by the kind of
  // value their code stands for.
  switch (value->typeCode()) {
    case 1:
    case 5005: s.value.setString(value->getString()); break;
    // A 2D point is read through the 3D getter, and its z is left out.
    case 5002: s.value.setPoint2d(value->getPoint3d().x, value->getPoint3d().y); break;
    case 5009: s.value.setPoint3d(value->getPoint3d()); break;
    case 290: s.value.setInt32(value->getBool() ? 1 : 0); break;
    case 5011: s.value.setInt32(value->getColor().colorIndex()); break;
    // Also a real, but one that carries a unit type, so it cannot share the plain real branch
    // below.
    case 5008:
      s.value.setDouble(value->getDouble());
      s.value.setUnitType(2);
      break;
    default:
      switch (qvDxfValueKind(value->typeCode())) {
        case kQvDxfInt8:
        case kQvDxfInt16:
        case kQvDxfInt32: s.value.setInt32(value->getInt32()); break;
        case kQvDxfReal:
        case kQvDxfAngle: s.value.setDouble(value->getDouble()); break;
        case kQvDxfText:
        case kQvDxfName: s.value.setString(value->getString()); break;
        default:
          // References and handles show as the names of the records they stand for.
          s.value.setString(qvSystemVariableText(*s.database, *value));
          break;
      }
  }
}

}  // namespace

// The id comes from the field's code and not from evaluatorId(), which is "AcVar" for both
// instances the loader holds.
QvString QvVarEvaluator::evaluatorIdFor(QvDbField* field) {
  if (codeHolds(field, u"%<\\AcVar ")) return QvString(u"AcVar");
  if (codeHolds(field, u"%<\\AcVar.16.2 ")) return QvString(u"AcVar.16.2");
  return QvString();
}

namespace {

constexpr char16_t kHref[] = u"\\href";
constexpr char16_t kHyperlinkForm[] =
    u"Hyperlink field must be of the form \"\\AcVar \\href \"link#view#displayname#flags\"\"";

// A variable field without a name, or whose argument is its "\href" part, is a hyperlink field.
bool namesHyperlink(const QvString& name) { return name.isEmpty() || name.startsWith(kHref); }

// The parts of a hyperlink code. The text "plan.dwg#Layout1#Site#1" gives the link "plan.dwg", the
// view "Layout1", the display name "Site" and the flags 1.
struct HyperlinkCode {
  QvString link;
  QvString view;
  QvString display;
  std::int32_t flags = 0;
};

// The quoted text after "\href": link, view, display name and flags, separated by "#". False
// when the quotation marks or a part are missing.
bool readHyperlinkCode(const QvString& code, HyperlinkCode& out) {
  // The search starts at "\href", so quotation marks earlier in the code are passed over. The
  // caller has already made sure that "\href" is there.
  const int open = code.findCharFrom(u'"', code.findText(kHref));
  const int close = open < 0 ? -1 : code.findCharFrom(u'"', open + 1);
  // A missing second quotation mark leaves close at -1, which the comparison with open catches.
  if (open < 0 || close <= open) return false;
  const QvString text = code.substring(open + 1, close - open - 1);
  int marks[3] = {-1, -1, -1};
  // Finds three "#" one after the other. The loop's step moves from just past the mark found and
  // also advances i. In "a#b#c#0" the marks are 1, 3 and 5; a further "#" would belong to the
  // flags text.
  for (int i = 0, from = 0; i < 3; from = marks[i++] + 1) {
    marks[i] = text.findCharFrom(u'#', from);
    if (marks[i] < 0) return false;
  }
  out.link = text.leftChars(marks[0]);
  // The length leaves out both marks: marks 1 and 3 give 3 - 1 - 1 = 1 character, here "b". Marks
  // side by side give length 0, an empty part, which is accepted.
  out.view = text.substring(marks[0] + 1, marks[1] - marks[0] - 1);
  out.display = text.substring(marks[1] + 1, marks[2] - marks[1] - 1);
  const QvAnsiString flags = text.substringFrom(marks[2] + 1).narrowForm(QvCodePageId(0));
  // Text that does not begin with a number gives 0, so empty flags are no syntax error.
  out.flags = std::int32_t(std::strtol(flags.c_str(), nullptr, 10));
  return true;
}

// The hyperlinks of the field through its class's extension; null when the class has none.
QvSmartPtr<QvDbEntityHyperlinkPE> hyperlinksOfClass(QvDbField* field) {
  return QvSmartPtr<QvDbEntityHyperlinkPE>::cast(field);
}

// Stores the named variable's value; true when the variable counts as served without one.
bool takeVariable(const Source& s, const QvString& name) {
  // At most one row is used: the first whose name matches decides the outcome, even if it sets no
  // value.
  for (const Variable& row : kVariables) {
    if (!sameName(name, row.name)) continue;
    row.take(s);
    return row.servedWithoutValue;
  }
  // A name with this prefix does not go on to the system variables. It counts as served whether or
  // not the property exists, so a missing property is no failure.
  if (sameName(name.leftChars(kCustomPrefixLength), kCustomPrefix)) {
    customProperty(s, name);
    return true;
  }
  // System variables are asked for in capitals: "ltscale" becomes "LTSCALE". The copy is needed
  // because name is constant and makeUpper works in place.
  QvString upper = name;
  systemVariable(s, upper.makeUpper());
  // Success now depends on whether systemVariable has set a value.
  return false;
}

// The field's hyperlinks become the one the code names.
void attachHyperlink(QvDbField* field, const HyperlinkCode& code) {
  const QvSmartPtr<QvDbEntityHyperlinkPE> extension = hyperlinksOfClass(field);
  // Without the extension nothing is attached, and compile still reports success.
  if (!extension) return;
  QvDbHyperlinkCollectionPtr links = extension->hyperlinksOf(field, false, true);
  while (links->count() != 0) links->removeTail();
  // The collection has just been emptied, so the new link is item 0, the one that gets the flags
  // next. The arguments run name, description, sub-location: the display name comes before the
  // view, unlike in the field's code.
  links->addTail(code.link, code.display, code.view);
  links->item(0)->setFlags(code.flags);
  extension->setHyperlinks(field, links.get());
}

// The shown text of the field's first hyperlink, when it has one.
void firstHyperlinkText(QvDbField* field, QvValue& value) {
  const QvSmartPtr<QvDbEntityHyperlinkPE> extension = hyperlinksOfClass(field);
  if (!extension) return;
  const QvDbHyperlinkCollectionPtr links = extension->hyperlinksOf(field, false, true);
  // A field without links leaves the value untyped, which evaluate reports as a failure.
  if (links->count() != 0) value.setString(links->item(0)->displayString());
}

}  // namespace

QvResultCode QvVarEvaluator::compile(QvDbField* field, QvDbDatabase*, QvFdFieldResult* result) {
  // Stored ahead of the syntax check, so the argument is kept in the field even when compile
  // fails, and evaluate has a name to work with.
  const QvString name = storeArgument(field, kQvFieldVariableKey);
  const QvString code = field->fieldCode(kQvFieldCodeRaw);
  // An empty argument alone is not enough. Without "\href" in the code nothing is attached and
  // compile succeeds; evaluate then shows a hyperlink the field already has.
  if (namesHyperlink(name) && code.findText(kHref) >= 0) {
    HyperlinkCode hyperlink;
    if (!readHyperlinkCode(code, hyperlink)) {
      result->setEvaluationStatus(kQvFieldSyntaxError, 0, QvString(kHyperlinkForm));
      return eQvInvalidInput;
    }
    attachHyperlink(field, hyperlink);
  }
  result->setEvaluationStatus(kQvFieldEvaluationSuccess);
  return eQvOk;
}

// Needs the name that compile stored. Only missing data gives an error code; a name that yields
// nothing returns eQvOk with a failed status and a message, so a caller has to look at the status
// as well.
QvResultCode QvVarEvaluator::evaluate(QvDbField* field, std::int32_t context, QvDbDatabase* database,
                                      QvFdFieldResult* result) {
  const QvValuePtr variable = field->getData(QvString(kQvFieldVariableKey));
  if (!variable) {
    result->setEvaluationStatus(kQvFieldEvaluationFailed);
    return eQvInvalidInput;
  }
  const QvString name = variable->stringValue();
  QvValuePtr value = QvValue::newInstance();
  // Holds a reference to the same value object, so what the variable's function sets is in value
  // afterwards.
  const Source source{database, context, *value};
  // Checked ahead of takeVariable, so that no system variable can answer to this name.
  if (sameName(name, u"Login")) {
    // The converting machine's account is not a drawing's to show.
    result->setEvaluationStatus(kQvFieldEvaluationFailed, 0, QvString(kNoUserName));
    return eQvOk;
  }
  bool served = false;
  if (namesHyperlink(name)) firstHyperlinkText(field, *value);
  else served = takeVariable(source, name);
  // An untyped value means that nothing was set. PlotDate outside a plot passes as served and
  // gives a success with an untyped value, while an unknown name fails here.
  if (value->dataType() == kQvValueUntyped && !served) {
    result->setEvaluationStatus(kQvFieldEvaluationFailed, 0, QvString(kNotSupported));
    return eQvOk;
  }
  result->setFieldValue(value);
  result->setEvaluationStatus(kQvFieldEvaluationSuccess);
  return eQvOk;
}

namespace {

// Units 2 with precision 4 give "%lu2%pr4"; the doubled percent signs in the pattern stand for
// single ones.
QvString unitsFormat(int units, int precision) {
  return QvString().format(u"%%lu%d%%pr%d", units, precision);
}

// A real's format completed from the drawing: "%au5" asks for the angular units, "q0" for the
// linear ones, "q1" for the alternate dimension units.
QvString realFormat(const QvString& format, QvDbDatabase* database) {
  // A format without a "q" is passed on as it is, for example "%lu2%pr1", unless it holds "%au5".
  // That one is replaced as a whole by the drawing's units and precision.
  if (format.findChar(u'q') < 0) {
    if (format.findText(u"%au5") < 0) return format;
    return database != nullptr ? unitsFormat(database->valueAUNITS(), database->valueAUPREC()) : QvString(u"%g");
  }
  if (database == nullptr) return QvString(u"%g");
  // Looked for ahead of "q1", so a format holding both takes the linear units. One with a "q" but
  // neither of the two ends at "%g", the same fallback as without a database.
  if (format.findText(u"q0") >= 0) return unitsFormat(database->valueLUNITS(), database->valueLUPREC());
  if (format.findText(u"q1") >= 0) return unitsFormat(database->valueDIMALTU(), database->valueDIMALTD());
  return QvString(u"%g");
}

}  // namespace

QvResultCode QvVarEvaluator::format(QvDbField* field, QvString& text) {
  QvValuePtr value;
  const QvResultCode code = field->getValue(value);
  if (code != eQvOk) return code;
  // Emptied only once a value is at hand: when getValue fails, the caller keeps its old text.
  text.makeEmpty();
  QvString format = field->getFormat();
  // Only reals have units to complete. The completed format is not stored in the field, so each
  // call reads the drawing's settings anew.
  if (value->dataType() == kQvValueReal) format = realFormat(format, field->database());
  return value->formatWith(format, text) ? eQvOk : eQvNotImplementedYet;  // no text to show
}
