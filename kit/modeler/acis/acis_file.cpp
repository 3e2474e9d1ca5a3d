/*
 * Holds a model as an ordered list of owned records and carries it between that list and text
 * (SAT) or binary (SAB) streams. Reading picks the reader by signature, collects the records, puts
 * numbered ones in their places, resolves references, checks the result and brings it into a fixed
 * order. Writing numbers the records for the target version, writes header and records, then
 * restores the numbering. Between operations a record's index is its position in the list, so
 * methods that remove or reorder records renumber them and rebuild the index tables. A failed read
 * leaves the model empty.
 */
#include "kit/modeler/acis/acis_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "kit/modeler/acis/acis_attrib.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_records.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/rx/date_time.h"
#include "kit/rx/error.h"

namespace ACIS {

namespace {

constexpr char kSabSignature[] = "ACIS BinaryFile";
// The length of the text without its terminating zero, which is neither written nor compared.
constexpr std::uint32_t kSignatureSize = 15;
constexpr std::int32_t kFirstAsmHeaderVersion = 20800;

// Anything else is refused in readRecords, right after the header.
bool isReadableVersion(std::int32_t version) {
  return (version >= 105 && version <= 1100) || version == 20800 || version == 21200 || version == 21500;
}

bool isAsmHeader(const Entity* entity) { return entity != nullptr && entity->recordKind() == Entity::RecordKind::kAsmHeader; }

// "ACIS 7.00 NT" of version 700.
std::string acisVersionText(std::int32_t version) {
  // The hundreds are the major version and the rest the minor one, padded to two digits: 105 gives
  // "ACIS 1.05 NT".
  char text[48];
  std::snprintf(text, sizeof text, "ACIS %ld.%02ld NT", long(version / 100), long(version % 100));
  return text;
}

// The time as the C library's ctime prints it, without its line feed ("Wed Aug  4 08:53:14
// 2005"); a zero time is the moment of writing. The fields are printed as held: the text does
// not depend on the machine's time zone.
std::string dateText(const QvDateTime& time) {
  static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QvDateTime moment = time.dayNumber() != 0 ? time : QvDateTime(QvDateTime::kUniversalNow);
  // The month is clamped and the weekday reduced by 7 so that odd values still index within the
  // tables.
  const int month = std::clamp<int>(moment.month(), 1, 12);
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kWeekdays[moment.weekday() % 7],
                kMonths[month - 1], int(moment.day()), int(moment.hour()), int(moment.minute()),
                int(moment.second()), int(moment.year()));
  return text;
}

}  // namespace

File::~File() { clear(); }

// Brings the model back to its empty state, including the numbering and form flags that a read
// sets. The save time is kept.
void File::clear() {
  entities_.clear();
  entities_.reserve(512);
  subtypes_.clear();
  subtypeCounter_ = 0;
  faceTable_.clear();
  edgeTable_.clear();
  vertexTable_.clear();
  selection_.clear();
  header_ = FileHeader();
  standardForm_ = true;
  readAsSab_ = false;
  numbered_ = false;
}

// The index counts only if that slot really holds this entity, so a record of another model
// returns null and changes nothing. Ownership passes to the caller, and the index -1 marks the
// record as standing in no list.
std::unique_ptr<Entity> File::removeEntity(Entity* entity) {
  const std::int32_t index = recordIndexOf(entity);
  if (index < 0 || std::size_t(index) >= entities_.size() || entities_[std::size_t(index)].get() != entity)
    return nullptr;
  std::unique_ptr<Entity> taken = std::move(entities_[std::size_t(index)]);
  entities_.erase(entities_.begin() + index);
  renumber();
  rebuildIndexTables();
  taken->setRecordIndex(-1);
  return taken;
}

void File::renumber(std::int32_t first) {
  std::int32_t index = first;
  // Empty slots use up a number too, so an index stays equal to the position plus first.
  for (const auto& entity : entities_) {
    if (entity) entity->setRecordIndex(index);
    ++index;
  }
}

void File::removeRecords(const std::function<bool(const Entity&)>& matches) {
  // Keeps the remaining records in their order and gathers the matching ones at the end. The
  // predicate gets a reference to each record, so the list must have no empty slots here.
  const auto tail = std::stable_partition(entities_.begin(), entities_.end(),
                                          [&](const auto& entity) { return !matches(*entity); });
  // Attributes are unhooked from their owners before anything is destroyed. An owner that is being
  // removed as well is still alive at this point.
  for (auto it = tail; it != entities_.end(); ++it) {
    Attrib* attribute = (*it)->asAttrib();
    if (attribute != nullptr && attribute->owner() != nullptr) attribute->owner()->detachAttribute(attribute);
  }
  entities_.erase(tail, entities_.end());
  renumber();
  rebuildIndexTables();
}

SubtypeObject* File::findSubtype(std::int32_t number) const {
  for (const auto& subtype : subtypes_) {
    if (subtype->number() == number) return subtype.get();
  }
  return nullptr;
}

// Drops the subtypes added since the mark was taken and sets the counter back: with a mark at 3
// and five subtypes held, the last two go. A list that has not grown stays as it is.
void File::returnToSubtypeMark(const SubtypeMark& mark) {
  if (mark.count < subtypes_.size()) subtypes_.erase(subtypes_.begin() + std::ptrdiff_t(mark.count), subtypes_.end());
  subtypeCounter_ = mark.counter;
}

// Forgets the numbers but keeps the subtypes, so that numbering starts afresh. It runs after a
// read and on both sides of a write.
void File::resetSubtypeNumbers() {
  for (const auto& subtype : subtypes_) subtype->setNumber(-1);
  subtypeCounter_ = 0;
}

Entity* File::firstBody() const {
  for (const auto& entity : entities_) {
    if (entity && entity->isBody()) return entity.get();
  }
  return nullptr;
}

bool File::hasSeveralBodies() const {
  return std::count_if(entities_.begin(), entities_.end(), [](const auto& e) { return e && e->isBody(); }) > 1;
}

// ---- reading

bool File::readFromStream(QvStreamBuf* stream, std::uint32_t* versionWord, bool standardForm, bool singleBody) {
  // Without a stream nothing is read: the call reports the version and form of the model already
  // held, with kQvAcisNoForm for an empty one.
  if (stream == nullptr) {
    if (versionWord != nullptr)
      *versionWord = std::uint32_t(version()) | (entities_.empty() ? kQvAcisNoForm : readAsSab_ ? kQvAcisSab : kQvAcisSat);
    return true;
  }
  clear();
  const std::uint64_t at = stream->position(), length = stream->length();
  // Fewer than 15 bytes left count as an empty model and not as a failure. The version word is not
  // written in that case.
  if (length <= at || length - at < kSignatureSize) return true;
  try {
    char head[kSignatureSize];
    stream->getBytes(head, kSignatureSize);
    const bool binary = std::memcmp(head, kSabSignature, kSignatureSize) == 0;
    // Text has no signature, so the bytes just tested belong to its header and must be read again.
    if (!binary) stream->seek(-std::int64_t(kSignatureSize), kQvSeekFromCurrent);
    const std::unique_ptr<StreamIn> in = binary ? newSabReader(*stream) : newSatReader(*stream);
    in->setStandardForm(standardForm);
    standardForm_ = standardForm;
    readAsSab_ = binary;
    readRecords(*in, singleBody);
    if (versionWord != nullptr)
      *versionWord = (std::uint32_t(version()) & kQvAcisVersionMask) | (binary ? kQvAcisSab : kQvAcisSat);
    return true;
  } catch (const ABException&) {
  } catch (const QvError&) {
  } catch (const std::bad_alloc&) {
    clear();  // memory running out is no damage of the data: the caller hears it as it is
    throw;
  }
  // A failed read keeps nothing, so that no caller can write half a model.
  clear();
  return false;
}

// Runs the steps of a read in an order that matters: numbered records take their places before
// references are resolved, and gaps are closed only afterwards, since closing them shifts
// positions. Errors are raised to readFromStream, which empties the model.
void File::readRecords(StreamIn& in, bool singleBody) {
  in.readHeader(header_);
  // The reader must know the version before it goes on to the header details and the records.
  in.setVersion(header_.version);
  if (!isReadableVersion(header_.version)) raise(ErrorCode::kCannotInterpret);
  if (header_.version >= 200) in.readHeaderInfo(header_);
  const std::uint64_t streamLength = in.stream().length();
  std::int32_t bodies = 0;
  // A record count of zero means that none was stated, and reading goes on until something other
  // than an entity record comes. With a count given, such an end still stops the loop early.
  for (std::int64_t read = 0; header_.recordCount == 0 || read < header_.recordCount; ++read) {
    const std::int32_t number = in.readRecordNumber();
    Entity* entity = nullptr;
    if (readEntityRecord(*this, in, entity) != RecordRead::kEntity) break;
    // A negative number means that the record carries none of its own.
    if (number >= 0) {
      entity->setRecordIndex(number);
      numbered_ = true;
    }
    if (entity->isBody() && ++bodies > 1 && singleBody) raise(ErrorCode::kBadData);
  }
  // Returns before ensureAsmHeader, so a stream without records gives a list that is really empty.
  if (entities_.empty()) return;
  if (numbered_) placeNumberedRecords(streamLength);
  resolveAll();
  removeEmptySlots();
  checkAttributeChains(*this);
  checkVertexPoints(*this);
  resetSubtypeNumbers();
  moveBodiesFirst();
  ensureAsmHeader();
  renumber();
  rebuildIndexTables();
}

void File::placeNumberedRecords(std::uint64_t streamLength) {
  // Finds the highest number, then builds a list with one slot per number up to it. Numbers 0, 2
  // and 5 give six slots, with 1, 3 and 4 left empty until removeEmptySlots.
  std::int64_t top = 0;
  for (const auto& entity : entities_) top = std::max<std::int64_t>(top, entity->recordIndex());
  // Every record takes bytes, so a number past the stream's length is damage; refusing it
  // keeps the gaps bounded by the data.
  if (std::uint64_t(top) > streamLength) raise(ErrorCode::kCannotInterpret);
  std::vector<std::unique_ptr<Entity>> placed(std::size_t(top) + 1);
  for (auto& entity : entities_) {
    auto& slot = placed[std::size_t(entity->recordIndex())];
    if (slot) raise(ErrorCode::kBadData);  // two records under one number
    slot = std::move(entity);
  }
  entities_ = std::move(placed);
}

void File::resolveAll() {
  for (const auto& entity : entities_) {
    if (entity) entity->resolveReferences(false);
  }
}

void File::removeEmptySlots() {
  // The later steps use each record without testing for null, so the gaps must be gone before
  // them.
  std::erase_if(entities_, [](const auto& entity) { return !entity; });
  renumber();
}

void File::moveBodiesFirst() {
  // A leading header record stays in front. Header, face, body A, loop, body B becomes header,
  // body A, body B, face, loop, each group keeping its order.
  const auto from = entities_.begin() + (!entities_.empty() && isAsmHeader(entities_.front().get()) ? 1 : 0);
  const auto isBody = [](const auto& entity) { return entity->isBody(); };
  // Mostly the bodies lead already, and nothing moves.
  if (!std::is_partitioned(from, entities_.end(), isBody)) std::stable_partition(from, entities_.end(), isBody);
}

void File::ensureAsmHeader() {
  if (!entities_.empty() && isAsmHeader(entities_.front().get())) return;
  make<Attrib_Unknown_AsmHeader>();
  // The new record stands last, and the rotation brings it to the front while the others move back
  // one place in unchanged order.
  std::rotate(entities_.begin(), entities_.end() - 1, entities_.end());
}

bool File::createFromStream(QvStreamBuf* stream, std::uint32_t* versionWord, bool standardForm,
                            std::vector<std::unique_ptr<File>>& models) {
  // Reads into a model of its own, so a failed read adds nothing to models. When splitBodies
  // returns false, the model is handed over whole.
  auto model = std::make_unique<File>();
  if (!model->readFromStream(stream, versionWord, standardForm, false)) return false;
  try {
    if (model->splitBodies(models)) return true;
  } catch (const ABException&) {
    return false;
  } catch (const QvError&) {
    return false;
  }
  models.push_back(std::move(model));
  return true;
}

// ---- writing

void File::writeToStream(QvStreamBuf& stream, std::uint32_t versionWord, bool standardForm) {
  const bool binary = (versionWord & kQvAcisSab) != 0;
  // The signature goes straight to the stream, ahead of anything the writer puts there.
  if (binary) stream.putBytes(kSabSignature, kSignatureSize);
  const std::uint32_t asked = qvAcisVersionOf(versionWord);
  // A version word without a version means the model's own.
  const auto target = std::int32_t(asked != 0 ? asked : std::uint32_t(version()));
  const std::unique_ptr<StreamOut> out = binary ? newSabWriter(stream, target, header_.absoluteTolerance)
                                                : newSatWriter(stream, target, header_.absoluteTolerance);
  out->setStandardForm(standardForm);
  // Record numbers are written only in text, even if asked for in binary.
  writeRecords(*out, !binary && (versionWord & kQvAcisRecordNumbers) != 0);
}

bool File::exportSat(QvStreamBuf& stream, std::uint32_t versionWord, bool standardForm) {
  // Turns the two library errors into false; running out of memory still reaches the caller as an
  // exception.
  try {
    writeToStream(stream, versionWord, standardForm);
    return true;
  } catch (const ABException&) {
  } catch (const QvError&) {
  }
  return false;
}

// Numbers every record before writing the first, because the header needs the totals and links may
// point forward.
void File::writeRecords(StreamOut& out, bool recordNumbers) {
  renumber();
  resetSubtypeNumbers();
  std::int32_t counter = 0;
  for (const auto& entity : entities_) {
    // An "asmheader" record is left out below its version (and written as no record).
    const bool leftOut = isAsmHeader(entity.get()) && out.version() < kFirstAsmHeaderVersion;
    // A record left out gets -1 and uses no number, so the rest stay consecutive. Header, body and
    // face are numbered -1, 0, 1 for version 700 but 0, 1, 2 for version 21200.
    entity->setRecordIndex(leftOut ? -1 : counter++);
  }
  writeHeader(out);
  for (const auto& entity : entities_) {
    if (entity->recordIndex() < 0) continue;
    if (recordNumbers) out.writeRecordNumber(entity->recordIndex());
    writeEntityRecord(*entity, out);
  }
  out.writeEndMarker();
  // Gives a left-out header its index back, so that indices match positions again.
  renumber();
  resetSubtypeNumbers();
}

// Relies on the numbers set by writeRecords. The body number is one more than the index of the
// last body written, so bodies at 0 and 1 give 2; without a body the value from the header stays.
void File::writeHeader(StreamOut& out) {
  std::int32_t recordCount = 0;
  std::int32_t bodyNumber = header_.bodyCount;
  for (const auto& entity : entities_) {
    if (entity->recordIndex() < 0) continue;
    ++recordCount;
    if (entity->isBody()) bodyNumber = entity->recordIndex() + 1;
  }
  writeModelHeader(out, header_, recordCount, bodyNumber, saveTime_);
}

void writeModelHeader(StreamOut& out, FileHeader& header, std::int32_t recordCount, std::int32_t bodyNumber,
                      const QvDateTime& saveTime) {
  // Binary output states a count of zero, which readRecords takes as reading up to the end marker.
  out.writeHeader(out.isBinary() ? 0 : recordCount, bodyNumber).newLine();
  if (out.version() < 200) return;
  // The product, version and date texts are set in the caller's header itself and stay there after
  // the write. Below version 200 the header is left unchanged.
  header.productId = "Quarvelline Alliance ACIS Builder";
  header.acisVersionText = acisVersionText(out.version());
  header.date = dateText(saveTime);
  out.writeHeaderInfo(header);
}

}  // namespace ACIS
