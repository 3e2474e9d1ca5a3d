// The object context extensions of the annotative kinds: what context data each kind makes for a
// new context, from the entity's current state. The database module attaches them (and the
// annotative extension) at its start and takes them off at its stop.
#pragma once

#include "kit/db/core/object/object_context_protocol.h"

#define QV_OBJECT_CONTEXT_KIND_PE(Class, Parent)                                                   \
  class Class : public Parent {                                                                    \
    QV_RX_DECLARE_MEMBERS(Class)                                                                   \
                                                                                                   \
    static QvRxObject* constructInstance();                                                        \
    QvDbObjectContextDataPtr newDataForContext(QvDbObject* object,                                 \
                                               const QvDbObjectContext& context) const override;   \
  };
// Hatches: scale data for an annotation scale (pattern sized by one over its factor), view data
// for a view (sized by its factor), none for another collection.
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextHatchPE, QvDbObjectContextPE)
// MText: the data's reference width and defined height divided by the scale's factor.
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextMTextPE, QvDbObjectContextPE)
// Texts, and attributes and their definitions (multiline attribute data).
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextTextPE, QvDbObjectContextPE)
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextLeaderPE, QvDbObjectContextPE)
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextFcfPE, QvDbObjectContextPE)
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextBlkRefPE, QvDbObjectContextPE)
// Multileaders: a copy of the default context record.
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextMLeaderPE, QvDbObjectContextPE)

// The dimension kinds, each making its own kind's data.
class QvDbObjectContextDimPE : public QvDbObjectContextPE {
  QV_RX_DECLARE_MEMBERS(QvDbObjectContextDimPE)
};
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextAlDimPE, QvDbObjectContextDimPE)
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextAngDimPE, QvDbObjectContextDimPE)
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextDmDimPE, QvDbObjectContextDimPE)
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextOrdDimPE, QvDbObjectContextDimPE)
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextRaDimPE, QvDbObjectContextDimPE)
QV_OBJECT_CONTEXT_KIND_PE(QvDbObjectContextRaDimLrgPE, QvDbObjectContextRaDimPE)
#undef QV_OBJECT_CONTEXT_KIND_PE

// The database module's start and stop steps: the context extensions (the default one on every
// object) and the annotative extension on the annotative kinds.
void qvAttachAnnotationExtensions();
void qvDetachAnnotationExtensions();
