// The fields of a persistent class as rows. Each class keeps one row list, an X-macro .def
// beside the class, listed in DXF order: the member, its type, its DXF group with the versions
// it is written in, its DWG item with the versions it exists in and its place in the DWG
// order, its default, its check and its fix, and its place among the groups kitdump prints.
// QvFieldRows walks the list: to the DWG and DXF filers, through the audit (check, then fix,
// with the shared audit texts) and for kitdump. What rows cannot say (flag words packed by
// version, dash arrays, counts that size arrays, values read through other records) is a row
// whose filing is hand code, run at the row's place in each order.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <vector>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/wide_string.h"

// A row's value in the form its type keeps it.
struct QvFieldValue {
  std::int32_t integer = 0;  // Bool, UInt8, Int16
  double real = 0.0;         // Real, Angle
  QvString text;             // Text
  QvDbObjectId id;           // Id

  static QvFieldValue of(std::int32_t value) { return {value, 0.0, {}, {}}; }
  static QvFieldValue of(double value) { return {0, value, {}, {}}; }
  static QvFieldValue of(const QvString& value) { return {0, 0.0, value, {}}; }
  static QvFieldValue of(QvDbObjectId value) { return {0, 0.0, {}, value}; }
};

// How a row's value is kept, and so how its DWG item and DXF group are filed: a flag (DWG B),
// a byte (RC, a 16-bit DXF group), a 16-bit value (BS), a real (BD), an angle (BD, DXF in
// degrees), a text (T), a hard pointer (H, a DXF id). Hand: filed by the row's own functions.
enum class QvFieldType : std::uint8_t { kBool, kUInt8, kInt16, kReal, kAngle, kText, kId, kHand };

// A version range: the versions above `above` and up to `upTo`.
struct QvFieldVersions {
  int above = -1;
  int upTo = INT_MAX;
  bool has(int version) const { return version > above && version <= upTo; }
};
inline constexpr QvFieldVersions kQvEveryVersion{};
inline constexpr QvFieldVersions kQvNoVersion{INT_MAX, INT_MAX};

// How a DXF group is written: always, or left out at the row's default (a text when empty).
enum class QvDxfWrite : std::uint8_t { kAlways, kUnlessDefault };

// What a row's hand code and fixes are handed: the filer and the record being filed.
template <class Impl>
struct QvFieldContext {
  Impl& impl;
  QvDbObject* record;
  bool r12;  // the R12 DXF form
};

template <class Impl>
struct QvFieldRow {
  const char* member;
  QvFieldType type;
  // DXF: the group (0: none), the versions it is written in and how, whether the R12 form
  // has it too.
  int dxfGroup;
  QvFieldVersions dxfVersions;
  QvDxfWrite dxfWrite;
  bool inR12;
  // DWG: the versions the item exists in and its place in the DWG order (rows sharing a place
  // keep the list's order).
  QvFieldVersions dwgVersions;
  int dwgPlace;
  // Place among the groups kitdump prints for the record type (0: not printed).
  int dumpPlace;
  QvFieldValue defaultValue;
  // The value, and storing one read (a read may repair it, reporting through the filer).
  QvFieldValue (*get)(Impl& impl);
  void (*set)(QvFieldContext<Impl>& context, QvFieldValue value, const QvDbFiler* filer);
  // Hand code: a Hand row's filing, or a value row's filing in a form the row's type cannot
  // say (null: the type's filing, or nothing for a Hand row); readDxf answers whether it took
  // the group.
  void (*writeDwg)(Impl& impl, QvDbDwgFiler* filer);
  void (*readDwg)(QvFieldContext<Impl>& context, QvDbDwgFiler* filer);
  void (*writeDxf)(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group);
  bool (*readDxf)(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code);
  // The audit: check (null: none) answers whether the value is sound; otherwise the error is
  // printed with valueText (and the value), ruleText and the text fix answers, and fix
  // applies it when the audit fixes.
  bool (*check)(Impl& impl);
  QvResultCode valueText;
  QvResultCode ruleText;
  QvString (*fix)(Impl& impl, QvDbHostAppServices* services, bool apply);
};

template <class Impl>
class QvFieldRows {
 public:
  using Row = QvFieldRow<Impl>;
  QvFieldRows(const Row* rows, std::size_t count) : rows_(rows, rows + count) {}

  const std::vector<Row>& rows() const { return rows_; }

  // The DWG items of the version, in DWG order.
  void writeDwg(Impl& impl, QvDbDwgFiler* filer) const {
    for (const Row* row : dwgOrder()) {
      if (!row->dwgVersions.has(filer->dwgVersion())) continue;
      if (row->writeDwg != nullptr) {
        row->writeDwg(impl, filer);
      } else if (row->type != QvFieldType::kHand) {
        writeDwgItem(*row, row->get(impl), filer);
      }
    }
  }
  void readDwg(QvFieldContext<Impl>& context, QvDbDwgFiler* filer) const {
    for (const Row* row : dwgOrder()) {
      if (!row->dwgVersions.has(filer->dwgVersion())) continue;
      if (row->readDwg != nullptr) {
        row->readDwg(context, filer);
      } else if (row->type != QvFieldType::kHand) {
        row->set(context, readDwgItem(*row, filer), filer);
      }
    }
  }

  // The DXF groups of the filer's version (the R12 form: the rows it has), in list order.
  void writeDxf(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer) const {
    for (const Row& row : rows_) {
      if (row.dxfGroup == 0 || !row.dxfVersions.has(filer->dwgVersion())) continue;
      if (context.r12 && !row.inR12) continue;
      if (row.writeDxf != nullptr) {
        row.writeDxf(context, filer, row.dxfGroup);
      } else if (row.type != QvFieldType::kHand) {
        writeDxfGroup(row, row.get(context.impl), filer);
      }
    }
  }
  // Reads the group of code when a row takes it (whatever the version); false otherwise.
  bool readDxf(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int code) const {
    for (const Row& row : rows_) {
      if (context.r12 && !row.inR12) continue;
      if (row.readDxf != nullptr) {
        if (row.readDxf(context, filer, row.dxfGroup, code)) return true;
      } else if (row.type != QvFieldType::kHand && row.dxfGroup == code) {
        row.set(context, readDxfGroup(row, filer), filer);
        return true;
      }
    }
    return false;
  }

  // The rows' checks in list order: each failing one is printed on info for named and, when
  // the audit fixes, fixed. The count of errors.
  int audit(Impl& impl, const QvDbObject* named, QvDbHostAppServices* services, QvAuditInfo* info) const {
    int errors = 0;
    for (const Row& row : rows_) {
      if (row.check == nullptr || row.check(impl)) continue;
      ++errors;
      const bool apply = info->shouldFixErrors();
      info->printObjectError(named, valueText(row, row.get(impl), services),
                             qvAuditMessage(services, row.ruleText), row.fix(impl, services, apply));
    }
    return errors;
  }

  // The groups kitdump prints, in its order.
  std::vector<int> dumpGroups() const {
    std::vector<const Row*> dumped;
    for (const Row& row : rows_)
      if (row.dumpPlace != 0) dumped.push_back(&row);
    std::stable_sort(dumped.begin(), dumped.end(),
                     [](const Row* a, const Row* b) { return a->dumpPlace < b->dumpPlace; });
    std::vector<int> groups;
    for (const Row* row : dumped) groups.push_back(row->dxfGroup);
    return groups;
  }
  // The printed groups of text rows (kitdump prints them empty when the filing leaves them
  // out).
  std::vector<int> dumpTextGroups() const {
    std::vector<int> groups;
    for (const Row& row : rows_)
      if (row.dumpPlace != 0 && row.type == QvFieldType::kText) groups.push_back(row.dxfGroup);
    return groups;
  }

 private:
  std::vector<const Row*> dwgOrder() const {
    std::vector<const Row*> order;
    for (const Row& row : rows_) order.push_back(&row);
    std::stable_sort(order.begin(), order.end(),
                     [](const Row* a, const Row* b) { return a->dwgPlace < b->dwgPlace; });
    return order;
  }

  static void writeDwgItem(const Row& row, const QvFieldValue& value, QvDbDwgFiler* filer) {
    switch (row.type) {
      case QvFieldType::kBool: filer->writeBoolean(value.integer != 0); break;
      case QvFieldType::kUInt8: filer->writeUInt8(std::uint8_t(value.integer)); break;
      case QvFieldType::kInt16: filer->writeInt16(std::int16_t(value.integer)); break;
      case QvFieldType::kReal:
      case QvFieldType::kAngle: filer->writeDouble(value.real); break;
      case QvFieldType::kText: filer->writeString(value.text); break;
      case QvFieldType::kId: filer->writeHardPointer(value.id); break;
      case QvFieldType::kHand: break;
    }
  }
  static QvFieldValue readDwgItem(const Row& row, QvDbDwgFiler* filer) {
    switch (row.type) {
      case QvFieldType::kBool: return QvFieldValue::of(std::int32_t(filer->readBoolean()));
      case QvFieldType::kUInt8: return QvFieldValue::of(std::int32_t(filer->readUInt8()));
      case QvFieldType::kInt16: return QvFieldValue::of(std::int32_t(filer->readInt16()));
      case QvFieldType::kReal:
      case QvFieldType::kAngle: return QvFieldValue::of(filer->readDouble());
      case QvFieldType::kText: return QvFieldValue::of(filer->readString());
      case QvFieldType::kId: return QvFieldValue::of(filer->readHardPointer());
      case QvFieldType::kHand: break;
    }
    return {};
  }

  static void writeDxfGroup(const Row& row, const QvFieldValue& value, QvDbDxfFiler* filer) {
    const int code = row.dxfGroup;
    const bool optional = row.dxfWrite == QvDxfWrite::kUnlessDefault;
    const QvFieldValue& byDefault = row.defaultValue;
    switch (row.type) {
      case QvFieldType::kBool:
        if (optional) {
          filer->writeBoolOpt(code, value.integer != 0, byDefault.integer != 0);
        } else {
          filer->writeBool(code, value.integer != 0);
        }
        break;
      case QvFieldType::kUInt8:
      case QvFieldType::kInt16:
        if (optional) {
          filer->writeInt16Opt(code, value.integer, byDefault.integer);
        } else {
          filer->writeInt16(code, std::int16_t(value.integer));
        }
        break;
      case QvFieldType::kReal:
        if (!optional || filer->writesDefaultValues() || value.real != byDefault.real)
          filer->writeDouble(code, value.real);
        break;
      case QvFieldType::kAngle:
        if (!optional || filer->writesDefaultValues() || value.real != byDefault.real)
          filer->writeAngle(code, value.real);
        break;
      case QvFieldType::kText:
        if (optional) {
          filer->writeStringOpt(code, value.text);
        } else {
          filer->writeString(code, value.text);
        }
        break;
      case QvFieldType::kId:
        if (optional) {
          filer->writeObjectIdOpt(code, value.id);
        } else {
          filer->writeObjectId(code, value.id);
        }
        break;
      case QvFieldType::kHand: break;
    }
  }
  static QvFieldValue readDxfGroup(const Row& row, QvDbDxfFiler* filer) {
    switch (row.type) {
      case QvFieldType::kBool: return QvFieldValue::of(std::int32_t(filer->readBool()));
      case QvFieldType::kUInt8:
      case QvFieldType::kInt16: return QvFieldValue::of(std::int32_t(filer->readInt16()));
      case QvFieldType::kReal: return QvFieldValue::of(filer->readDouble());
      case QvFieldType::kAngle: return QvFieldValue::of(filer->readAngle());
      case QvFieldType::kText: return QvFieldValue::of(filer->readStringValue());
      case QvFieldType::kId: return QvFieldValue::of(filer->readObjectId());
      case QvFieldType::kHand: break;
    }
    return {};
  }

  static QvString valueText(const Row& row, const QvFieldValue& value, QvDbHostAppServices* services) {
    switch (row.type) {
      case QvFieldType::kId: return qvAuditMessage(services, row.valueText, qvAuditIdText(value.id));
      case QvFieldType::kText: return qvAuditMessage(services, row.valueText, value.text);
      case QvFieldType::kReal:
      case QvFieldType::kAngle: return qvAuditMessage(services, row.valueText, value.real);
      default: return qvAuditMessage(services, row.valueText, int(value.integer));
    }
  }

  std::vector<Row> rows_;
};

// Hand code for a row, per form (null members: the row's type files it, or nothing).
template <class Impl>
struct QvFieldHand {
  void (*writeDwg)(Impl& impl, QvDbDwgFiler* filer) = nullptr;
  void (*readDwg)(QvFieldContext<Impl>& context, QvDbDwgFiler* filer) = nullptr;
  void (*writeDxf)(const QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group) = nullptr;
  bool (*readDxf)(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int group, int code) = nullptr;
};

// The C++ value of a row type, and its conversion from a QvFieldValue.
template <QvFieldType type>
auto qvFieldCast(const QvFieldValue& value) {
  if constexpr (type == QvFieldType::kBool) {
    return value.integer != 0;
  } else if constexpr (type == QvFieldType::kUInt8) {
    return std::uint8_t(value.integer);
  } else if constexpr (type == QvFieldType::kInt16) {
    return std::int16_t(value.integer);
  } else if constexpr (type == QvFieldType::kReal || type == QvFieldType::kAngle) {
    return value.real;
  } else if constexpr (type == QvFieldType::kText) {
    return value.text;
  } else {
    return value.id;
  }
}

inline QvFieldValue qvFieldValueOf(bool value) { return QvFieldValue::of(std::int32_t(value)); }
inline QvFieldValue qvFieldValueOf(std::uint8_t value) { return QvFieldValue::of(std::int32_t(value)); }
inline QvFieldValue qvFieldValueOf(std::int16_t value) { return QvFieldValue::of(std::int32_t(value)); }
inline QvFieldValue qvFieldValueOf(int value) { return QvFieldValue::of(std::int32_t(value)); }
inline QvFieldValue qvFieldValueOf(double value) { return QvFieldValue::of(value); }
inline QvFieldValue qvFieldValueOf(const QvString& value) { return QvFieldValue::of(value); }
inline QvFieldValue qvFieldValueOf(QvDbObjectId value) { return QvFieldValue::of(value); }

// The rows of a class's .def, which a source includes between QV_FIELD_ROWS_BEGIN(Impl) and
// QV_FIELD_ROWS_END(name), with QV_FIELD defined as QV_FIELD_ROW and QV_FIELD_HAND as
// QV_FIELD_HAND_ROW, to make `name`, its QvFieldRows. Rows:
//   QV_FIELD(MEMBER, TYPE, DXF, DXFVERSIONS, DXFWRITE, R12, DWGVERSIONS, DWGPLACE, DUMP, DEFAULT,
//            GET, SET, HAND, CHECK, VALUETEXT, RULETEXT, FIX)
//     TYPE a QvFieldType without its k; DXF the group (0: none); DXFWRITE Always or
//     UnlessDefault; R12 whether the R12 DXF form has it; DUMP its place among kitdump's groups
//     (0: none). GET is an expression of `impl` (Impl&); SET a statement storing `value` (the
//     type's C++ value) into `impl`, with `context` and `filer` at hand for a repair. HAND a
//     QvFieldHand<Impl> for the forms the type cannot say. CHECK (bool(Impl&)) and FIX
//     (QvString(Impl&, QvDbHostAppServices*, bool apply)) or nullptr; VALUETEXT and RULETEXT
//     name message rows (Ok: none).
//   QV_FIELD_HAND(MEMBER, DXF, DXFVERSIONS, R12, DWGVERSIONS, DWGPLACE, DUMP, HAND)
//     a row filed by hand code only.
#define QV_FIELD_ROWS_BEGIN(ImplType)            \
  using QvFieldRowImpl = ImplType;               \
  const QvFieldRow<QvFieldRowImpl> kQvFieldRowList[] = {
#define QV_FIELD_ROW(MEMBER, TYPE, DXF, DXFVERSIONS, DXFWRITE, R12, DWGVERSIONS, DWGPLACE, DUMP,       \
                 DEFAULT, GET, SET, HAND, CHECK, VALUETEXT, RULETEXT, FIX)                        \
  {#MEMBER, QvFieldType::k##TYPE, DXF, DXFVERSIONS, QvDxfWrite::k##DXFWRITE, R12, DWGVERSIONS,     \
   DWGPLACE, DUMP, qvFieldValueOf(DEFAULT),                                                       \
   [](QvFieldRowImpl& impl) { return qvFieldValueOf(GET); },                                      \
   [](QvFieldContext<QvFieldRowImpl>& context, QvFieldValue read, const QvDbFiler* filer) {       \
     QvFieldRowImpl& impl = context.impl;                                                         \
     auto value = qvFieldCast<QvFieldType::k##TYPE>(read);                                        \
     static_cast<void>(filer);                                                                    \
     SET;                                                                                         \
   },                                                                                             \
   (HAND).writeDwg, (HAND).readDwg, (HAND).writeDxf, (HAND).readDxf, CHECK, eQv##VALUETEXT,        \
   eQv##RULETEXT, FIX},
#define QV_FIELD_HAND_ROW(MEMBER, DXF, DXFVERSIONS, R12, DWGVERSIONS, DWGPLACE, DUMP, HAND)          \
  {#MEMBER, QvFieldType::kHand, DXF, DXFVERSIONS, QvDxfWrite::kAlways, R12, DWGVERSIONS,           \
   DWGPLACE, DUMP, {}, nullptr, nullptr, (HAND).writeDwg, (HAND).readDwg, (HAND).writeDxf,        \
   (HAND).readDxf, nullptr, eQvOk, eQvOk, nullptr},
#define QV_FIELD_ROWS_END(name)                                                                  \
  };                                                                                             \
  const QvFieldRows<QvFieldRowImpl> name(kQvFieldRowList, std::size(kQvFieldRowList));
