// A drawing with the default records and one proxy entity in a space list, exploded and
// read back as a list of entity records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/proxy/proxy_explode.h"
#include "toolkit/proxy/tests/proxy_stream_builder.h"

struct ExplodedEntity {
  HctEntityHeader header;
  std::shared_ptr<HctEntityData> data;
};

class ExplodeFixture {
 public:
  // A proxy entity (type 498) holding the stream, in paper space when asked.
  explicit ExplodeFixture(const std::vector<uint8_t>& stream, bool paperSpace = false) {
    list_ = paperSpace ? drawing_->paperSpace : drawing_->modelSpace;
    HctEntityHeader h;
    auto d = std::make_unique<HctEntityData>();
    hctInitNewEntity(drawing_.get(), kHctEntProxy, &h, d.get());
    if (paperSpace) h.flags |= kHctEntFlagPaperSpace;
    h.handle = drawing_.newHandle();
    d->proxy.marker = kHctEntProxy;
    d->proxy.graphics = makeBlob(stream);
    hctAppendEntity(drawing_.get(), list_, &h, d.get());
    proxy_ = h;
    proxyData_ = std::move(d);
  }

  HctDrawing* drawing() const { return drawing_.get(); }
  HctList* list() const { return list_; }
  const HctEntityHeader& proxy() const { return proxy_; }

  int explode(int32_t flags, HctProxyDamage* damage = nullptr) {
    return hctExplodeProxyGraphics(drawing_.get(), &proxy_, proxyData_.get(), list_, flags, &proxy_.handle, damage);
  }

  // The entities of a list in order.
  static std::vector<ExplodedEntity> entitiesOf(HctList* list) {
    std::vector<ExplodedEntity> out;
    hctRewindEntities(list);
    for (;;) {
      ExplodedEntity e{};
      e.data = std::make_shared<HctEntityData>();
      if (!hctNextEntity(list, &e.header, e.data.get())) break;
      out.push_back(e);
    }
    return out;
  }
  std::vector<ExplodedEntity> entities() const { return entitiesOf(list_); }

  // The entities of the block the first INSERT of the list refers to.
  std::vector<ExplodedEntity> blockOfInsert(std::string* name = nullptr) const {
    for (const ExplodedEntity& e : entities()) {
      if (e.header.type != kHctEntInsert) continue;
      HctBlockRecord block;
      if (!hctGetBlockByHandle(drawing_.get(), e.data->insert.block, &block)) return {};
      if (name) *name = block.name;
      return entitiesOf(block.entities);
    }
    return {};
  }

  static std::vector<int> typesOf(const std::vector<ExplodedEntity>& entities) {
    std::vector<int> types;
    for (const ExplodedEntity& e : entities) types.push_back(e.header.type);
    return types;
  }

 private:
  BuiltDrawing drawing_;
  HctList* list_ = nullptr;
  HctEntityHeader proxy_{};
  std::unique_ptr<HctEntityData> proxyData_;
};
