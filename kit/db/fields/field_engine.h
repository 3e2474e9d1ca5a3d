// The field engine: the meeting point of fields and evaluators. Evaluator modules register
// loaders with it, each knowing a set of evaluators; a field asks it for the evaluator of its
// id, or for one that accepts the field. The database module registers the classes and puts
// one engine into the system registry under "FieldEngine"; no evaluator is known until a
// module registers its loader.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/fields/value.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvDbField;

// The registry entry of the engine.
extern const char16_t kQvFieldEngineEntry[];

// One evaluation's outcome, from an evaluator to the field.
class QvFdFieldResult : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvFdFieldResult)

  QvFdFieldResult() = default;
  virtual void setFieldValue(const QvValuePtr& value) { value_ = value; }
  virtual void setEvaluationStatus(std::int32_t status, std::int32_t errorCode = 0,
                                   const QvString& message = QvString()) {
    status_ = status;
    errorCode_ = errorCode;
    message_ = message;
  }

  const QvValuePtr& value() const { return value_; }
  std::int32_t status() const { return status_; }
  std::int32_t errorCode() const { return errorCode_; }
  const QvString& message() const { return message_; }

 private:
  QvValuePtr value_;
  std::int32_t status_ = 1;
  std::int32_t errorCode_ = 0;
  QvString message_;
};

class QvFdFieldEvaluator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvFdFieldEvaluator)

  // The evaluator's own id.
  virtual QvString evaluatorId() const = 0;
  // The id under which it evaluates field; empty when it cannot.
  virtual QvString evaluatorIdFor(QvDbField* field) = 0;
  // Told the field before a compile or an evaluation.
  virtual QvResultCode initialize(QvDbField* field) = 0;
  virtual QvResultCode compile(QvDbField* field, QvDbDatabase* database, QvFdFieldResult* result) = 0;
  virtual QvResultCode evaluate(QvDbField* field, std::int32_t context, QvDbDatabase* database,
                                QvFdFieldResult* result) = 0;
  // The display text of the field's value.
  virtual QvResultCode format(QvDbField* field, QvString& text) = 0;
};

class QvFdFieldEvaluatorLoader : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvFdFieldEvaluatorLoader)

  virtual QvFdFieldEvaluator* evaluatorById(const QvString& id) = 0;
  // An evaluator that accepts field, with the id it takes it under in id.
  virtual QvFdFieldEvaluator* evaluatorForField(QvDbField* field, QvString& id) = 0;
};

// Told about fields by their owners; the engine only holds them.
class QvFdFieldReactor : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvFdFieldReactor)
};

class QvFdFieldEngine : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvFdFieldEngine)

  static QvRxObject* constructInstance();

  // Loaders and reactors are held without a reference, in registration order, each once.
  virtual void registerEvaluatorLoader(QvFdFieldEvaluatorLoader* loader);
  virtual void unregisterEvaluatorLoader(QvFdFieldEvaluatorLoader* loader);
  virtual std::int32_t evaluatorLoaderCount() const;
  // Null past the last loader.
  virtual QvFdFieldEvaluatorLoader* evaluatorLoader(std::int32_t index) const;
  // The first loader's answer, in registration order.
  virtual QvFdFieldEvaluator* findEvaluatorById(const QvString& id) const;
  virtual QvFdFieldEvaluator* findEvaluatorForField(QvDbField* field, QvString& id) const;
  virtual void registerFieldReactor(QvFdFieldReactor* reactor);
  virtual void unregisterFieldReactor(QvFdFieldReactor* reactor);
  virtual std::int32_t fieldReactorCount() const;

 private:
  std::vector<QvFdFieldEvaluatorLoader*> loaders_;
  std::vector<QvFdFieldReactor*> reactors_;
};
using QvFdFieldEnginePtr = QvSmartPtr<QvFdFieldEngine>;

// A new engine with no loader and no reactor.
QvFdFieldEnginePtr qvNewFieldEngine();
// The engine of the system registry; null when there is none (63 for an entry of another
// class).
QvFdFieldEnginePtr qvFieldEngineModule();
// Puts a new engine into the system registry (the database module's start) and takes it out.
void qvPublishFieldEngine();
void qvWithdrawFieldEngine();
