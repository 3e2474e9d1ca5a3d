// The field evaluator module: while it is started the field engine finds its evaluators, so
// fields of variables, DIESEL expressions and texts evaluate. Nothing loads it at the kit's
// start: fields of a loaded drawing keep the values stored with them.
#pragma once

#include "kit/db/fields/evaluators/field_evaluators.h"
#include "kit/rx/rx_module.h"

inline constexpr char16_t kQvFieldEvaluatorModuleName[] = u"ExFieldEvaluator";

class ExFieldEvaluatorModule : public QvRxModule {
 public:
  ~ExFieldEvaluatorModule() override;
  // Registers the evaluator classes and the loader with the field engine (312 when started
  // twice).
  void startModule() override;
  void stopModule() override;

 private:
  QvSmartPtr<QvExEvaluatorLoader> loader_;
};

// The module's entry function for the static module map.
QvRxModule* qvExFieldEvaluatorEntry(const QvString& name);
