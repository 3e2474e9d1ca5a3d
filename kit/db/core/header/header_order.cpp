#include "kit/db/core/header/header_order.h"

#include <cstdint>
#include <type_traits>

#include "kit/db/core/object/color.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/header/db_date.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/header/lineweight_index.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// The host-held variables at their defaults: what a database without host services writes
// in the rows old files held for the editor's own settings.
struct HostDefaults {
#define QV_HOST_VARIABLE(name, type, value, ...) type name = type(value);
#include "kit/rx/host_variables.def"
#undef QV_HOST_VARIABLE
};

// The 5-bit lineweight number of the flags word; a lineweight without one is the default (31).
int lineWeightIndex(std::int32_t lineWeight) {
  const int index = qvLineWeightToIndexTable(lineWeight);
  return index < 0 ? 31 : index;
}

// One pass over the rows, reading into the record or writing from it.
class HeaderWalk {
 public:
  HeaderWalk(QvDbDatabase* database, QvDbDwgFiler* filer, bool writing, QvString* names)
      : database_(database),
        r(*database->databaseImpl()),
        filer_(filer),
        writing_(writing),
        version_(filer->dwgVersion()),
        kind_(filer->filerKind()),
        names_(names) {}

  void run();

 private:
  bool has(int from, int to) const { return version_ >= from && version_ <= to; }
  // Id filers learn the references only.
  bool valuesOn() const { return !writing_ || (kind_ != kQvIdFiler && kind_ != 8); }

  template <class Wire, class Field>
  void number(Field& field) {
    if (!valuesOn()) return;
    if (writing_) {
      put(static_cast<Wire>(field));
    } else {
      field = static_cast<Field>(get<Wire>());
    }
  }
  template <class Wire>
  Wire get() {
    if constexpr (std::is_same_v<Wire, bool>) return filer_->readBoolean();
    if constexpr (std::is_same_v<Wire, std::uint8_t>) return filer_->readUInt8();
    if constexpr (std::is_same_v<Wire, std::int8_t>) return filer_->readInt8();
    if constexpr (std::is_same_v<Wire, std::int16_t>) return filer_->readInt16();
    if constexpr (std::is_same_v<Wire, std::int32_t>) return filer_->readInt32();
    if constexpr (std::is_same_v<Wire, double>) return filer_->readDouble();
  }
  void put(bool value) { filer_->writeBoolean(value); }
  void put(std::uint8_t value) { filer_->writeUInt8(value); }
  void put(std::int8_t value) { filer_->writeInt8(value); }
  void put(std::int16_t value) { filer_->writeInt16(value); }
  void put(std::int32_t value) { filer_->writeInt32(value); }
  void put(double value) { filer_->writeDouble(value); }

  template <class Field> void B(Field& field) { number<bool>(field); }
  template <class Field> void RC(Field& field) { number<std::uint8_t>(field); }
  template <class Field> void RS(Field& field) { number<std::int8_t>(field); }
  template <class Field> void BS(Field& field) { number<std::int16_t>(field); }
  template <class Field> void BL(Field& field) { number<std::int32_t>(field); }
  template <class Field> void BD(Field& field) { number<double>(field); }
  void RCB(std::uint8_t& field) {
    number<std::uint8_t>(field);
    if (field != 0) field = 1;
  }
  // A field carried by one filer read and its write; references go to every filer.
  template <class T, class Read, class Write>
  void carry(T& field, Read read, Write write, bool reference = false) {
    if (!reference && !valuesOn()) return;
    if (writing_) {
      (filer_->*write)(field);
    } else {
      field = (filer_->*read)();
    }
  }
  void TV(QvString& field) { carry(field, &QvDbDwgFiler::readString, &QvDbDwgFiler::writeString); }
  void RD2(QvGePoint2d& field) {
    carry(field, &QvDbDwgFiler::readPoint2d, &QvDbDwgFiler::writePoint2d);
  }
  void BD3(QvGePoint3d& field) {
    carry(field, &QvDbDwgFiler::readPoint3d, &QvDbDwgFiler::writePoint3d);
  }
  void BD3(QvGeVector3d& field);
  void CMC(QvCmColor& field);
  void DATE(QvDateTime& field);
  void HP(QvDbObjectId& field) {
    carry(field, &QvDbDwgFiler::readHardPointer, &QvDbDwgFiler::writeHardPointer, true);
  }
  void HO(QvDbObjectId& field) {
    carry(field, &QvDbDwgFiler::readHardOwner, &QvDbDwgFiler::writeHardOwner, true);
  }
  template <class Wire>
  void drop(Wire written) {
    if (!valuesOn()) return;
    if (writing_) {
      put(written);
    } else {
      get<Wire>();
    }
  }
  // An editor setting the host services hold: a file's read puts its value into them (other
  // filers drop it), a write takes theirs (the default without services).
  template <class Wire, class T>
  void host(T (QvDbHostAppServices::*read)() const, void (QvDbHostAppServices::*write)(const T&), T fallback) {
    if (!valuesOn()) return;
    QvDbHostAppServices* services = database_->appServices();
    if (writing_) {
      put(Wire(services != nullptr ? (services->*read)() : fallback));
      return;
    }
    const Wire value = get<Wire>();
    if (services != nullptr && kind_ == kQvFileFiler) (services->*write)(T(value));
  }
  void handseed();
  void dimfit();
  void dimunit();
  void dimblkNames();
  void viewportEntityHeaderTable();
  void flagsWord();
  void plotStyleNameId();
  void paperSpaceBlock();

  QvDbDatabase* database_;
  QvDbDatabaseImpl& r;
  QvDbDwgFiler* filer_;
  bool writing_;
  int version_;
  int kind_;
  QvString* names_;
};

// Directions travel as points and are kept as vectors.
void HeaderWalk::BD3(QvGeVector3d& field) {
  QvGePoint3d point(field.x, field.y, field.z);
  BD3(point);
  field = QvGeVector3d(point.x, point.y, point.z);
}

void HeaderWalk::CMC(QvCmColor& field) {
  if (!valuesOn()) return;
  if (writing_) {
    field.writeDwg(filer_);
  } else {
    field.readDwg(filer_);
  }
}

void HeaderWalk::DATE(QvDateTime& field) {
  if (!valuesOn()) return;
  QvDbDate date;
  static_cast<QvDateTime&>(date) = field;
  if (writing_) {
    date.writeDwg(filer_);
  } else {
    date.readDwg(filer_);
    field = date;
  }
}

// Only files carry the handle seed; other filers neither write nor read it.
void HeaderWalk::handseed() {
  if (kind_ != kQvFileFiler) return;
  if (writing_) {
    filer_->writeHandle(database_->handseed());
  } else {
    r.storeHandseed(filer_->readHandle());
  }
}

void HeaderWalk::dimfit() {
  std::int32_t value = writing_ ? r.legacyDimfit() : 0;
  RC(value);
  if (!writing_) r.storeLegacyDimfit(value);
}

void HeaderWalk::dimunit() {
  std::int32_t value = writing_ ? r.legacyDimunit() : 0;
  BS(value);
  if (!writing_) r.storeLegacyDimunit(value);
}

// Old files name the arrow blocks; the names go to the caller to resolve. The writer has no
// names to give until block records answer them, and writes empty ones.
void HeaderWalk::dimblkNames() {
  for (int index = 0; index < 3; ++index) {
    QvString name;
    TV(name);
    if (!writing_ && names_ != nullptr) names_[index] = name;
  }
}

// The viewport entity header table: in files up to R2000, and always for id filers.
void HeaderWalk::viewportEntityHeaderTable() {
  const bool idFiler = writing_ && (kind_ == kQvIdFiler || kind_ == 8);
  if (idFiler || (kind_ == kQvFileFiler && version_ <= kQvDwgVersionR2000)) HO(r.vxTableId);
}

void HeaderWalk::flagsWord() {
  auto& h = r.header;
  std::int32_t flags = 0;
  if (writing_) {
    flags = lineWeightIndex(h.celweight) | (h.endcaps & 3) << 5 | (h.joinstyle & 3) << 7 |
            (h.lwdisplay == 0) << 9 | (h.xedit == 0) << 10 | (h.extnames != 0) << 11 |
            (h.pstylemode != 0) << 13 | (h.olestartup != 0) << 14;
  }
  BL(flags);
  if (writing_ || !valuesOn()) return;
  h.celweight = qvLineWeightFromIndexTable(flags & 31);
  h.endcaps = flags >> 5 & 3;
  h.joinstyle = flags >> 7 & 3;
  h.lwdisplay = (flags & 1 << 9) == 0;
  h.xedit = (flags & 1 << 10) == 0;
  h.extnames = (flags >> 11 & 1) != 0;
  h.pstylemode = (flags >> 13 & 1) != 0;
  h.olestartup = (flags >> 14 & 1) != 0;
}

void HeaderWalk::plotStyleNameId() {
  if (r.header.cepsntype == 3) HP(r.header.cepsnid);
}

// The standard id a header names: the database's lookup, or the id as stored when the table or
// dictionary holding it is missing (a damaged file's header may name none).
template <class Lookup>
QvDbObjectId standardIdToWrite(Lookup lookup, const QvDbObjectId& stored) {
  try {
    return lookup();
  } catch (const QvError& error) {
    if (error.code() != eQvNullObjectId) throw;
    return stored;
  }
}

// The paper space block: written as kept (layouts decide it later); a read one is kept only
// from a file. A drawing never read keeps none: the block table's paper space is written, as
// readers refuse a header without one. Without the named lookups (a database of the core
// alone) it stays as kept.
void HeaderWalk::paperSpaceBlock() {
  QvDbObjectId id = r.fileValues.paperSpaceId;
  if (writing_ && id.isErased()) {
    try {
      id = standardIdToWrite([&] { return database_->paperSpaceId(); }, id);
    } catch (const QvError& error) {
      if (error.code() != eQvNotImplementedYet) throw;
    }
  }
  HP(id);
  if (!writing_ && kind_ == kQvFileFiler) r.fileValues.paperSpaceId = id;
}

void HeaderWalk::run() {
#define QV_HDR_VALUE(WIRE, FIELD, FROM, TO) \
  if (has(FROM, TO)) WIRE(r.FIELD);
#define QV_HDR_REF(REF, FIELD, FROM, TO) \
  if (has(FROM, TO)) REF(r.FIELD);
#define QV_HDR_DROP(WIRE, WRITTEN, FROM, TO) \
  if (has(FROM, TO)) drop<decltype(wire##WIRE)>(decltype(wire##WIRE)(WRITTEN));
#define QV_HDR_HOST(WIRE, NAME, FROM, TO)                                            \
  if (has(FROM, TO))                                                                 \
    host<decltype(wire##WIRE)>(&QvDbHostAppServices::read##NAME, &QvDbHostAppServices::write##NAME, \
                               HostDefaults().NAME);
#define QV_HDR_DICT(GETTER, FROM, TO) \
  if (has(FROM, TO)) dictionaryOrRecord(&QvDbDatabase::GETTER, r.GETTER##Cache);
#define QV_HDR_RECORD(GETTER, FROM, TO) \
  if (has(FROM, TO)) standardRecord(&QvDbDatabase::GETTER, r.GETTER##Cache);
#define QV_HDR_STEP(STEP, FROM, TO) \
  if (has(FROM, TO)) STEP();
  [[maybe_unused]] bool wireB = false;
  [[maybe_unused]] std::int16_t wireBS = 0;
  [[maybe_unused]] std::int32_t wireBL = 0;
  [[maybe_unused]] double wireBD = 0.0;
  auto dictionaryOrRecord = [this](QvDbObjectId (QvDbDatabase::*getter)(bool),
                                   QvDbObjectId& cache) {
    QvDbObjectId id;
    if (writing_) id = standardIdToWrite([&] { return (database_->*getter)(false); }, cache);
    HP(id);
    if (!writing_) cache = id;
  };
  auto standardRecord = [this](QvDbObjectId (QvDbDatabase::*getter)(), QvDbObjectId& cache) {
    QvDbObjectId id;
    if (writing_) id = standardIdToWrite([&] { return (database_->*getter)(); }, cache);
    HP(id);
    if (!writing_) cache = id;
  };
#include "kit/db/core/header/header_order.def"
}

}  // namespace

QvResultCode qvReadDwgHeaderVariables(QvDbDatabase* database, QvDbDwgFiler* filer,
                                      QvString dimblkNames[3]) {
  HeaderWalk(database, filer, false, dimblkNames).run();
  return eQvOk;
}

void qvWriteDwgHeaderVariables(const QvDbDatabase* database, QvDbDwgFiler* filer) {
  HeaderWalk(const_cast<QvDbDatabase*>(database), filer, true, nullptr).run();
}

void qvReadDwgHeaderReserved(QvDbDwgFiler* filer) {
  const int version = filer->dwgVersion();
  if (version <= kQvDwgVersionR13) return;
  try {
    for (int index = 0; index < 4; ++index) filer->readInt16();
    if (version >= kQvDwgVersionR2004Early) {
      filer->readInt32();
      filer->readInt32();
      filer->readBoolean();
    }
  } catch (const QvError& error) {
    if (error.code() != eQvObjectImproperlyRead) throw;
  }
}

void qvWriteDwgHeaderReserved(QvDbDwgFiler* filer) {
  const int version = filer->dwgVersion();
  if (version <= kQvDwgVersionR13) return;
  for (int index = 0; index < 4; ++index) filer->writeInt16(-1);
  if (version >= kQvDwgVersionR2004Early) {
    filer->writeInt32(0);
    filer->writeInt32(0);
    filer->writeBoolean(false);
  }
}
