// The references of a graphics stream replayed for an entity of a database: layer and linetype
// positions in the database's tables, plot style name positions in its dictionary, material
// handles, and the fonts of styled texts loaded for the database.
#pragma once

#include "kit/db/proxy/graphics_stream_replay.h"

class QvDbDatabase;

class QvGrDatabaseReferences : public QvGrStreamReferences {
 public:
  explicit QvGrDatabaseReferences(QvDbDatabase* database) : database_(database) {}

  QvDbStub* layerAt(std::int32_t index) const override;
  QvDbStub* linetypeAt(std::int32_t index) const override;
  QvDbStub* layerZero() const override;
  QvDbStub* plotStyleNameAt(std::int32_t index) const override;
  QvDbStub* objectOfHandle(std::uint64_t handle) const override;
  void loadFonts(QvGiTextStyle& style) const override;
  std::int32_t layerIndexOf(QvDbStub* layer) const override;
  std::int32_t linetypeIndexOf(QvDbStub* linetype) const override;
  std::uint64_t handleOf(QvDbStub* object) const override;
  std::int32_t plotStyleNameIndexOf(QvDbStub* name) const override;

 private:
  QvDbDatabase* database_;
};
