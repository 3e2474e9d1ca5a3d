/*
 * Registers the evaluator classes and puts their loader at the field engine's disposal for as long
 * as the module is started. Starting registers the classes first, because the loader's constructor
 * creates instances of them, and only then hands the loader to the engine. Stopping takes the same
 * steps backwards.
 */
#include "kit/db/fields/evaluators/field_evaluator_module.h"

#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

struct EvaluatorClass {
  void (*registerClass)();
  void (*unregisterClass)();
};

// Registered in this order, unregistered in the reverse one.
constexpr EvaluatorClass kClasses[] = {
    {&QvEvaluatorBase::registerClass, &QvEvaluatorBase::unregisterClass},
    {&QvVarEvaluator::registerClass, &QvVarEvaluator::unregisterClass},
    {&QvTextEvaluator::registerClass, &QvTextEvaluator::unregisterClass},
    {&QvDieselEvaluator::registerClass, &QvDieselEvaluator::unregisterClass},
    {&QvExEvaluatorLoader::registerClass, &QvExEvaluatorLoader::unregisterClass},
};

}  // namespace

ExFieldEvaluatorModule::~ExFieldEvaluatorModule() = default;

void ExFieldEvaluatorModule::startModule() {
  for (const EvaluatorClass& cls : kClasses) cls.registerClass();
  QvSmartPtr<QvExEvaluatorLoader> loader = QvExEvaluatorLoader::newInstance();
  if (!loader) qvRaise(eQvNotThatKindOfClass);
  loader_ = loader;
  // Without a field engine the module still starts and keeps its loader.
  if (const QvFdFieldEnginePtr engine = qvFieldEngineModule()) engine->registerEvaluatorLoader(loader_.get());
}

void ExFieldEvaluatorModule::stopModule() {
  if (const QvFdFieldEnginePtr engine = qvFieldEngineModule(); engine && loader_)
    engine->unregisterEvaluatorLoader(loader_.get());
  // The loader goes before the classes do, since its entries hold instances of them.
  loader_.release();
  for (auto cls = std::rbegin(kClasses); cls != std::rend(kClasses); ++cls) cls->unregisterClass();
}

QvRxModule* qvExFieldEvaluatorEntry(const QvString& name) { return new QvRxStaticModule<ExFieldEvaluatorModule>(name); }
