// Reads arbitrary bytes as the DWG data of a material. Byte 0 picks the version (low three
// bits: 21 to 29) and the filer kind (bit 7: file, else copy); the rest is a filer's bytes in
// which every reference is an 8-byte handle. Only an error may stop the read (never a crash, a
// hang or an unbounded allocation); what was read must survive writing and reading again: the
// copy writes the same bytes.
//
// With MATERIAL_SEEDS_OUT set to a folder, the program writes its seeds there (materials with
// file, wood, marble and generic maps at every version, by both filer kinds) and ends.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "kit/db/module/fuzz/record_round_trip.h"
#include "kit/db/objects/styles/material.h"
#include "kit/gi/material_textures.h"
#include "kit/rx/error.h"
#include "kit/rx/stream_buf.h"

namespace {

constexpr int kVersions[] = {kQvDwgVersionR14, kQvDwgVersionR2000, kQvDwgVersionR2004Early, kQvDwgVersionR2004,
                             kQvDwgVersionR2007Early, kQvDwgVersionR2007, kQvDwgVersionR2010, kQvDwgVersionR2010};

QvSmartPtr<QvDbMaterial> newMaterial(QvDbDatabase& database) {
  QvSmartPtr<QvDbMaterial> material = QvDbMaterial::newInstance();
  database.addObject(material.get());
  return material;
}

// A material with a file map, a wood and a marble texture, and values away from the defaults.
void fillForSeed(QvDbMaterial& material) {
  QvDbMaterialImpl& impl = *material.materialImpl();
  impl.name = QvString(u"Oak floor");
  impl.description = QvString(u"planks");
  impl.glossFactor = 0.25;
  impl.channelFlags = 0x2B;
  impl.luminanceMode = 1;
  impl.normalMapMethod = 1;
  QvGiMaterialChannelMap& file = impl.storedMaps[kQvBumpChannel];
  file.source = 1;
  file.fileName = QvString(u"maps\\grain.png");
  file.mapper.projection = 3;
  file.vTiling = 2;
  QvGiWoodTexturePtr wood = QvGiWoodTexture::newInstance();
  wood->firstColor.color = 0xC2804020;
  wood->ringSpacing = 0.5;
  wood->ringDensity = 3.0;
  impl.storedMaps[kQvDiffuseChannel].source = 2;
  impl.storedMaps[kQvDiffuseChannel].texture = QvRxObjectPtr(wood.get());
  QvGiMarbleTexturePtr marble = QvGiMarbleTexture::newInstance();
  marble->secondColor.method = 1;
  marble->turbulenceScale = 2.0;
  impl.storedMaps[kQvSpecularChannel].source = 2;
  impl.storedMaps[kQvSpecularChannel].texture = QvRxObjectPtr(marble.get());
  QvGiVariantPtr value = QvGiVariant::newInstance();
  QvGiVariantPtr parameters = QvGiVariant::newInstance();
  value->setColor(0xC2102030);
  parameters->setElement(u"tint", *value);
  value->setString(u"granite");
  parameters->setElement(u"stone", *value);
  QvGiVariantPtr nested = QvGiVariant::newInstance();
  nested->setElement(u"inner", *parameters);
  QvGiGenericTexturePtr generic = QvGiGenericTexture::newInstance();
  generic->setParameters(*nested);
  impl.storedMaps[kQvReflectionChannel].source = 2;
  impl.storedMaps[kQvReflectionChannel].texture = QvRxObjectPtr(generic.get());
  impl.publishStoredMaps();
}

void writeSeeds(const std::string& folder) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  for (int v = 0; v < 7; ++v) {
    for (const int kind : {kQvCopyFiler, kQvFileFiler}) {
      QvSmartPtr<QvDbMaterial> material = newMaterial(*database);
      fillForSeed(*material);
      std::vector<std::uint8_t> bytes = fuzzWrittenDwg(*material, *database, kind, kVersions[v]);
      bytes.insert(bytes.begin(), std::uint8_t(v | (kind == kQvFileFiler ? 128 : 0)));
      const std::string name = std::string(kind == kQvFileFiler ? "file" : "copy") + "_v" + std::to_string(kVersions[v]);
      std::ofstream(folder + "/" + name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzStartDwgModule();
  fuzzWriteSeedsWhenAsked("MATERIAL_SEEDS_OUT", writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const int version = kVersions[data[0] & 7];
  const int kind = (data[0] & 128) != 0 ? kQvFileFiler : kQvCopyFiler;
  QvStaticRxObject<FuzzHandleFiler> filer(database.get(), kind, version);
  filer.writeBytes(data + 1, std::uint32_t(size - 1));
  filer.seek(0, kQvSeekFromStart);
  QvSmartPtr<QvDbMaterial> material = newMaterial(*database);
  try {
    if (material->readDwgFields(&filer) != 0) return 0;
  } catch (const QvError&) {
    return 0;
  }
  fuzzRequireCopyRoundTrip(*material, *database, version, [&] { return newMaterial(*database); });
  return 0;
}
