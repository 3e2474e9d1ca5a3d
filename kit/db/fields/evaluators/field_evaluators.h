// The evaluators of the field evaluator module: the text evaluator ("_text": a text with
// embedded fields shows its display text), the variable evaluator ("AcVar": drawing
// properties, file facts, the clock and system variables) and the DIESEL evaluator ("AcDiesel":
// an expression evaluated against the drawing). Each keeps a field's working data in the field
// itself ("Variable", "DieselExpression") and reports through the field result: status 2
// success, 8 wrong code syntax, 64 failure.
#pragma once

#include "kit/db/fields/field_engine.h"

// Evaluation statuses the evaluators set besides success.
enum : std::int32_t {
  kQvFieldSyntaxError = 8,
  kQvFieldEvaluationFailed = 64,
};

// The field data keys.
extern const char16_t kQvFieldVariableKey[];
extern const char16_t kQvFieldDieselKey[];

// What every evaluator of the module shares: its id, an empty preparation and a set-up that
// succeeds.
class QvEvaluatorBase : public QvFdFieldEvaluator {
  QV_RX_DECLARE_MEMBERS(QvEvaluatorBase)

  explicit QvEvaluatorBase(const char16_t* id = u"") : id_(id) {}
  QvString evaluatorId() const override { return id_; }
  QvResultCode initialize(QvDbField* field) override;
  QvResultCode compile(QvDbField* field, QvDbDatabase* database, QvFdFieldResult* result) override;

 protected:
  // True when the field's code, wrapped as "%<code>%", holds marker.
  static bool codeHolds(QvDbField* field, const char16_t* marker);
  // Stores the code's argument (the code without evaluator and format) as text under key.
  static QvString storeArgument(QvDbField* field, const char16_t* key);

 private:
  QvString id_;
};

class QvTextEvaluator : public QvEvaluatorBase {
  QV_RX_DECLARE_MEMBERS(QvTextEvaluator)

  QvTextEvaluator() : QvEvaluatorBase(u"_text") {}
  static QvRxObject* constructInstance();
  QvString evaluatorIdFor(QvDbField* field) override;
  QvResultCode evaluate(QvDbField* field, std::int32_t context, QvDbDatabase* database,
                        QvFdFieldResult* result) override;
  QvResultCode format(QvDbField* field, QvString& text) override;
};

class QvDieselEvaluator : public QvEvaluatorBase {
  QV_RX_DECLARE_MEMBERS(QvDieselEvaluator)

  QvDieselEvaluator() : QvEvaluatorBase(u"AcDiesel") {}
  static QvRxObject* constructInstance();
  QvString evaluatorIdFor(QvDbField* field) override;
  // Keeps the expression under "DieselExpression".
  QvResultCode compile(QvDbField* field, QvDbDatabase* database, QvFdFieldResult* result) override;
  // The expression's text with the database as context; its error marks are a normal result.
  // 5 with status 64 when the field keeps no expression.
  QvResultCode evaluate(QvDbField* field, std::int32_t context, QvDbDatabase* database,
                        QvFdFieldResult* result) override;
  QvResultCode format(QvDbField* field, QvString& text) override;
};

class QvVarEvaluator : public QvEvaluatorBase {
  QV_RX_DECLARE_MEMBERS(QvVarEvaluator)

  QvVarEvaluator() : QvEvaluatorBase(u"AcVar") {}
  static QvRxObject* constructInstance();
  // "AcVar" for "%<\AcVar ", else "AcVar.16.2" for "%<\AcVar.16.2 ".
  QvString evaluatorIdFor(QvDbField* field) override;
  // Keeps the variable's name under "Variable".
  QvResultCode compile(QvDbField* field, QvDbDatabase* database, QvFdFieldResult* result) override;
  // The variable's value; context bit 4 asks for the plot date. Status 64 "Variable not
  // supported" for a name that is no variable.
  QvResultCode evaluate(QvDbField* field, std::int32_t context, QvDbDatabase* database,
                        QvFdFieldResult* result) override;
  // The value under the field's format, reals completed with the drawing's units: 3 for a
  // value that shows no text.
  QvResultCode format(QvDbField* field, QvString& text) override;
};

// The module's loader: its evaluators by id (letter case ignored) or by the field they take.
class QvExEvaluatorLoader : public QvFdFieldEvaluatorLoader {
  QV_RX_DECLARE_MEMBERS(QvExEvaluatorLoader)

  QvExEvaluatorLoader();
  static QvRxObject* constructInstance();
  QvFdFieldEvaluator* evaluatorById(const QvString& id) override;
  QvFdFieldEvaluator* evaluatorForField(QvDbField* field, QvString& id) override;

 private:
  struct Entry {
    QvString key;
    QvSmartPtr<QvFdFieldEvaluator> evaluator;
  };
  std::vector<Entry> entries_;  // in key order, without case
};
