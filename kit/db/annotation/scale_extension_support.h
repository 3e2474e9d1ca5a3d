// What the extensions share through which lower areas read an annotative kind's per-scale data:
// the data's class test, its default flag and factor, and attaching one extension object to
// several kinds.
#pragma once

#include <span>

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_class.h"

// object as Data; null for an object of another class.
template <class Data>
const Data* qvScaleDataOf(const QvDbObject* object) {
  if (!qvIsKindOf(object, Data::staticClass())) return nullptr;
  return static_cast<const Data*>(object);
}

// The default flag and the scale factor of scale into values (any record with defaultEntry,
// hasScaleFactor and scaleFactor).
template <class Values>
void qvReadScaleOf(const QvDbAnnotScaleObjectContextData& scale, Values& values) {
  values.defaultEntry = scale.isDefaultEntry();
  double factor = 0.0;
  values.hasScaleFactor = scale.getScaleFactor(factor) == eQvOk;
  if (values.hasScaleFactor) values.scaleFactor = factor;
}

using QvClassOfKind = QvRxClass* (*)();

// Attaches extension under protocol to each kind (254 while one is not registered); takes it off
// them again.
void qvAttachToKinds(const QvRxClass* protocol, QvRxObject* extension, std::span<const QvClassOfKind> kinds);
void qvDetachFromKinds(const QvRxClass* protocol, std::span<const QvClassOfKind> kinds);
