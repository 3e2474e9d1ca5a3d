/*
 * Matches fields to evaluators and evaluates text and DIESEL fields. A field is first claimed
 * through its code, then compile may store the code's argument in the field's own data, and
 * evaluate puts a value and a status into the result. The evaluators here keep no state for a
 * field in themselves, so one instance can serve many fields. The text evaluator stores no
 * argument and works from the field's code each time.
 */
#include "kit/db/fields/evaluators/field_evaluators.h"

#include "kit/db/core/database/database.h"
#include "kit/db/fields/diesel.h"
#include "kit/db/fields/field.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

const char16_t kQvFieldVariableKey[] = u"Variable";
const char16_t kQvFieldDieselKey[] = u"DieselExpression";

QV_RX_DEFINE_MEMBERS(QvEvaluatorBase, QvFdFieldEvaluator, nullptr)
QV_RX_DEFINE_MEMBERS(QvTextEvaluator, QvEvaluatorBase, QvTextEvaluator::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDieselEvaluator, QvEvaluatorBase, QvDieselEvaluator::constructInstance)
QV_RX_DEFINE_MEMBERS(QvExEvaluatorLoader, QvFdFieldEvaluatorLoader, QvExEvaluatorLoader::constructInstance)

QvRxObject* QvTextEvaluator::constructInstance() { return QvRxObjectImpl<QvTextEvaluator>::createObject().detach(); }
QvRxObject* QvDieselEvaluator::constructInstance() {
  return QvRxObjectImpl<QvDieselEvaluator>::createObject().detach();
}
QvRxObject* QvExEvaluatorLoader::constructInstance() {
  return QvRxObjectImpl<QvExEvaluatorLoader>::createObject().detach();
}

namespace {

void succeeded(QvFdFieldResult* result) { result->setEvaluationStatus(kQvFieldEvaluationSuccess); }

QvValuePtr textValue(const QvString& text) {
  QvValuePtr value = QvValue::newInstance();
  value->setString(text);
  return value;
}

}  // namespace

// ---- the base

QvResultCode QvEvaluatorBase::initialize(QvDbField*) { return eQvOk; }

// Enough for an evaluator that needs no stored argument, as the text evaluator does; the DIESEL
// evaluator overrides it to keep its expression.
QvResultCode QvEvaluatorBase::compile(QvDbField*, QvDbDatabase*, QvFdFieldResult* result) {
  succeeded(result);
  return eQvOk;
}

// With the opening put in front, the raw code "\AcVar Date" becomes "%<\AcVar Date" and holds the
// marker "%<\AcVar ". The marker's closing space keeps "\AcVar.16.2 Date" from matching it. The
// marker may lie anywhere in the code, not just at its start.
bool QvEvaluatorBase::codeHolds(QvDbField* field, const char16_t* marker) {
  if (field == nullptr) return false;
  return QvString(u"%<").append(field->fieldCode(kQvFieldCodeRaw)).findText(marker) >= 0;
}

QvString QvEvaluatorBase::storeArgument(QvDbField* field, const char16_t* key) {
  const QvString argument = field->fieldCode(kQvFieldCodeStripped);
  field->setData(QvString(key), textValue(argument));
  return argument;
}

// ---- text fields

QvString QvTextEvaluator::evaluatorIdFor(QvDbField* field) {
  if (field == nullptr) return QvString();
  // Unlike codeHolds, this adds no opening in front, so only a reference embedded in the text
  // counts, as in "scale %<\_FldIdx 0>%".
  return field->fieldCode(0).findText(u"%<\\_FldIdx ") >= 0 ? evaluatorId() : QvString();
}

QvResultCode QvTextEvaluator::evaluate(QvDbField* field, std::int32_t, QvDbDatabase*, QvFdFieldResult* result) {
  result->setFieldValue(textValue(field->fieldCode(kQvFieldCodeEvaluatedText)));
  succeeded(result);
  return eQvOk;
}

// Reads the text from the field's code again and not from the stored value; the field's format is
// not consulted.
QvResultCode QvTextEvaluator::format(QvDbField* field, QvString& text) {
  text = field->fieldCode(kQvFieldCodeEvaluatedText);
  return eQvOk;
}

// ---- DIESEL fields

QvString QvDieselEvaluator::evaluatorIdFor(QvDbField* field) {
  return codeHolds(field, u"%<\\AcDiesel ") ? evaluatorId() : QvString();
}

QvResultCode QvDieselEvaluator::compile(QvDbField* field, QvDbDatabase*, QvFdFieldResult* result) {
  storeArgument(field, kQvFieldDieselKey);
  succeeded(result);
  return eQvOk;
}

QvResultCode QvDieselEvaluator::evaluate(QvDbField* field, std::int32_t, QvDbDatabase* database,
                                         QvFdFieldResult* result) {
  const QvValuePtr expression = field->getData(QvString(kQvFieldDieselKey));
  QvString text;
  // Needs an earlier compile, which stores the expression. Data that is present but gives no text
  // fails in the same way as missing data.
  if (!expression || !expression->getString(text)) {
    result->setEvaluationStatus(kQvFieldEvaluationFailed);
    return eQvInvalidInput;
  }
  QvString output;
  qvDieselEvaluate(text, output, database);
  // The outcome is kept as text even when it is a number: "$(+,1,2)" gives the string "3".
  result->setFieldValue(textValue(output));
  succeeded(result);
  return eQvOk;
}

QvResultCode QvDieselEvaluator::format(QvDbField* field, QvString& text) {
  QvValuePtr value;
  const QvResultCode code = field->getValue(value);
  // A field without an obtainable value passes its code on and leaves the caller's text as it was.
  if (code != eQvOk) return code;
  value->getString(text);
  return eQvOk;
}

// ---- the loader

QvExEvaluatorLoader::QvExEvaluatorLoader() {
  // Two instances of one class, so that the two variable ids lead to different evaluator objects,
  // although both name "AcVar" as their own id.
  const QvSmartPtr<QvFdFieldEvaluator> variables(QvVarEvaluator::newInstance().get());
  const QvSmartPtr<QvFdFieldEvaluator> variables162(QvVarEvaluator::newInstance().get());
  const QvSmartPtr<QvFdFieldEvaluator> text(QvTextEvaluator::newInstance().get());
  const QvSmartPtr<QvFdFieldEvaluator> diesel(QvDieselEvaluator::newInstance().get());
  // A missing evaluator stops the construction here, which lets the lookups use each entry's
  // evaluator without a null check.
  for (const auto& evaluator : {variables, variables162, text, diesel})
    if (!evaluator) qvRaise(eQvNotThatKindOfClass);
  // Key order without case: the underscore before the letters, a key before its continuations.
  entries_ = {{u"_text", text}, {u"AcDiesel", diesel}, {u"AcVar", variables}, {u"AcVar.16.2", variables162}};
}

QvFdFieldEvaluator* QvExEvaluatorLoader::evaluatorById(const QvString& id) {
  QvString wanted = id;
  wanted.makeUpper();
  for (const Entry& entry : entries_) {
    // A copy, because makeUpper changes the string it is called on and the stored key keeps its
    // letter case.
    QvString key = entry.key;
    if (key.makeUpper() == wanted) return entry.evaluator.get();
  }
  return nullptr;
}

// The first evaluator to give an id takes the field, so the order of the entries matters. A field
// of "\AcVar.16.2 Date" is taken by the "AcVar" entry, whose class knows both codes, yet id
// becomes "AcVar.16.2".
QvFdFieldEvaluator* QvExEvaluatorLoader::evaluatorForField(QvDbField* field, QvString& id) {
  for (const Entry& entry : entries_) {
    id = entry.evaluator->evaluatorIdFor(field);
    if (!id.isEmpty()) return entry.evaluator.get();
  }
  id.makeEmpty();
  return nullptr;
}
