// A field: a piece of computed text inside a host object. It keeps the code that names an
// evaluator and its parameters, the evaluator's id, the evaluated value with its display text,
// the child fields whose results the code embeds, the objects the code refers to, the state of
// its last evaluation and a small table of named values. A host keeps its fields in the
// "ACAD_FIELD" dictionary of its extension dictionary; texts keep their whole contents as one
// text field (evaluator "_text") whose children are the fields embedded in the text.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/fields/value.h"

// The evaluator id of a text field.
extern const char16_t kQvTextFieldEvaluator[];
// The data key of a text field's checksum.
extern const char16_t kQvFieldTextChecksumKey[];

// Field states.
enum : std::int32_t {
  kQvFieldStateCompiled = 1,  // an evaluator took the field
  kQvFieldStateEvaluated = 2,
  kQvFieldStateInitial = 4,
  kQvFieldStateTextStored = 8,  // a changed text field stored its display text
};
// Evaluation statuses.
enum : std::int32_t {
  kQvFieldNotEvaluated = 1,
  kQvFieldEvaluationSuccess = 2,
  kQvFieldEvaluatorNotFound = 4,
};
// setFieldCode flags.
enum : std::int32_t {
  kQvFieldCodeKeepChildren = 0x80,
  kQvFieldCodeTextField = 0x100,
};
// fieldCode options.
enum : std::int32_t {
  kQvFieldCodeRaw = 0x1,
  kQvFieldCodeEvaluatedText = 0x2,
  kQvFieldCodeWithDisplay = 0x4,
  kQvFieldCodeFieldId = 0x8,
  kQvFieldCodeWrapped = 0x10,
  kQvFieldCodeStripped = 0x40,
};

struct QvDbFieldData {
  QvString key;
  QvValuePtr value;
};

class QvDbFieldImpl : public QvDbObjectImpl {
 public:
  QvDbFieldImpl();

  QvString evaluatorId;
  QvString code;
  std::vector<QvDbObjectId> children;
  std::vector<QvDbObjectId> objects;
  QvString format;
  std::int32_t evaluationOptions = 0;
  std::int32_t filingOptions = 0;
  std::int32_t state = kQvFieldStateInitial;
  std::int32_t evaluationStatus = kQvFieldNotEvaluated;
  std::int32_t errorCode = 0;
  QvString errorMessage;
  QvValuePtr value;
  QvString valueKey;
  QvString valueText;
  std::vector<QvDbFieldData> data;
  // While reading DXF: how many child groups the count group allows.
  std::size_t childrenAllowed = 0;

  // Up to R2000 without round-trip data the field leaves its owner dictionary.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
};

class QvDbField;
using QvDbFieldPtr = QvSmartPtr<QvDbField>;

class QvDbField : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbField)

  explicit QvDbField(QvDbFieldImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbFieldImpl* fieldImpl() const { return static_cast<QvDbFieldImpl*>(impl()); }

  // The code in the form options say (see the field's notes in field.cpp); read access.
  QvString fieldCode(std::int32_t options = 0) const;
  // Stores a new code and compiles the field at once (read access is enough); children given
  // are attached as child fields.
  QvResultCode setFieldCode(const QvString& code, std::int32_t flags = 0,
                            const std::vector<QvDbField*>* children = nullptr);
  QvString evaluatorId() const;
  void setEvaluatorId(const QvString& id);
  bool isTextField() const;
  std::int32_t childCount() const;
  QvDbObjectId childId(std::int32_t index) const;
  // The child at index opened in mode; null past the last child or for an object that is no
  // field.
  QvDbFieldPtr getChild(std::int32_t index, QvDbOpenMode mode) const;
  std::vector<QvDbObjectId> objectIds() const;
  void setObjectIds(const std::vector<QvDbObjectId>& ids);
  // The value (4 while its data type is Unknown).
  QvResultCode getValue(QvValuePtr& value) const;
  QvString valueKey() const;
  QvString valueText() const;
  void setValueText(const QvString& text);
  QvString getFormat() const;
  QvResultCode setFormat(const QvString& format);
  QvValuePtr getData(const QvString& key) const;
  QvResultCode setData(const QvString& key, const QvValuePtr& value);
  std::int32_t state() const;
  std::int32_t evaluationStatus() const;
  std::int32_t evaluationErrorCode() const;
  QvString evaluationErrorMessage() const;
  std::int32_t evaluationOptions() const;
  std::int32_t filingOptions() const;
  // Resident in database without owner (31 when it has an id already).
  QvResultCode postInDatabase(QvDbDatabase* database);
  // Asks the field engine for the evaluator and evaluates the field with context.
  QvResultCode evaluate(std::int32_t context);

  // A field as the host of child fields keeps them in its own list.
  QvDbObjectId setField(const QvString& name, QvDbObject* field) override;
  QvResultCode removeField(QvDbObjectId fieldId) override;

  // A changed text field stores its display text and checksum, lists itself in the field list
  // and tells its host.
  void onClose() override;

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

  static QvDbField* cast(QvRxObject* object);
};

// The checksum a text field keeps of its display text: over positions i from 1, i times the
// low byte of the i-th UTF-16 unit.
double qvFieldTextChecksum(const QvString& text);
