// The fields of a persistent class as rows. Each class keeps one row list, in DXF order: the
// member, the records that have it, its kind, its DXF group with the versions it is written in,
// its DWG item (codec, versions, place in the DWG order), its default, its check and its fix,
// and its place among the groups kitdump prints. QvFieldRows walks the list: to the DWG and DXF filers, through
// the audit (check, then fix, with the shared audit texts) and for kitdump; an after-read step
// of the list mends what the values read say together. What rows cannot say (flag words packed
// by version, dash arrays, counts that size arrays, values read through other records) is a
// row whose filing is hand code, run at the row's place in each order.
//
// A row names only what differs from the defaults of QvFieldRow:
//   {QV_MEMBER(center), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain}
#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>
#include <vector>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/rows/dwg_order.h"
#include "kit/db/core/rows/field_codecs.h"
#include "kit/db/core/rows/field_value.h"
#include "kit/db/core/rows/member_codecs.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/wide_string.h"

// What a row's hand code and fixes are handed: the filer and the record being filed.
template <class Impl>
struct QvFieldContext {
  Impl& impl;
  QvDbObject* record;
  bool r12;  // the R12 DXF form

  QvDbObjectId recordId() const { return record != nullptr ? record->objectId() : QvDbObjectId(); }
};

// Hand code for a row, per form (null members: the row's kind files it, or nothing); readDxf
// answers whether it took the group.
template <class Impl>
struct QvFieldHand {
  void (*writeDwg)(Impl& impl, QvDbDwgFiler* filer) = nullptr;
  void (*readDwg)(QvFieldContext<Impl>& context, QvDbDwgFiler* filer) = nullptr;
  void (*writeDxf)(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group) = nullptr;
  bool (*readDxf)(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) = nullptr;
};

// One row. The columns are declared in the order a designated initialiser names them.
template <class Impl>
struct QvFieldRow {
  const char* member = "";
  // The value, and storing one read (a read may repair it, reporting through the filer).
  QvFieldValue (*get)(Impl& impl) = nullptr;
  void (*set)(QvFieldContext<Impl>& context, QvFieldValue value, const QvDbFiler* filer) = nullptr;
  // The DWG item written from and read into the value as the record keeps it, as get and set
  // file it through the slot (null: through them): the row's own code, which the member macros
  // give.
  void (*writeDwgMember)(Impl& impl, const QvFieldForm& form, QvDbDwgFiler* filer) = nullptr;
  void (*readDwgMember)(QvFieldContext<Impl>& context, const QvFieldForm& form, QvDbDwgFiler* filer) = nullptr;
  // Whether a record has the row (null: every record): a row a record lacks is neither filed,
  // taken when read, started nor audited (a value kept only by some records of the class).
  bool (*present)(const Impl& impl) = nullptr;
  QvFieldType type = QvFieldType::kHand;
  QvDbReferenceType reference = kQvHardPointerRef;  // an Id row's kind of reference
  // DXF: the group (0: none), the versions it is written in and how, the digits of its reals
  // (0: the filer's), whether the R12 form has it too.
  int dxf = 0;
  QvFieldVersions dxfVersions = kQvEveryVersion;
  QvDxfWrite dxfWrite = QvDxfWrite::kAlways;
  int digits = 0;
  bool inR12 = false;
  // Whether the R12 form of the flat versions (qvDxfR12WritesFlatPoints) writes the row flat: a
  // Point3d in x and y, a row of any other kind not at all.
  bool flatInR12 = false;
  // DWG: the item's form (none: no item), the versions it exists in and its place in the DWG
  // order (rows sharing a place keep the list's order).
  QvDwgCodec dwg = QvDwgCodec::kNone;
  QvFieldVersions dwgVersions = kQvEveryVersion;
  int dwgPlace = 0;
  // Place among the groups kitdump prints for the record type (0: not printed).
  int dump = 0;
  // The default: left out of DXF at it (UnlessDefault), the DWG default of a real coded against
  // one, the value a reading starts from (QvFieldRows::startRead).
  QvFieldValue byDefault = {};
  // Whether a setter takes a value (null: any); 5 is thrown for one it refuses.
  bool (*accepts)(const QvFieldValue& value) = nullptr;
  QvFieldHand<Impl> hand = {};
  // The audit: check (null: none) answers whether the value is sound; otherwise the error is
  // printed with valueText (and the value), ruleText and the text fix answers, and fix
  // applies it when the audit fixes.
  bool (*check)(Impl& impl) = nullptr;
  QvResultCode valueText = eQvOk;
  QvResultCode ruleText = eQvOk;
  QvString (*fix)(Impl& impl, QvDbHostAppServices* services, bool apply) = nullptr;

  QvFieldForm form() const { return {type, reference, dxf, dxfWrite, digits, dwg, &byDefault}; }
  bool hasDwgItem(int version) const { return dwg != QvDwgCodec::kNone && dwgVersions.has(version); }
  bool isIn(const Impl& impl) const { return present == nullptr || present(impl); }
};

template <class Impl>
class QvFieldRows {
 public:
  using Row = QvFieldRow<Impl>;
  using Context = QvFieldContext<Impl>;
  // A step after the rows are read, for what the values say together.
  using AfterRead = void (*)(Context& context, QvDbFiler* filer);

  // The function of QV_FIELD_ROWS_BEGIN and _END, which makes its list at its first call.
  using List = std::span<const Row> (*)();
  // Where a list's DWG order is kept once made (null until then).
  using KeptOrder = std::atomic<const void* const*>;

  // The rows of list, made when first asked for, not at the program's start; their DWG order
  // is kept in *keptAt, a slot of the program's life that only this list uses. The macros give
  // a zero-initialised one, which lies beside the list's first-use guard that a first use
  // writes anyway: this object is only read, and the page holding it is never copied.
  constexpr QvFieldRows(List list, KeptOrder* keptAt, AfterRead afterRead = nullptr)
      : list_(list), keptAt_(keptAt), afterRead_(afterRead) {}
  // Refers to rows, a list that lives as long as the program (a function's static one).
  constexpr QvFieldRows(const Row* rows, std::size_t count, AfterRead afterRead = nullptr)
      : rows_(rows, count), afterRead_(afterRead) {}
  // No rows: a filing whose work is all its own steps.
  constexpr QvFieldRows() = default;

  std::span<const Row> rows() const { return list_ != nullptr ? list_() : rows_; }
  // The rows with a DWG item (a codec other than kNone) in DWG order: by place, rows sharing a
  // place in list order, then a null. Made once per row list (the lists live as long as the
  // program), then kept: the walks below never step over a row no version files.
  const void* const* keptDwgOrder() const {
    KeptOrder& slot = keptAt_ != nullptr ? *keptAt_ : dwgOrder_;
    const void* const* kept = slot.load(std::memory_order_acquire);
    if (kept == nullptr) {
      const std::span<const Row> list = rows();
      kept = list.empty() ? qvMakeDwgOrder(nullptr, nullptr, sizeof(Row), 0)
                          : qvMakeDwgOrder(list.data(), &list.front().dwgPlace, sizeof(Row), list.size(),
                                           &list.front().dwg);
      slot.store(kept, std::memory_order_release);
    }
    return kept;
  }
  // The same rows as a list of their own.
  std::vector<const Row*> dwgOrder() const {
    std::vector<const Row*> order;
    for (const void* const* at = keptDwgOrder(); *at != nullptr; ++at) order.push_back(static_cast<const Row*>(*at));
    return order;
  }
  // The row of member (null when the list has no such row).
  const Row* rowOf(const char* member) const {
    for (const Row& row : rows())
      if (std::strcmp(row.member, member) == 0) return &row;
    return nullptr;
  }

  // The DWG items of the version, in DWG order.
  void writeDwg(Impl& impl, QvDbDwgFiler* filer) const {
    const int version = filer->dwgVersion();
    for (const void* const* at = keptDwgOrder(); *at != nullptr; ++at)
      writeDwgRow(*static_cast<const Row*>(*at), impl, filer, version);
  }
  // The DWG items of the version, then the after-read step.
  void readDwg(Context& context, QvDbDwgFiler* filer) const {
    const int version = filer->dwgVersion();
    for (const void* const* at = keptDwgOrder(); *at != nullptr; ++at)
      readDwgRow(*static_cast<const Row*>(*at), context, filer, version);
    finishRead(context, filer);
  }
  // The DWG item of one row in the version (nothing when the row has none or the record
  // lacks it): what the two walks above do at each row, for a filing that walks the rows
  // its own way (inlined where called, so that each row of such a walk has calls of its own).
  [[gnu::always_inline]] static void writeDwgRow(const Row& row, Impl& impl, QvDbDwgFiler* filer, int version) {
    if (!row.hasDwgItem(version) || !row.isIn(impl)) return;
    if (row.hand.writeDwg != nullptr) {
      row.hand.writeDwg(impl, filer);
    } else if (row.type != QvFieldType::kHand) {
      if (row.writeDwgMember != nullptr)
        row.writeDwgMember(impl, row.form(), filer);
      else
        qvWriteFieldDwg(row.form(), row.get(impl), filer);
    }
  }
  [[gnu::always_inline]] static void readDwgRow(const Row& row, Context& context, QvDbDwgFiler* filer, int version) {
    if (!row.hasDwgItem(version) || !row.isIn(context.impl)) return;
    if (row.hand.readDwg != nullptr) {
      row.hand.readDwg(context, filer);
    } else if (row.type != QvFieldType::kHand) {
      if (row.readDwgMember != nullptr) {
        row.readDwgMember(context, row.form(), filer);
      } else {
        const QvDbObjectId named = qvRecordNamedByDwgRead(row.type, context.record);
        row.set(context, qvReadFieldDwg(row.form(), filer, named), filer);
      }
    }
  }

  // The DXF groups of the filer's version (the R12 form: the rows it has), in list order.
  void writeDxf(const Context& context, QvDbDxfFiler* filer) const {
    const int version = filer->dwgVersion();
    for (const Row& row : rows()) {
      if (row.dxf == 0 || !row.dxfVersions.has(version)) continue;
      if ((context.r12 && !row.inR12) || !row.isIn(context.impl)) continue;
      writeRowDxf(context, row, filer);
    }
  }
  // The DXF groups of the rows of members, in that order, whatever their versions and forms
  // (a form that orders them otherwise).
  void writeDxfRows(const Context& context, QvDbDxfFiler* filer, std::initializer_list<const char*> members) const {
    for (const char* member : members) {
      const Row* row = rowOf(member);
      if (row == nullptr || !row->isIn(context.impl)) continue;
      writeRowDxf(context, *row, filer);
    }
  }
  // Reads the group of code when a row takes it (whatever the version); false otherwise.
  bool readDxf(Context& context, QvDbDxfFiler* filer, int code) const {
    for (const Row& row : rows()) {
      // A row read by its kind takes its own group only, a colour's its three: a row of
      // another group is passed at once.
      const bool byHand = row.hand.readDxf != nullptr;
      if (!byHand && row.dxf != code && row.type != QvFieldType::kColour) continue;
      if ((context.r12 && !row.inR12) || !row.isIn(context.impl)) continue;
      if (byHand) {
        if (row.hand.readDxf(context, filer, row.dxf, code)) return true;
      } else if (qvFieldTakesDxf(row.form(), code)) {
        row.set(context, qvReadFieldDxf(row.form(), filer, context.recordId()), filer);
        return true;
      }
    }
    return false;
  }
  // The groups up to the end of the subclass: each to the row that takes it, else to
  // others(code) (answering whether it took it), else passed over; then the after-read step.
  template <class Others>
  void readDxfSubclass(Context& context, QvDbDxfFiler* filer, Others&& others) const {
    while (!filer->atSubclassDataEnd()) {
      const int code = filer->nextGroupCode();
      if (!readDxf(context, filer, code) && !others(code)) qvSkipDxfGroup(filer);
    }
    finishRead(context, filer);
  }
  // Sets every value row to its default: what a reading that may leave groups out starts from.
  void startRead(Context& context) const {
    for (const Row& row : rows())
      if (row.type != QvFieldType::kHand && row.isIn(context.impl)) row.set(context, row.byDefault, nullptr);
  }
  // The after-read step alone, for readers that walk the groups themselves.
  void finishRead(Context& context, QvDbFiler* filer) const {
    if (afterRead_ != nullptr) afterRead_(context, filer);
  }

  // The row of member when it accepts value (as a setter takes it); 5 (thrown) when it does
  // not or no value row has that member.
  const Row& accepted(const char* member, const QvFieldValue& value) const {
    const Row* row = rowOf(member);
    if (row == nullptr || row->type == QvFieldType::kHand) qvRaise(eQvInvalidInput);
    if (row->accepts != nullptr && !row->accepts(value)) qvRaise(eQvInvalidInput);
    return *row;
  }

  // The rows' checks in list order: each failing one is printed on info for named, with the
  // value as it was before the fix, and, when the audit fixes, fixed. The count of errors.
  int audit(Impl& impl, const QvDbObject* named, QvDbHostAppServices* services, QvAuditInfo* info) const {
    int errors = 0;
    for (const Row& row : rows()) {
      if (row.check == nullptr || !row.isIn(impl) || row.check(impl)) continue;
      ++errors;
      const QvString found = qvFieldValueText(row.form(), row.valueText, row.get(impl), services);
      const QvString fixed = row.fix(impl, services, info->shouldFixErrors());
      info->printObjectError(named, found, qvAuditMessage(services, row.ruleText), fixed);
    }
    return errors;
  }

  // The groups kitdump prints, in its order.
  std::vector<int> dumpGroups() const {
    std::vector<const Row*> dumped;
    for (const Row& row : rows())
      if (row.dump != 0) dumped.push_back(&row);
    std::stable_sort(dumped.begin(), dumped.end(), [](const Row* a, const Row* b) { return a->dump < b->dump; });
    std::vector<int> groups;
    for (const Row* row : dumped) groups.push_back(row->dxf);
    return groups;
  }
  // The printed groups of text rows (kitdump prints them empty when the filing leaves them
  // out).
  std::vector<int> dumpTextGroups() const {
    std::vector<int> groups;
    for (const Row& row : rows())
      if (row.dump != 0 && row.type == QvFieldType::kText) groups.push_back(row.dxf);
    return groups;
  }

 private:
  // The row's group by its hand code or its kind, flat where the R12 form asks it.
  static void writeRowDxf(const Context& context, const Row& row, QvDbDxfFiler* filer) {
    const bool flat = row.flatInR12 && context.r12 && qvDxfR12WritesFlatPoints(filer);
    if (flat && row.type != QvFieldType::kPoint3d) return;
    if (row.hand.writeDxf != nullptr) {
      row.hand.writeDxf(context, filer, row.dxf);
    } else if (row.type != QvFieldType::kHand) {
      QvFieldForm form = row.form();
      form.flat = flat;
      qvWriteFieldDxf(form, row.get(context.impl), filer);
    }
  }
  List list_ = nullptr;
  std::span<const Row> rows_;
  KeptOrder* keptAt_ = nullptr;
  AfterRead afterRead_ = nullptr;
  // The kept DWG order of rows given as an array, once asked for.
  mutable KeptOrder dwgOrder_ = nullptr;
};

// The first columns of a row filing the member NAME of the list's record as it is kept: its
// name, its value and storing a value read.
#define QV_MEMBER(NAME)                                                                             \
  .member = #NAME, .get = [](QvFieldRowImpl& impl) { return qvFieldValueOf(impl.NAME); },           \
  .set = [](QvFieldContext<QvFieldRowImpl>& context, QvFieldValue value, const QvDbFiler*) {        \
    qvFieldStore(context.impl.NAME, qvFieldAs<decltype(context.impl.NAME)>(value));                 \
  },                                                                                                \
  QV_MEMBER_DWG_WRITE(impl.NAME),                                                                   \
  .readDwgMember = [](QvFieldContext<QvFieldRowImpl>& context, const QvFieldForm& form,             \
                      QvDbDwgFiler* filer) {                                                        \
    using Member = std::remove_cvref_t<decltype(context.impl.NAME)>;                                \
    qvFieldStore(context.impl.NAME, qvReadDwgAs<Member>(form, filer, context));                     \
  }
// The same for a member stored through the record's function STORE (taking the value).
#define QV_MEMBER_STORED(NAME, STORE)                                                               \
  .member = #NAME, .get = [](QvFieldRowImpl& impl) { return qvFieldValueOf(impl.NAME); },           \
  .set = [](QvFieldContext<QvFieldRowImpl>& context, QvFieldValue value, const QvDbFiler*) {        \
    context.impl.STORE(qvFieldAs<decltype(context.impl.NAME)>(value));                              \
  },                                                                                                \
  QV_MEMBER_DWG_WRITE(impl.NAME),                                                                   \
  .readDwgMember = [](QvFieldContext<QvFieldRowImpl>& context, const QvFieldForm& form,             \
                      QvDbDwgFiler* filer) {                                                        \
    using Member = std::remove_cvref_t<decltype(context.impl.NAME)>;                                \
    context.impl.STORE(qvReadDwgAs<Member>(form, filer, context));                                  \
  }
// The column writing the DWG item of GET, an expression of `impl`.
#define QV_MEMBER_DWG_WRITE(GET)                                                                    \
  .writeDwgMember = [](QvFieldRowImpl& impl, const QvFieldForm& form, QvDbDwgFiler* filer) {        \
    qvWriteDwgAs(form, GET, filer);                                                                 \
  }

// A row list, made at its first use: QV_FIELD_ROWS_BEGIN(Impl), the rows, then QV_FIELD_ROWS_END(name) to make
// `name`, its QvFieldRows, or QV_FIELD_ROWS_END_AFTER(name, step) with an after-read step.
#define QV_FIELD_ROWS_BEGIN(ImplType)                                      \
  using QvFieldRowImpl = ImplType;                                         \
  static std::span<const QvFieldRow<QvFieldRowImpl>> qvFieldRowList() {   \
    static const QvFieldRow<QvFieldRowImpl> list[] = {
#define QV_FIELD_ROWS_END(name)                                             \
  };                                                                        \
  return list;                                                              \
  }                                                                         \
  static constinit QvFieldRows<QvFieldRowImpl>::KeptOrder name##DwgOrder{}; \
  const QvFieldRows<QvFieldRowImpl> name(qvFieldRowList, &name##DwgOrder);
#define QV_FIELD_ROWS_END_AFTER(name, afterRead)                            \
  };                                                                        \
  return list;                                                              \
  }                                                                         \
  static constinit QvFieldRows<QvFieldRowImpl>::KeptOrder name##DwgOrder{}; \
  const QvFieldRows<QvFieldRowImpl> name(qvFieldRowList, &name##DwgOrder, afterRead);

// The positional row form of the older .def files, which a source includes between
// QV_FIELD_ROWS_BEGIN and QV_FIELD_ROWS_END with QV_FIELD defined as QV_FIELD_ROW and
// QV_FIELD_HAND as QV_FIELD_HAND_ROW:
//   QV_FIELD(MEMBER, TYPE, DXF, DXFVERSIONS, DXFWRITE, R12, DWGVERSIONS, DWGPLACE, DUMP, DEFAULT,
//            GET, SET, HAND, CHECK, VALUETEXT, RULETEXT, FIX)
//     TYPE a QvFieldType without its k; DXF the group (0: none); DXFWRITE Always or
//     UnlessDefault; R12 whether the R12 DXF form has it; the DWG item in the kind's plain form
//     in DWGVERSIONS; DUMP its place among kitdump's groups (0: none). GET is an expression of
//     `impl` (Impl&); SET a statement storing `value` (the kind's C++ value) into `impl`, with
//     `context` and `filer` at hand for a repair. HAND a QvFieldHand<Impl> for the forms the
//     kind cannot say. CHECK (bool(Impl&)) and FIX (QvString(Impl&, QvDbHostAppServices*,
//     bool apply)) or nullptr; VALUETEXT and RULETEXT name message rows (Ok: none).
//   QV_FIELD_HAND(MEMBER, DXF, DXFVERSIONS, R12, DWGVERSIONS, DWGPLACE, DUMP, HAND)
//     a row filed by hand code only.
#define QV_FIELD_ROW(MEMBER, TYPE, DXF, DXFVERSIONS, DXFWRITE, R12, DWGVERSIONS, DWGPLACE, DUMP, DEFAULT, \
                     GET, SET, HAND, CHECK, VALUETEXT, RULETEXT, FIX)                                   \
  {.member = #MEMBER,                                                                                  \
   .get = [](QvFieldRowImpl& impl) { return qvFieldValueOf(GET); },                                    \
   .set = [](QvFieldContext<QvFieldRowImpl>& context, QvFieldValue read, const QvDbFiler* filer) {     \
     QvFieldRowImpl& impl = context.impl;                                                              \
     auto value = qvFieldCast<QvFieldType::k##TYPE>(read);                                             \
     static_cast<void>(filer);                                                                         \
     SET;                                                                                              \
   },                                                                                                  \
   QV_MEMBER_DWG_WRITE(GET),                                                                           \
   .readDwgMember = [](QvFieldContext<QvFieldRowImpl>& context, const QvFieldForm& form,               \
                       QvDbDwgFiler* dwgFiler) {                                                       \
     QvFieldRowImpl& impl = context.impl;                                                              \
     using Value = decltype(qvFieldCast<QvFieldType::k##TYPE>(QvFieldValue()));                        \
     auto value = qvReadDwgAs<Value>(form, dwgFiler, context);                                         \
     const QvDbFiler* filer = dwgFiler;                                                                \
     static_cast<void>(filer);                                                                         \
     SET;                                                                                              \
   },                                                                                                  \
   .type = QvFieldType::k##TYPE,                                                                       \
   .dxf = DXF,                                                                                         \
   .dxfVersions = DXFVERSIONS,                                                                         \
   .dxfWrite = QvDxfWrite::k##DXFWRITE,                                                                \
   .inR12 = R12,                                                                                       \
   .dwg = kQvDwgPlain,                                                                                 \
   .dwgVersions = DWGVERSIONS,                                                                         \
   .dwgPlace = DWGPLACE,                                                                               \
   .dump = DUMP,                                                                                       \
   .byDefault = qvFieldValueOf(DEFAULT),                                                               \
   .hand = HAND,                                                                                       \
   .check = CHECK,                                                                                     \
   .valueText = eQv##VALUETEXT,                                                                        \
   .ruleText = eQv##RULETEXT,                                                                          \
   .fix = FIX},
#define QV_FIELD_HAND_ROW(MEMBER, DXF, DXFVERSIONS, R12, DWGVERSIONS, DWGPLACE, DUMP, HAND)                 \
  {.member = #MEMBER, .dxf = DXF, .dxfVersions = DXFVERSIONS, .inR12 = R12, .dwg = kQvDwgPlain,           \
   .dwgVersions = DWGVERSIONS, .dwgPlace = DWGPLACE, .dump = DUMP, .hand = HAND},
