// The deferred fix-ups of names an entity read from DXF gives: a layer the layer table does not
// hold (yet) and a colour named by book and name. The DXF loader runs them once the whole file
// is read; read by another filer, they run at once (qvHandEntityResolver).
#pragma once

#include "kit/db/core/filers/dxf_load_resolver.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbDxfFiler;

class MissingLayerReferenceResolver : public QvDbDxfLoadResolver {
 public:
  MissingLayerReferenceResolver(QvDbObjectId entityId, const QvString& layerName)
      : entityId_(entityId), layerName_(layerName) {}
  // Nothing for a null or erased entity id. Otherwise the layer of the name is looked up in the
  // layer table of the entity's database, made and added to the table when the file never
  // defined it, and given to the entity (opened for write; a failure throws) alone.
  void resolve() override;

 private:
  QvDbObjectId entityId_;
  QvString layerName_;
};

class ColorNameDxfLoadResolver : public QvDbDxfLoadResolver {
 public:
  ColorNameDxfLoadResolver(QvDbObjectId entityId, const QvString& namesText)
      : entityId_(entityId), namesText_(namesText) {}
  // Nothing for a null or erased entity id. Otherwise the entity is opened for write and its
  // colour object becomes the entry of the database's colour dictionary named by the text
  // ("BOOK$NAME"; made for a true colour when missing) whose colour is the entity's, else none.
  void resolve() override;

 private:
  QvDbObjectId entityId_;
  QvString namesText_;
};

// New resolvers, each holding its one reference.
QvDbDxfLoadResolverPtr qvNewMissingLayerReferenceResolver(QvDbObjectId entityId, const QvString& layerName);
QvDbDxfLoadResolverPtr qvNewColorNameDxfLoadResolver(QvDbObjectId entityId, const QvString& namesText);

// Hands resolver to the DXF loader that controls filer, or runs it at once when none does.
void qvHandEntityResolver(QvDbDxfFiler* filer, QvDbDxfLoadResolver* resolver);
