// A drawing context for tests of the stages built on the simplifier: traits that can be set,
// one drawable description that can be replaced, and no drawing context of its own.
#pragma once

#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/vectorize/base_vectorizer.h"
#include "kit/rx/rx_object.h"

class QvGiTestStageContext : public QvGiConveyorContext {
 public:
  QvGiContext* giContext() const override { return nullptr; }
  QvGiSubEntityTraits& subEntityTraits() override { return traits; }
  const QvGiSubEntityTraitsData& resolvedTraits() override { return traits.traitsData(); }
  const QvGiDrawableDesc* currentDrawableDesc() const override { return desc; }
  const QvGiDrawable* currentDrawable() const override { return desc != nullptr ? desc->object : nullptr; }
  bool conveyorDrawAborted() const override { return false; }
  const QvGiPathNode* currentDrawableDescMarked() override {
    if (desc != nullptr) desc->marker = marker;
    return desc;
  }
  const QvGiDeviation& drawDeviation() const override { return deviation_; }
  const QvGiDeviation& modelDeviation() const override { return deviation_; }
  const QvGiDeviation& eyeDeviation() const override { return deviation_; }
  std::int32_t viewRenderMode() const override { return renderMode; }

  QvStaticRxObject<QvGiSubEntityTraitsRecord> traits;
  QvGiDrawableDesc* desc = nullptr;
  std::int32_t marker = -1;
  std::int32_t renderMode = 0;

 private:
  QvGiDeviationImpl deviation_;
};
