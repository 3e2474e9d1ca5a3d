// What a material's file record cannot hold travels in xrecords of its extension dictionary:
// a container per channel for a procedural texture the record drops, a tiling record per
// channel whose u and v tilings differ, the advanced values, and for files before 2007 the
// 2007 values with the maps' sources in the round-trip record's "MATERIAL" section.
// A load takes the values and leaves the records where the file had them; the next save
// writes them again in place, so that a drawing read and written in its own version keeps
// its records under their handles (a record the file had is written even when its values
// would not call for one).
#include <array>
#include <climits>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_links.h"
#include "kit/db/objects/styles/material.h"
#include "kit/db/objects/styles/material_channels.h"
#include "kit/db/objects/styles/material_filing.h"
#include "kit/db/objects/styles/style_round_trip.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrec_dxf_filer.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/error.h"

namespace {

using Impl = QvDbMaterialImpl;
using Context = QvFieldContext<Impl>;

constexpr std::int32_t kProcedural = 2;
constexpr std::int32_t kImageFile = 1;
const char16_t* const kChannelNames[] = {u"DIFFUSE", u"SPECULAR", u"REFLECTION", u"OPACITY", u"BUMP", u"REFRACTION"};
constinit const QvProgramText kSectionKey = QV_PROGRAM_TEXT("MATERIAL");
const char16_t kAdvancedName[] = u"ADVMATERIAL";
const char16_t kContainerText[] = u"Container";

// Each channel's name with suffix after it.
using ChannelNames = std::array<QvString, std::size(kChannelNames)>;
ChannelNames channelNamesWith(const char16_t* suffix) {
  ChannelNames made;
  for (std::size_t i = 0; i < made.size(); ++i) made[i].format(u"%ls%ls", kChannelNames[i], suffix);
  return made;
}

// The entry of a channel's tiling ("DIFFUSETILE" ...), made once for every channel.
const QvString& tilingName(int channel) {
  static const ChannelNames names = channelNamesWith(u"TILE");
  return names[std::size_t(channel)];
}

// The entry of a channel's texture container ("DIFFUSE" ...), made once for every channel.
const QvString& containerName(int channel) {
  static const ChannelNames names = channelNamesWith(u"");
  return names[std::size_t(channel)];
}

// The entry of the advanced properties, made once.
const QvString& advancedName() {
  static const QvString name(kAdvancedName);
  return name;
}

// ---- rows of the records

// The section of the round-trip record: its key, the 2007 values, then the maps' sources (a
// procedural diffuse texture's items follow the diffuse source).
namespace section {
QV_FIELD_ROWS_BEGIN(QvDbMaterialImpl)
{QV_MEMBER(translucence), .type = QvFieldType::kReal, .dxf = 148},
{QV_MEMBER(selfIllumination), .type = QvFieldType::kReal, .dxf = 149},
{QV_MEMBER(reflectivity), .type = QvFieldType::kReal, .dxf = 149},
{QV_MEMBER(illuminationModel), .type = QvFieldType::kInt32, .dxf = 93},
{QV_MEMBER(channelFlags), .type = QvFieldType::kInt32, .dxf = 94},
{.member = "mode", .get = [](Impl& impl) { return QvFieldValue::of(std::int32_t(std::int8_t(impl.mode & 0xFF))); },
 .set = [](Context& c, QvFieldValue v, const QvDbFiler*) { c.impl.mode = std::int8_t(v.integer); },
 .type = QvFieldType::kUInt8, .dxf = 282},
QV_FIELD_ROWS_END(kSectionRows)
}  // namespace section
using section::kSectionRows;

// A channel's tilings, and the mark that opens a channel container.
namespace tiling {
QV_FIELD_ROWS_BEGIN(QvGiMaterialChannelMap)
{QV_MEMBER(mapper.tiling), .type = QvFieldType::kInt16, .dxf = 270},
{QV_MEMBER(vTiling), .type = QvFieldType::kInt16, .dxf = 271},
QV_FIELD_ROWS_END(kTilingRows)
}  // namespace tiling
using tiling::kTilingRows;

struct ContainerMark {
  QvString text{kContainerText};
};
namespace container {
QV_FIELD_ROWS_BEGIN(ContainerMark)
{QV_MEMBER(text), .type = QvFieldType::kText, .dxf = 300},
QV_FIELD_ROWS_END(kContainerRows)
}  // namespace container
using container::kContainerRows;

// ---- result buffers by row

void setNumber(QvResBuf* item, QvFieldType type, const QvFieldValue& value) {
  switch (qvDxfValueKind(item->typeCode())) {
    case kQvDxfReal:
    case kQvDxfAngle: item->setDouble(type == QvFieldType::kReal ? value.real : value.integer); break;
    case kQvDxfBool: item->setBool(value.integer != 0); break;
    case kQvDxfInt8: item->setInt8(std::int8_t(value.integer)); break;
    case kQvDxfInt16: item->setInt16(std::int16_t(value.integer)); break;
    default: item->setInt32(value.integer); break;
  }
}

void addNumber(QvResBufChainBuilder& chain, int code, QvFieldType type, const QvFieldValue& value) {
  setNumber(chain.add(code), type, value);
}

QvFieldValue numberOf(const QvResBuf& item, QvFieldType type) {
  if (type == QvFieldType::kReal) return QvFieldValue::of(item.getDouble());
  return QvFieldValue::of(item.getInt32());
}

template <class T>
void appendRows(QvResBufChainBuilder& chain, const QvFieldRows<T>& rows, T& record) {
  for (const auto& row : rows.rows()) addNumber(chain, row.dxf, row.type, row.get(record));
}

// ---- the extension dictionary

// Removes the entry name (erasing the xrecord) and lets an emptied extension dictionary go. An
// object of another kind a file put under the name is not the material's own: it stays.
void removeEntry(QvDbObject* object, const QvString& name) {
  if (object->extensionDictionary().isNull()) return;
  QvDbDictionaryPtr extension =
      QvDbDictionaryPtr::cast(object->extensionDictionary().openObject(kQvDbForWrite).get());
  if (!extension) return;
  const QvDbObjectPtr entry = extension->openEntry(name, kQvDbForWrite);
  if (entry && QvDbXrecordPtr::cast(entry.get())) {
    extension->removeByName(name);
    entry->erase();
  }
  extension.release();
  object->releaseExtensionDictionary();
}

// The xrecord under name in the object's extension dictionary, made there when it is missing
// and open for write: none when a file put another kind of object under the name.
QvDbXrecordPtr entryXrecord(QvDbObject* object, const QvString& name) {
  try {
    return QvDbXrecordPtr::cast(object->xrecordInExtensionDictionary(name, true).get());
  } catch (const QvError& error) {
    if (error.code() != eQvNotThatKindOfClass) throw;
    return {};
  }
}

// The material's records its extension dictionary holds, found in one walk of it before a load
// or a save walks the records (a file has few of them), each opened for read when asked for: a
// load and a save's comparisons only read them. A save changes the dictionary only under the
// name of the record it is at, so what was found stays true for the records after it.
class HeldRecords {
 public:
  explicit HeldRecords(QvDbObject* object) {
    const QvDbObjectId extension = object->extensionDictionary();
    if (extension.isNull()) return;
    const QvDbObjectPtr opened = extension.openObject(kQvDbForRead);
    const QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(opened.get());
    if (!dictionary) return;
    dictionary->forEachEntry([&](const QvString& name, QvDbObjectId id) { markHeld(name, id); });
    // A file may hold a name twice: the slot takes the entry a look-up finds, as a save does.
    for (std::size_t slot = 0; slot < kSlots; ++slot)
      if (repeated_[slot]) ids_[slot] = dictionary->lookupId(*slotNames()[slot].name);
  }

  // The record of the advanced values, of a channel's tiling, of a channel's texture container:
  // none when the dictionary holds no such entry or a file put another kind of object under it.
  QvDbXrecordPtr advanced() const { return held(kAdvanced); }
  QvDbXrecordPtr tiling(int channel) const { return held(tilingSlot(channel)); }
  QvDbXrecordPtr container(int channel) const { return held(containerSlot(channel)); }

 private:
  static constexpr std::size_t kAdvanced = 0;
  static std::size_t tilingSlot(int channel) { return 1 + std::size_t(channel); }
  static std::size_t containerSlot(int channel) { return 1 + kQvMaterialChannelCount + std::size_t(channel); }

  static constexpr std::size_t kSlots = 1 + 2 * kQvMaterialChannelCount;

  // A slot's record name with what tells it apart at a glance: its length and first unit.
  struct SlotName {
    const QvString* name;
    int length;
    char16_t first;
  };

  // The record names of the slots: the advanced values, then each channel's tiling and container.
  static const std::array<SlotName, kSlots>& slotNames() {
    static const std::array<SlotName, kSlots> names = [] {
      std::array<SlotName, kSlots> made{};
      const auto take = [&](std::size_t slot, const QvString& name) {
        made[slot] = {&name, name.length(), name.c_str()[0]};
      };
      take(kAdvanced, advancedName());
      for (int channel = 0; channel < kQvMaterialChannelCount; ++channel) {
        take(tilingSlot(channel), tilingName(channel));
        take(containerSlot(channel), containerName(channel));
      }
      return made;
    }();
    return names;
  }

  // The slot's record opened for read; none without one, when it is no xrecord, or when the
  // entry names an object the drawing does not hold (the audit removes such an entry).
  QvDbXrecordPtr held(std::size_t slot) const {
    if (ids_[slot].isNull()) return {};
    return QvDbXrecordPtr::cast(ids_[slot].openObject(kQvDbForRead).get());
  }

  // Keeps id in the slot whose name is name without regard to case (as the dictionary finds it).
  // The record names are upper-case letters, so a name whose first unit maps to another is none.
  void markHeld(const QvString& name, QvDbObjectId id) {
    const int length = name.length();
    if (length == 0) return;
    const char16_t* units = name.c_str();
    const char16_t first = qvUpperCaseUnit(units[0]);
    const std::array<SlotName, kSlots>& names = slotNames();
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      const SlotName& own = names[slot];
      if (own.length != length || own.first != first) continue;
      if (qvCompareIgnoringCase(own.name->c_str(), length, units, length) != 0) continue;
      repeated_[slot] = repeated_[slot] || !ids_[slot].isNull();
      ids_[slot] = id;
    }
  }

  std::array<QvDbObjectId, kSlots> ids_{};
  std::array<bool, kSlots> repeated_{};
};

// The xrecord a save's comparisons file items into, made at the first one and emptied for each
// (a save of a material compares its records one after another).
class ScratchXrecord {
 public:
  // The xrecord without items, in form.
  QvDbXrecord& emptied(QvXrecordForm form) {
    if (!xrecord_) xrecord_ = QvDbXrecord::newInstance();
    QvDbXrecordImpl& impl = *xrecord_->xrecordImpl();
    impl.changeItems().clear();
    impl.form = form;
    return *xrecord_;
  }

 private:
  QvDbXrecordPtr xrecord_;
};

// Whether xrecord holds just what write files: the items are filed into the scratch xrecord in
// the same form and compared byte for byte.
template <class Write>
bool holdsWritten(const QvDbXrecord& xrecord, QvDbDatabase* database, ScratchXrecord& scratch, Write& write) {
  QvDbXrecord& filed = scratch.emptied(xrecord.xrecordImpl()->form);
  QvStaticRxObject<QvDbXrecDxfFiler> out(&filed, database);
  write(&out);
  return filed.xrecordImpl()->items() == xrecord.xrecordImpl()->items();
}

// An xrecord of name holding what write files into it (made afresh). The one kept under the
// name (HeldRecords' answer) that holds it already is left as it is: the save has no change to
// record and take back.
template <class Write>
void writeXrecord(QvDbObject* object, const QvString& name, QvDbXrecordPtr kept, ScratchXrecord& scratch,
                  Write&& write) {
  if (kept && holdsWritten(*kept, object->database(), scratch, write)) return;
  kept.release();
  const QvDbXrecordPtr xrecord = entryXrecord(object, name);
  if (!xrecord) return;
  xrecord->assignData(nullptr);
  QvStaticRxObject<QvDbXrecDxfFiler> out(xrecord.get(), object->database());
  write(&out);
}

// ---- per channel, before a save

QvGiProceduralTexturePtr containerTexture(const QvDbXrecordPtr& xrecord, QvDbDatabase* database);

// The container of a channel's texture: its mark, the channel's source 2, the kind and the
// texture's items, each item of the kind its code stores.
void writeContainer(QvDbObject* object, int channel, const QvGiProceduralTexture& texture) {
  const QvDbXrecordPtr xrecord = entryXrecord(object, containerName(channel));
  if (!xrecord) return;
  QvResBufChainBuilder chain;
  chain.addText(kContainerRows.rows().front().dxf, QvString(kContainerText));
  addNumber(chain, qvMaterialSourceRow(channel).dxf, QvFieldType::kInt16, QvFieldValue::of(kProcedural));
  addNumber(chain, qvTextureKindGroup(), QvFieldType::kInt16, QvFieldValue::of(std::int32_t(texture.proceduralKind())));
  if (const auto* wood = dynamic_cast<const QvGiWoodTexture*>(&texture))
    appendRows(chain, qvTextureSectionRows().wood, const_cast<QvGiWoodTexture&>(*wood));
  if (const auto* marble = dynamic_cast<const QvGiMarbleTexture*>(&texture))
    appendRows(chain, qvTextureSectionRows().marble, const_cast<QvGiMarbleTexture&>(*marble));
  xrecord->assignData(chain.take().get());
  if (const auto* generic = dynamic_cast<const QvGiGenericTexture*>(&texture)) {
    QvStaticRxObject<QvDbXrecDxfFiler> out(xrecord.get(), object->database());
    qvWriteDxfVariant(&out, *generic->parametersCopy());
  }
}

// The stored map of channel from the public one; a texture the record of the version cannot
// hold moves into the channel's container, leaving an image map of no file.
void syncChannelMap(Impl& impl, QvDbObject* object, int channel, int version, const HeldRecords& names) {
  impl.storeMap(channel);
  QvGiMaterialChannelMap& stored = impl.storedMaps[std::size_t(channel)];
  const QvGiProceduralTexturePtr texture = QvGiProceduralTexturePtr::cast(stored.texture.get());
  if (version <= kQvDwgVersionR12) {
    if (texture && stored.source == kProcedural) {
      stored.texture = {};
      stored.source = kImageFile;
    }
    return;
  }
  // A container whose texture could not be read stays as it came until the channel gets a
  // texture of its own; one the kit reads goes with the texture it held.
  const QvString& name = containerName(channel);
  if (!texture || stored.source != kProcedural) {
    if (containerTexture(names.container(channel), object->database())) removeEntry(object, name);
    return;
  }
  const bool recordHoldsIt = texture->proceduralKind() != QvGiProceduralTexture::kGeneric && channel == kQvDiffuseChannel;
  if (recordHoldsIt) {
    removeEntry(object, name);
    return;
  }
  writeContainer(object, channel, *texture);
  stored.texture = {};
  stored.source = kImageFile;
}

void saveChannelTiling(Impl& impl, QvDbObject* object, int channel, int version, const HeldRecords& names,
                       ScratchXrecord& scratch) {
  if (version <= kQvDwgVersionR12) return;
  QvGiMaterialChannelMap& map = impl.storedMaps[std::size_t(channel)];
  QvDbXrecordPtr kept = names.tiling(channel);
  if (map.mapper.tiling == map.vTiling && !kept) return;
  writeXrecord(object, tilingName(channel), std::move(kept), scratch,
               [&](QvDbXrecDxfFiler* out) { kTilingRows.writeDxf({map, nullptr, false}, out); });
}

void saveAdvancedProperties(Impl& impl, QvDbObject* object, int version, const HeldRecords& names,
                            ScratchXrecord& scratch) {
  if (version <= kQvDwgVersionR12) return;
  if (!impl.advancedChanged) {
    removeEntry(object, advancedName());
    return;
  }
  writeXrecord(object, advancedName(), names.advanced(), scratch, [&](QvDbXrecDxfFiler* out) {
    const auto& rows = qvMaterialAdvancedRows().rows();
    for (std::size_t i = 1; i < rows.size(); ++i) qvWriteFieldDxf(rows[i].form(), rows[i].get(impl), out);
  });
}

// Hands the section's items to sink in order, each as sink.text(code, text) or
// sink.number(code, type, value): key, values, sources (with the diffuse texture's items after
// its source).
template <class Sink>
void addSectionItems(Impl& impl, Sink& sink) {
  const auto numbersOf = [&](const auto& rows, auto& record) {
    for (const auto& row : rows.rows()) sink.number(row.dxf, row.type, row.get(record));
  };
  sink.text(kQvRoundTripKey, QvString(kSectionKey));
  numbersOf(kSectionRows, impl);
  for (int channel = 0; channel < kQvMaterialChannelCount; ++channel) {
    const QvGiMaterialChannelMap& stored = impl.storedMaps[std::size_t(channel)];
    sink.number(qvMaterialSourceRow(channel).dxf, QvFieldType::kInt16, QvFieldValue::of(stored.source));
    if (channel != kQvDiffuseChannel || stored.source != kProcedural) continue;
    const QvGiProceduralTexturePtr texture = QvGiProceduralTexturePtr::cast(stored.texture.get());
    if (!texture) continue;
    sink.number(qvTextureKindGroup(), QvFieldType::kInt16, QvFieldValue::of(std::int32_t(texture->proceduralKind())));
    if (auto wood = QvGiWoodTexturePtr::cast(texture.get())) numbersOf(qvTextureSectionRows().wood, *wood);
    if (auto marble = QvGiMarbleTexturePtr::cast(texture.get())) numbersOf(qvTextureSectionRows().marble, *marble);
  }
}

// Takes the section's items into a chain of result buffers.
struct SectionChain {
  void text(int code, const QvString& text) { chain.addText(code, text); }
  void number(int code, QvFieldType type, const QvFieldValue& value) { addNumber(chain, code, type, value); }
  QvResBufChainBuilder chain;
};

// Appends the section's items to bytes in form, as qvXrecordAppendItem appends the chain's
// items: a real, 16-bit or 32-bit number (most of them) through the appender of its kind, any
// other item through one result buffer filled in turn.
class SectionBytes {
 public:
  SectionBytes(QvXrecordBytes& bytes, QvXrecordForm form) : bytes_(bytes), form_(form) {}

  void text(int code, const QvString& text) {
    QvResBuf& item = buffer(code);
    item.setString(text);
    qvXrecordAppendItem(bytes_, form_, item);
  }
  void number(int code, QvFieldType type, const QvFieldValue& value) {
    switch (qvDxfValueKind(code)) {
      case kQvDxfReal: return qvXrecordAppendReal(bytes_, code, type == QvFieldType::kReal ? value.real : value.integer);
      case kQvDxfInt16: return qvXrecordAppendInt16(bytes_, code, std::int16_t(value.integer));
      case kQvDxfInt32: return qvXrecordAppendInt32(bytes_, code, value.integer);
      default: {
        QvResBuf& item = buffer(code);
        setNumber(&item, type, value);
        qvXrecordAppendItem(bytes_, form_, item);
      }
    }
  }

 private:
  // The one result buffer, with code.
  QvResBuf& buffer(int code) {
    if (!item_) item_ = QvResBuf::create(code);
    item_->setTypeCode(code);
    return *item_;
  }

  QvXrecordBytes& bytes_;
  QvXrecordForm form_;
  QvResBufPtr item_;
};

// The section's items as a chain of result buffers.
QvResBufPtr sectionChain(Impl& impl) {
  SectionChain sink;
  addSectionItems(impl, sink);
  return sink.chain.take();
}

// The section's place among the round-trip items: its key and the end of the items it holds
// (up to the next key). {npos, npos} without one.
template <class Items>
std::pair<std::size_t, std::size_t> sectionPlace(const Items& items) {
  const std::size_t start = items.findKey(QvString(kSectionKey));
  if (start == Items::npos) return {start, start};
  return {start, items.nextMarker(start + 1)};
}

// Whether the view's record stays as it is when its section at [start, end) is made again
// from impl: its items before and after the section copied as their result buffers are
// written, with the section's items between, make the bytes it stores. False too when an
// item does not write (the result buffers then answer).
bool sectionStands(Impl& impl, const QvRoundTripItemView& view, std::size_t start, std::size_t end) {
  const QvXrecordBytes& stored = view.storedBytes();
  const QvXrecordForm form = view.storedForm();
  QvXrecordBytes made;
  made.reserve(stored.size());
  try {
    QvXrecordItemCursor cursor(&stored, form);
    for (std::size_t at = 0; !cursor.atEnd(); ++at, cursor.next()) {
      if (at == start) {
        SectionBytes section(made, form);
        addSectionItems(impl, section);
      }
      if (at < start || at >= end) cursor.appendCurrentTo(made, form);
    }
  } catch (const QvError&) {
    return false;
  }
  return made == stored;
}

enum class SectionSave { kAppend, kKeep, kRenew };

// What the save does with the section, told from the record where it stores its items: append
// it to a record that holds none (or to a new one), keep a record that holds it as the save
// writes it, renew any other (a damaged one answers its damage there).
SectionSave sectionSave(Impl& impl, QvDbObject* object) {
  const QvRoundTripItemView view(object);
  if (!view.found()) return SectionSave::kAppend;
  if (!view.readable()) return SectionSave::kRenew;
  const auto [start, end] = sectionPlace(view);
  if (start == QvRoundTripItemView::npos) return SectionSave::kAppend;
  return sectionStands(impl, view, start, end) ? SectionSave::kKeep : SectionSave::kRenew;
}

void saveSection(Impl& impl, QvDbObject* object) {
  switch (sectionSave(impl, object)) {
    case SectionSave::kAppend: qvAppendRoundTripItems(object, sectionChain(impl)); return;
    case SectionSave::kKeep: return;
    case SectionSave::kRenew: break;
  }
  QvRoundTripItems items(object);
  const auto [start, end] = sectionPlace(items);
  if (start == QvRoundTripItems::npos) {
    qvAppendRoundTripItems(object, sectionChain(impl));
    return;
  }
  std::vector<QvResBufPtr> renewed(items.items().begin(), items.items().begin() + std::ptrdiff_t(start));
  for (QvResBufPtr item = sectionChain(impl); item; item = item->next()) renewed.push_back(item);
  renewed.insert(renewed.end(), items.items().begin() + std::ptrdiff_t(end), items.items().end());
  items.assign(qvLinkResBufs(renewed));
  items.store();
}

// ---- after a load

// Sets the value of code in the texture's section rows, read by read(row); false when the
// texture has no row of code.
template <class Read>
bool fillTextureValue(const QvGiProceduralTexturePtr& texture, int code, Read&& read) {
  auto fill = [&](const auto& rows, auto& record) {
    for (const auto& row : rows.rows()) {
      if (row.dxf != code) continue;
      QvFieldContext<std::remove_reference_t<decltype(record)>> context{record, nullptr, false};
      row.set(context, read(row), nullptr);
      return true;
    }
    return false;
  };
  if (auto wood = QvGiWoodTexturePtr::cast(texture.get())) return fill(qvTextureSectionRows().wood, *wood);
  if (auto marble = QvGiMarbleTexturePtr::cast(texture.get())) return fill(qvTextureSectionRows().marble, *marble);
  return false;
}

// The items of a procedural texture from position on, into map: the kind creates it, the
// colours and values fill it. The position after the last item taken.
std::size_t readProceduralItems(const QvRoundTripItems& items, std::size_t at, QvGiMaterialChannelMap& map) {
  QvGiProceduralTexturePtr texture;
  for (; at < items.size(); ++at) {
    const QvResBuf& item = *items.at(at);
    if (item.typeCode() == qvTextureKindGroup()) {
      const std::int32_t kind = item.getInt32();
      if (kind == QvGiProceduralTexture::kWood) texture = QvGiProceduralTexturePtr(QvGiWoodTexture::newInstance().get());
      if (kind == QvGiProceduralTexture::kMarble)
        texture = QvGiProceduralTexturePtr(QvGiMarbleTexture::newInstance().get());
      continue;
    }
    if (!fillTextureValue(texture, item.typeCode(), [&](const auto& row) { return numberOf(item, row.type); })) break;
  }
  map.texture = QvRxObjectPtr(texture.get());
  return at;
}

// What the section's walk reads of an item, from result buffers or from the record's own bytes
// (as a result buffer of the item answers it).
int codeAt(const QvRoundTripItems& items, std::size_t at) { return items.at(at)->typeCode(); }
int codeAt(const QvRoundTripItemView& items, std::size_t at) { return items.code(at); }
QvFieldValue numberAt(const QvRoundTripItems& items, std::size_t at, QvFieldType type) {
  return numberOf(*items.at(at), type);
}
QvFieldValue numberAt(const QvRoundTripItemView& items, std::size_t at, QvFieldType type) {
  if (type == QvFieldType::kReal) return QvFieldValue::of(items.real(at));
  return QvFieldValue::of(std::int32_t(items.integer(at)));
}

// Takes the section's values from items; a section whose items break off keeps what it took
// and stays. False, with the values before it taken, when the record is read where it is
// stored and a source is procedural: its texture's items are read from result buffers.
template <class Items>
bool restoreSectionFrom(Impl& impl, QvDbObject* object, const Items& items) {
  const auto [start, end] = sectionPlace(items);
  if (start == Items::npos) return true;
  std::size_t at = start + 1;
  Context context{impl, object, false};
  for (const auto& row : kSectionRows.rows()) {
    if (at >= end || codeAt(items, at) != row.dxf) return true;
    row.set(context, numberAt(items, at, row.type), nullptr);
    ++at;
  }
  for (int channel = 0; channel < kQvMaterialChannelCount; ++channel) {
    if (at >= end || codeAt(items, at) != qvMaterialSourceRow(channel).dxf) return true;
    QvGiMaterialChannelMap& stored = impl.storedMaps[std::size_t(channel)];
    stored.source = numberAt(items, at, QvFieldType::kInt32).integer;
    ++at;
    if (stored.source != kProcedural) continue;
    if constexpr (std::is_same_v<Items, QvRoundTripItemView>) {
      return false;
    } else {
      at = readProceduralItems(items, at, stored);
    }
  }
  return true;
}

// The section's values, read where the record stores its items; a damaged record, or one with
// a procedural source, is read again from result buffers (which answer its damage).
void restoreSection(Impl& impl, QvDbObject* object) {
  {
    const QvRoundTripItemView view(object);
    if (!view.found() || (view.readable() && restoreSectionFrom(impl, object, view))) return;
  }
  restoreSectionFrom(impl, object, QvRoundTripItems(object));
}

// Takes the section out of the round-trip record (a save of a version whose record holds its
// values), and the record when nothing else is left in it.
void dropSection(QvDbObject* object) {
  QvRoundTripItems items(object);
  const auto [start, end] = sectionPlace(items);
  if (start == QvRoundTripItems::npos) return;
  items.erase(start, end - start);
  items.store();
  if (items.size() == 0) qvDropRoundTripXrecord(object);
}

void restoreAdvancedProperties(Impl& impl, QvDbObject* object, const HeldRecords& names) {
  const QvDbXrecordPtr xrecord = names.advanced();
  if (!xrecord) return;
  QvStaticRxObject<QvDbXrecDxfFiler> in(xrecord.get(), object->database());
  Context context{impl, object, false};
  while (!in.atSubclassDataEnd()) {
    const int code = in.nextGroupCode();
    if (!qvMaterialAdvancedRows().readDxf(context, &in, code)) qvSkipDxfGroup(&in);
  }
  impl.advancedChanged = true;
}

void restoreChannelTiling(Impl& impl, QvDbObject* object, int channel, const HeldRecords& names) {
  const QvDbXrecordPtr xrecord = names.tiling(channel);
  if (!xrecord) return;
  QvStaticRxObject<QvDbXrecDxfFiler> in(xrecord.get(), object->database());
  QvFieldContext<QvGiMaterialChannelMap> context{impl.storedMaps[std::size_t(channel)], nullptr, false};
  while (!in.atSubclassDataEnd()) {
    const int code = in.nextGroupCode();
    if (!kTilingRows.readDxf(context, &in, code)) qvSkipDxfGroup(&in);
  }
}

// The texture of a container, from the group after its mark: a wood or marble texture by the
// codes of its groups, a generic one with the parameters that follow its kind.
QvGiProceduralTexturePtr readContainerTexture(QvDbXrecDxfFiler& in) {
  QvGiMaterialChannelMap map;
  while (!in.atSubclassDataEnd()) {
    const int code = in.nextGroupCode();
    if (code == qvTextureKindGroup()) {
      qvReadDxfProceduralTexture(&in, map, false, qvTextureSectionRows(), true);
    } else {
      const auto texture = QvGiProceduralTexturePtr::cast(map.texture.get());
      const auto read = [&](const auto& row) { return qvReadFieldDxf(row.form(), &in, QvDbObjectId()); };
      if (!fillTextureValue(texture, code, read)) qvSkipDxfGroup(&in);
    }
  }
  return QvGiProceduralTexturePtr::cast(map.texture.get());
}

// Whether the container's items may give a texture: a mark (a 300 "Container") with an item of
// the texture kind's group after the first one. The items are looked at where they are stored;
// without both, the walk below reads every item and gives no texture. A walk that meets a
// damaged item answers true: the reading below then says what that item raises.
bool mayHoldTexture(const QvDbXrecord& xrecord) {
  xrecord.requireReadAccess();
  const QvDbXrecordImpl& impl = *xrecord.xrecordImpl();
  const int markCode = kContainerRows.rows().front().dxf;
  const int kindCode = qvTextureKindGroup();
  const QvString markText(kContainerText);
  bool marked = false;
  bool kind = false;
  try {
    for (QvXrecordItemCursor cursor(&impl.items(), impl.form); !cursor.atEnd(); cursor.next()) {
      const int code = cursor.groupCode();
      if (marked)
        kind = kind || code == kindCode;
      else
        marked = code == markCode && cursor.currentTextIs(markText);
    }
  } catch (const QvError&) {
    return true;
  }
  return marked && kind;
}

// The texture of a channel's container xrecord; null without one, or when the kit cannot read it.
QvGiProceduralTexturePtr containerTexture(const QvDbXrecordPtr& xrecord, QvDbDatabase* database) {
  if (!xrecord || !mayHoldTexture(*xrecord)) return {};
  QvStaticRxObject<QvDbXrecDxfFiler> in(xrecord.get(), database);
  ContainerMark mark;
  QvFieldContext<ContainerMark> context{mark, nullptr, false};
  bool found = false;
  while (!found && !in.atSubclassDataEnd()) {
    const int code = in.nextGroupCode();
    mark.text = QvString();
    if (kContainerRows.readDxf(context, &in, code)) {
      found = mark.text == QvString(kContainerText);
    } else {
      qvSkipDxfGroup(&in);
    }
  }
  if (!found) return {};
  return readContainerTexture(in);
}

void restoreChannelMap(Impl& impl, QvDbObject* object, int channel, const HeldRecords& names) {
  impl.publicMaps[std::size_t(channel)] = impl.storedMaps[std::size_t(channel)];
  const QvGiProceduralTexturePtr texture = containerTexture(names.container(channel), object->database());
  if (!texture) return;
  QvGiMaterialChannelMap& shown = impl.publicMaps[std::size_t(channel)];
  shown.texture = QvRxObjectPtr(texture.get());
  shown.source = kProcedural;
}

}  // namespace

void QvDbMaterialImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  const HeldRecords names(object);
  for (int channel = 0; channel < kQvMaterialChannelCount; ++channel)
    syncChannelMap(*this, object, channel, version, names);
  ScratchXrecord scratch;
  for (int channel = 0; channel < kQvMaterialChannelCount; ++channel)
    saveChannelTiling(*this, object, channel, version, names, scratch);
  saveAdvancedProperties(*this, object, version, names, scratch);
  if (version > kQvDwgVersionR12 && version <= kQvDwgVersionR2004 && qvKeepsRoundTripData(database()))
    saveSection(*this, object);
  if (version > kQvDwgVersionR2004) dropSection(object);
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  // The records before 2007 hold a diffuse texture as an image map; the section keeps its kind.
  if (version <= kQvDwgVersionR2004 && storedMaps[kQvDiffuseChannel].source == kProcedural)
    storedMaps[kQvDiffuseChannel].source = kImageFile;
}

void QvDbMaterialImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  if (isBeingSaved()) return;
  if (version <= kQvDwgVersionR2004) restoreSection(*this, object);
  const HeldRecords names(object);
  restoreAdvancedProperties(*this, object, names);
  for (int channel = 0; channel < kQvMaterialChannelCount; ++channel)
    restoreChannelTiling(*this, object, channel, names);
  for (int channel = 0; channel < kQvMaterialChannelCount; ++channel) restoreChannelMap(*this, object, channel, names);
}
