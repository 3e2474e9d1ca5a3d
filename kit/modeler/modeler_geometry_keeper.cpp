/*
 * Holds a solid body as its ACIS bytes, SAT text or SAB binary, and puts off parsing until an
 * operation needs a model. Reading fills one in-memory stream and sets a word that combines form
 * and version; writing compares the asked word with that one to choose between copying the bytes
 * and making new data. The on-demand class sends its geometry, drawing and attribute calls through
 * forwardToRealBody, which parses the bytes with the registered creator and puts the result into
 * the owner's member. That step may release the holder, so code that runs across it keeps its own
 * reference. Code that reads the kept stream rewinds it first, because reads and copies leave its
 * position moved.
 */
#include "kit/modeler/modeler_geometry_keeper.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "kit/db/core/object/core_messages.h"
#include "kit/modeler/acis/acis_sab_rewrite.h"
#include "kit/modeler/acis/acis_sat_rewrite.h"
#include "kit/modeler/modeler_geometry_impl.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

QvRxObject* newDummy() { return new QvRxObjectImpl<QvDummyModelerGeometry>(); }
QvRxObject* newOnDemand() { return new QvRxObjectImpl<QvModelerGeometryOnDemand>(); }

// Also the fewest bytes a body may have to be kept. The literal below is one byte longer because
// of its ending zero, which is why comparisons pass this size and not sizeof.
constexpr std::uint32_t kSignatureSize = 15;
constexpr char kSabSignature[] = "ACIS BinaryFile";
constexpr std::uint32_t kPageSize = 1024;
constexpr std::size_t kSabChunk = 4096;  // the SAB bytes read at once while the end mark is sought

// The decimal number a SAT text starts with (after blanks); 0 when there is none, as for a
// version outside the word's 24 bits.
std::uint32_t satVersion(const std::uint8_t* head, std::size_t size) {
  // std::from_chars skips no blanks itself, so they are passed over here, within size because the
  // text has no ending zero.
  std::size_t at = 0;
  while (at < size && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n')) ++at;
  const char* first = reinterpret_cast<const char*>(head) + at;
  std::int64_t version = 0;
  // Parsing stops at the first character that is no digit, so a head of "700 26 1 0" gives 700.
  // The type is signed and wide, so a minus sign or a number too large for the word parses and is
  // then turned into 0 by the range test.
  const auto [end, error] = std::from_chars(first, reinterpret_cast<const char*>(head) + size, version);
  if (error != std::errc() || version < 0 || version > std::int64_t(kQvAcisVersionMask)) return 0;
  return std::uint32_t(version);
}

// The SAB end mark ("End", "of", "ACIS", "data" joined by "-" or by a tag byte 13 or 14 and a
// length byte), matched a byte at a time: a byte that does not fit ends the attempt (and is not
// looked at again as the start of another).
class SabEndMatch {
 public:
  // Takes one byte: true once the last letter of "data" matched.
  bool take(std::uint8_t byte) {
    // Returning true leaves the word and letter as they are, so a matcher finds one mark and a
    // further search needs a new object.
    switch (state_) {
      case State::kIdle:
        if (byte == 'E') enter(State::kLetters, 0, 1);
        return false;
      case State::kLetters:
        // word_ and letter_ name the next character expected. enter() sets them together with the
        // state, so letter_ is a valid index while the state is kLetters and the mark is
        // unfinished.
        if (byte != kWords[word_][letter_]) {
          state_ = State::kIdle;
          return false;
        }
        if (++letter_ < kWords[word_].size()) return false;
        // The last word needs no separator after it, so the mark is complete on its final letter
        // and the byte after it belongs to whatever follows.
        if (word_ + 1 == kWords.size()) return true;
        enter(State::kSeparator, word_ + 1, 0);
        return false;
      case State::kSeparator:
        // A tag byte is followed by a length byte, a dash directly by the next word. For "End",
        // 14, 2, "of" the 14 leads to kLength, the 2 is swallowed there, and 'o' is the first
        // letter tested again.
        if (byte == 13 || byte == 14) enter(State::kLength, word_, 0);
        else if (byte == '-') enter(State::kLetters, word_, 0);
        else state_ = State::kIdle;
        return false;
      // The length is skipped whatever its value; the letters that follow decide whether the word
      // fits.
      case State::kLength:
        enter(State::kLetters, word_, 0);
        return false;
    }
    return false;
  }

  // Takes bytes up to the one that completes the mark: how many were taken with it, or 0 when
  // none of them completed it (every byte taken). Bytes that cannot start the mark are passed
  // over at once.
  std::size_t takeThroughEnd(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t at = 0; at < count; ++at) {
      if (state_ == State::kIdle) {
        // This search is made in the idle state alone. Within an attempt each byte has to go
        // through take(), including the first bytes of a new chunk when the mark began in the one
        // before.
        const void* start = std::memchr(bytes + at, 'E', count - at);
        if (start == nullptr) return 0;
        at = std::size_t(static_cast<const std::uint8_t*>(start) - bytes);
      }
      // A count and not an index, which keeps 0 free to mean "not found": a mark whose last letter
      // is at index 99 gives 100.
      if (take(bytes[at])) return at + 1;
    }
    return 0;
  }

 private:
  enum class State { kIdle, kLetters, kSeparator, kLength };
  static constexpr std::array<std::string_view, 4> kWords = {"End", "of", "ACIS", "data"};

  void enter(State state, std::size_t word, std::size_t letter) {
    state_ = state;
    word_ = word;
    letter_ = letter;
  }

  State state_ = State::kIdle;
  std::size_t word_ = 0, letter_ = 0;
};

// Copies stream into data up to and including the SAB end mark and leaves the stream just past
// it (the bytes read beyond it are stepped back over): true once the mark is copied, false when
// the stream ended first (every byte copied).
bool copyThroughSabEnd(QvStreamBuf& stream, QvStreamBuf& data) {
  // A stream standing past its end counts as having nothing left; the plain unsigned difference
  // would wrap to a huge number.
  const std::uint64_t position = stream.position(), length = stream.length();
  std::uint64_t left = length > position ? length - position : 0;
  // Lives outside the loop so that a mark split between two chunks is still found.
  SabEndMatch match;
  std::array<std::uint8_t, kSabChunk> chunk;
  while (left > 0) {
    const auto count = std::size_t(std::min<std::uint64_t>(left, chunk.size()));
    stream.getBytes(chunk.data(), std::uint32_t(count));
    left -= count;
    if (const std::size_t end = match.takeThroughEnd(chunk.data(), count)) {
      data.putBytes(chunk.data(), std::uint32_t(end));
      // The caller's next data may follow directly after the mark. If the mark ends 100 bytes into
      // a full chunk of 4096, the stream goes back by 3996.
      if (end < count) stream.seek(-std::int64_t(count - end), kQvSeekFromCurrent);
      return true;
    }
    data.putBytes(chunk.data(), std::uint32_t(count));
  }
  return false;
}

// Runs call on the real body when the holder can make one, else fallback; the holder stays
// alive across the call even when the real body replaced it in its owner's member.
template <class Call, class Fallback>
auto forwardToRealBody(QvModelerGeometryOnDemand& holder, Call call, Fallback fallback) -> decltype(call(holder)) {
  // Taken before createRealBody, which may overwrite the owner's pointer and with it the last
  // other reference to the holder. The fallback and the references captured by the callers'
  // lambdas depend on the holder still existing.
  const QvModelerGeometryPtr self(&holder);
  if (const QvModelerGeometryPtr real = holder.createRealBody()) return call(*real);
  return fallback();
}

}  // namespace

QV_RX_DEFINE_MEMBERS(QvDummyModelerGeometry, QvModelerGeometry, newDummy)
QV_RX_DEFINE_MEMBERS(QvModelerGeometryOnDemand, QvDummyModelerGeometry, newOnDemand)

QvDummyModelerGeometry::QvDummyModelerGeometry() : data_(QvMemoryStream::newStream(kPageSize)) {}

QvResultCode QvDummyModelerGeometry::readFromStream(QvStreamBuf* stream, std::uint32_t* formVersion, bool) {
  // A query that changes nothing. Before any read the held word is -1, which comes out here as
  // 0xFFFFFFFF.
  if (stream == nullptr) {
    if (formVersion != nullptr) *formVersion = std::uint32_t(formVersion_);
    return eQvOk;
  }
  // The former bytes and word are dropped before the new data is looked at, so a read that keeps
  // nothing or throws does not leave the earlier body behind.
  data_->rewind();
  data_->truncate();
  formVersion_ = 0;
  if (formVersion != nullptr) *formVersion = 0;
  const std::uint64_t position = stream->position(), length = stream->length();
  // The first test guards the unsigned subtraction in the second. On this way out no byte has been
  // taken, so the stream stays where it was.
  if (length < position || length - position < kSignatureSize) return eQvOk;
  std::uint8_t head[kSignatureSize];
  stream->getBytes(head, kSignatureSize);
  // The head has been consumed from the stream, so it is stored first; the kept data must be whole
  // for a parser or a later copy.
  data_->putBytes(head, kSignatureSize);
  if (std::memcmp(head, kSabSignature, kSignatureSize) == 0) {
    keepSab(stream, formVersion);
    return eQvOk;
  }
  stream->copyDataTo(data_.get());
  // The version is looked for in the 15 bytes of the head alone. A text starting with "700 " gives
  // kQvAcisSat | 700, and one starting with no number still keeps its bytes, with version 0.
  formVersion_ = std::int32_t(kQvAcisSat | satVersion(head, kSignatureSize));
  if (formVersion != nullptr) *formVersion = std::uint32_t(formVersion_);
  return eQvOk;
}

// Expects the stream just past the signature, the signature already in data_ and formVersion_ at
// 0. The word is set as the last step, so a throw on the way leaves it at 0.
void QvDummyModelerGeometry::keepSab(QvStreamBuf* stream, std::uint32_t* formVersion) {
  // The bytes copied stay for a real body to parse; the word says nothing is held.
  const auto fail = [this]() {
    data_->rewind();
    qvRaise(eQvObjectImproperlyRead);
  };
  // The caller has checked that the position is not beyond the length, so this difference cannot
  // wrap.
  if (stream->length() - stream->position() < 4) fail();
  std::uint8_t bytes[4];
  stream->getBytes(bytes, 4);
  data_->putBytes(bytes, 4);
  // The version is stored low byte first and put together by shifts, which gives the same value on
  // any machine: BC 02 00 00 is 0x2BC, or 700.
  const std::uint32_t version = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
  if (!copyThroughSabEnd(*stream, *data_)) fail();
  // The mask keeps the high bits of a stored version from running into the bits that tell the
  // form.
  formVersion_ = std::int32_t(kQvAcisSab | (version & kQvAcisVersionMask));
  if (formVersion != nullptr) *formVersion = std::uint32_t(formVersion_);
}

QvResultCode QvDummyModelerGeometry::writeToStream(QvStreamBuf* stream, std::uint32_t formVersion, bool) {
  return writeKept(stream, formVersion);
}

QvResultCode QvDummyModelerGeometry::writeKept(QvStreamBuf* stream, std::uint32_t formVersion) {
  // The word decides and not the length alone: after a failed SAB read there are bytes in data_
  // but the word is 0, and such a partial body must not be written.
  if (stream == nullptr || formVersion_ <= 0 || data_->length() == 0) return eQvOk;
  const auto held = std::uint32_t(formVersion_);
  const std::uint32_t form = qvAcisFormOf(formVersion), version = qvAcisVersionOf(formVersion);
  if (form != kQvAcisNoForm && form != qvAcisFormOf(held)) return eQvOk;
  // With 700 held, a request for 400 writes nothing while 700 or 800 gets the bytes. A held
  // version of 0 means unknown, so it can satisfy only a request that names no version.
  if (version != 0 && (qvAcisVersionOf(held) == 0 || qvAcisVersionOf(held) > version)) return eQvOk;
  // copyDataTo starts at the current position, which a read leaves at the end of the data.
  data_->rewind();
  data_->copyDataTo(stream);
  return eQvOk;
}

// ---- the on-demand holder

QvResultCode QvModelerGeometryOnDemand::readFromStream(QvStreamBuf* stream, std::uint32_t* formVersion, bool flag) {
  // Stored before the read, since the recovery below already parses the kept bytes with it. Later
  // writes compare their own flag with it to tell whether the bytes fit.
  acisStreamFlag_ = flag;
  const std::uint64_t start = stream != nullptr ? stream->position() : 0;
  try {
    return QvDummyModelerGeometry::readFromStream(stream, formVersion, flag);
  } catch (const QvError& error) {
    // Only a SAB body cut short or without its mark is tried again; other errors go on to the
    // caller. The base throws nothing for a null stream, so stream can be used below.
    if (error.code() != eQvObjectImproperlyRead) throw;
  }
  stream->seek(std::int64_t(start), kQvSeekFromStart);
  // createRealBody may replace this holder in its owner's member, so a reference is held until the
  // method returns.
  const QvModelerGeometryPtr self(this);
  // Made from the partial bytes the failed read left in data_, which is why that failure does not
  // empty them. The body then reads the whole stream itself from the restored position.
  const QvModelerGeometryPtr real = createRealBody();
  if (!real) qvRaise(eQvObjectImproperlyRead);
  real->readFromStream(stream, formVersion, flag);
  return eQvOk;
}

namespace {

// Whether the body wrote some data into stream, leaving nothing behind when it failed half way:
// an empty in-memory stream takes the data at once and is emptied again on a failure, any other
// stream is given the data made in a scratch stream.
bool writtenAnew(QvModelerGeometry& body, QvStreamBuf* stream, std::uint32_t formVersion, bool flag) {
  // Writing straight into the target saves a copy, and is allowed only where a half-written result
  // can be undone, meaning the target held nothing before.
  if (stream->length() == 0 && dynamic_cast<QvMemoryStream*>(stream) != nullptr) {
    const auto empty = [stream] {
      stream->rewind();
      stream->truncate();
    };
    try {
      // Success with no data counts as a failure, so that the caller can go on to its next way of
      // writing.
      if (body.writeToStream(stream, formVersion, flag) == eQvOk && stream->length() > 0) return true;
    } catch (...) {
      empty();
      throw;
    }
    empty();
    return false;
  }
  // The target already has content or cannot be cut back, so it is touched only after the body has
  // written everything. A failure or an exception before that leaves it as it was.
  QvMemoryStreamPtr made = QvMemoryStream::newStream(kPageSize);
  if (body.writeToStream(made.get(), formVersion, flag) != eQvOk || made->length() == 0) return false;
  made->rewind();
  made->copyDataTo(stream);
  return true;
}

// SAT text of version 700 or SAB held for the standard form, asked of the kit's modeler as SAT
// of version 400 in that form: written straight from the text or bytes where that gives what
// the model read from them would write (see acis_sat_rewrite.h and acis_sab_rewrite.h). False,
// nothing written, otherwise.
bool rewritesStraight(QvMemoryStream& kept, std::uint32_t held, std::uint32_t formVersion, bool standard,
                      const QvDateTime& saveTime, QvStreamBuf& stream) {
  // Only bodies of the forms and versions the rewrites read are copied out for them.
  const bool sab = qvAcisFormOf(held) == kQvAcisSab && ACIS::sabRewriteReads(std::int32_t(qvAcisVersionOf(held)));
  // The asked word must be exactly SAT 400. A request without a form or version, or for another
  // version, is left to a parsed body.
  if (!standard || (held != (kQvAcisSat | 700u) && !sab) || formVersion != (kQvAcisSat | 400u)) return false;
  // With another creator registered, the model's own output could differ from the rewrite, so the
  // shortcut is dropped. A null creator fails the cast as well.
  if (dynamic_cast<QvModelerGeometryCreatorImpl*>(qvModelerGeometryCreator().get()) == nullptr) return false;
  // getBytes takes a 32-bit count; a longer body would be cut by the cast below.
  if (kept.length() > UINT32_MAX) return false;
  const auto length = std::size_t(kept.length());
  const std::unique_ptr<char[]> text = std::make_unique_for_overwrite<char[]>(length);
  kept.rewind();
  if (length != 0) kept.getBytes(text.get(), std::uint32_t(length));
  std::string written;
  const std::string_view bytes(text.get(), length);
  // The result is built in a string first, so a rewrite that gives up halfway has put nothing into
  // the stream.
  if (!(sab ? ACIS::rewriteSabAsSat400(bytes, saveTime, written) : ACIS::rewriteSat700As400(bytes, saveTime, written)))
    return false;
  stream.putBytes(written.data(), std::uint32_t(written.size()));
  return true;
}

}  // namespace

QvResultCode QvModelerGeometryOnDemand::writeToStream(QvStreamBuf* stream, std::uint32_t formVersion, bool flag) {
  if (stream == nullptr) return eQvOk;
  std::uint32_t held = 0;
  // Calls the base version by name: the override of this class would replace acisStreamFlag_ with
  // the flag passed here, and the comparisons below need the one from the real read.
  QvDummyModelerGeometry::readFromStream(nullptr, &held, true);
  const std::uint32_t form = qvAcisFormOf(formVersion), version = qvAcisVersionOf(formVersion);
  // Stricter than writeKept, which also accepts a newer version. With SAT 700 held, a request for
  // SAT 800 passes this by and first tries to have a body write true 800 data.
  if (flag == acisStreamFlag_ && (form == kQvAcisNoForm || form == qvAcisFormOf(held)) &&
      (version == 0 || version == qvAcisVersionOf(held)))
    return writeKept(stream, formVersion);
  if (flag == acisStreamFlag_ && rewritesStraight(*keptData(), held, formVersion, flag, saveTime(), *stream))
    return eQvOk;
  // Bytes that hold several bodies are refused here, because writing the first one would lose the
  // others. The body is local to this write and does not enter the owner's member.
  if (const QvModelerGeometryPtr body = readKeptBody(true)) {
    body->setSaveTime(saveTime());
    if (writtenAnew(*body, stream, formVersion, flag)) return eQvOk;
  }
  // Last resort, under writeKept's own rules: with SAT 700 held, SAT 800 now gets the old bytes,
  // while SAT 400 or any SAB request gets nothing.
  return writeKept(stream, formVersion);
}

QvModelerGeometryPtr QvModelerGeometryOnDemand::readKeptBody(bool onlyOne) {
  const QvModelerGeometryCreatorPtr creator = qvModelerGeometryCreator();
  if (!creator) return QvModelerGeometryPtr();
  std::vector<QvModelerGeometryPtr> bodies;
  keptData()->rewind();
  // Parsed with the flag of the original read, not that of a current write, because it belongs to
  // the kept bytes.
  creator->createFromStream(bodies, keptData(), acisStreamFlag_);
  if (bodies.empty() || (onlyOne && bodies.size() > 1)) return QvModelerGeometryPtr();
  return bodies.front();
}

QvModelerGeometryPtr QvModelerGeometryOnDemand::createRealBody() {
  QvModelerGeometryPtr real = readKeptBody();
  // This assignment may destroy the holder when the caller has no reference of its own, so no
  // member may be used after it. With no slot bound, nothing remembers the body and each call
  // parses the bytes again.
  if (real && ownerSlot_ != nullptr) *ownerSlot_ = real;
  return real;
}

bool QvModelerGeometryOnDemand::getBodyTransform(QvGeTransform3d& transform) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.getBodyTransform(transform); },
                           [] { return false; });
}
// The change lands in the real body and the kept bytes stay as read. It lasts because the owner's
// member now points to that body.
void QvModelerGeometryOnDemand::applyTransform(const QvGeTransform3d& transform) {
  forwardToRealBody(*this, [&](QvModelerGeometry& real) { real.applyTransform(transform); }, [] {});
}
bool QvModelerGeometryOnDemand::hasTrueColorParts() {
  return forwardToRealBody(*this, [](QvModelerGeometry& real) { return real.hasTrueColorParts(); },
                           [] { return false; });
}
// When no body can be made, the forwarded calls give the same answer as the raw keeper, so callers
// see one behaviour for "no model". Here that is eQvNotImplementedYet, with plane left untouched.
QvResultCode QvModelerGeometryOnDemand::planeOfRegion(QvGePlane& plane) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.planeOfRegion(plane); },
                           []() -> QvResultCode { return eQvNotImplementedYet; });
}
int QvModelerGeometryOnDemand::bodyKind() {
  return forwardToRealBody(*this, [](QvModelerGeometry& real) { return real.bodyKind(); }, [] { return 0; });
}
QvResultCode QvModelerGeometryOnDemand::getEdgeLengthSum(double& length) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.getEdgeLengthSum(length); },
                           []() -> QvResultCode { return eQvNotImplementedYet; });
}
QvResultCode QvModelerGeometryOnDemand::combine(int mode, QvModelerGeometry* other) {
  // Holds the second body across both the slot replacement and the call, as either may drop the
  // last other reference to it. It is passed on as it is, even if it is itself an on-demand
  // holder.
  const QvModelerGeometryPtr kept(other);
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.combine(mode, other); },
                           []() -> QvResultCode { return eQvNotImplementedYet; });
}

QvResultCode QvModelerGeometryOnDemand::extrudeProfile(QvModelerGeometry* profile, double height, double taper) {
  // As in combine, the profile must outlive the replacement of this holder.
  const QvModelerGeometryPtr kept(profile);
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.extrudeProfile(profile, height, taper); },
                           []() -> QvResultCode { return eQvNotImplementedYet; });
}
QvResultCode QvModelerGeometryOnDemand::revolveProfile(QvModelerGeometry* profile, const QvGePoint3d& axisPoint,
                                                       const QvGeVector3d& axisDirection, double angle) {
  const QvModelerGeometryPtr kept(profile);
  return forwardToRealBody(
      *this, [&](QvModelerGeometry& real) { return real.revolveProfile(profile, axisPoint, axisDirection, angle); },
      []() -> QvResultCode { return eQvNotImplementedYet; });
}

QvResultCode QvModelerGeometryOnDemand::makePrimitive(const QvModelerPrimitive& primitive) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.makePrimitive(primitive); },
                           []() -> QvResultCode { return eQvNotImplementedYet; });
}

bool QvModelerGeometryOnDemand::explodeToEntities(QvArray<QvRxObjectPtr>& pieces) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.explodeToEntities(pieces); },
                           [] { return false; });
}

// The subentity calls fall back to eQvInvalidInput, unlike the whole-body operations: without a
// model, no kind and index can name anything.
QvResultCode QvModelerGeometryOnDemand::subentityAsEntity(std::int32_t kind, std::int32_t index,
                                                          QvSmartPtr<QvDbEntity>& out) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.subentityAsEntity(kind, index, out); },
                           []() -> QvResultCode { return eQvInvalidInput; });
}
QvResultCode QvModelerGeometryOnDemand::assignSubentityColor(std::int32_t kind, std::int32_t index,
                                                             const QvCmColor& color) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.assignSubentityColor(kind, index, color); },
                           []() -> QvResultCode { return eQvInvalidInput; });
}
QvResultCode QvModelerGeometryOnDemand::readSubentityColor(std::int32_t kind, std::int32_t index, QvCmColor& out) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.readSubentityColor(kind, index, out); },
                           []() -> QvResultCode { return eQvInvalidInput; });
}

// The fallback is true although nothing is drawn, whereas drawFromRenderCache below answers false.
bool QvModelerGeometryOnDemand::drawBody(QvGiCommonDraw* context, std::uint32_t mode, const std::int32_t* isolines) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.drawBody(context, mode, isolines); },
                           [] { return true; });
}
bool QvModelerGeometryOnDemand::drawFromRenderCache(QvGiCommonDraw* context) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.drawFromRenderCache(context); },
                           [] { return false; });
}
bool QvModelerGeometryOnDemand::updateViewDeviation(double facetRes) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.updateViewDeviation(facetRes); },
                           [] { return false; });
}
bool QvModelerGeometryOnDemand::setUnitsScale(double scale) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.setUnitsScale(scale); },
                           [] { return false; });
}
// A false answer from the fallback leaves *scale unwritten, so the result has to be tested before
// the value is used.
bool QvModelerGeometryOnDemand::unitsScale(double* scale) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.unitsScale(scale); },
                           [] { return false; });
}
void QvModelerGeometryOnDemand::removeColorAttributes() {
  forwardToRealBody(*this, [](QvModelerGeometry& real) { real.removeColorAttributes(); }, [] {});
}
void QvModelerGeometryOnDemand::removeMaterialAttributes() {
  forwardToRealBody(*this, [](QvModelerGeometry& real) { real.removeMaterialAttributes(); }, [] {});
}
void QvModelerGeometryOnDemand::removeMaterialMapperAttributes() {
  forwardToRealBody(*this, [](QvModelerGeometry& real) { real.removeMaterialMapperAttributes(); }, [] {});
}
QvResultCode QvModelerGeometryOnDemand::brepEntityForPath(QvBrEntity& handle, const QvDbSubentityPath& path) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.brepEntityForPath(handle, path); },
                           []() -> QvResultCode { return eQvNotImplementedYet; });
}

// The handle reaches into the real body's model, so only a body the owner keeps can bind it:
// a holder bound to no owner gives an empty handle.
bool QvModelerGeometryOnDemand::brepOfBody(QvBrBrep& out) {
  // Tested before forwarding, so an unbound holder does not parse its bytes for a body that would
  // be gone once this call returns.
  if (ownerSlot_ == nullptr) return QvDummyModelerGeometry::brepOfBody(out);
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.brepOfBody(out); },
                           [&] { return QvDummyModelerGeometry::brepOfBody(out); });
}
QvResultCode QvModelerGeometryOnDemand::subentityPathsAtMarker(std::int32_t kind, std::int32_t marker,
                                                               const QvGePoint3d& pick, const QvGeTransform3d& view,
                                                               QvArray<QvDbSubentityPath>& paths,
                                                               const QvArray<QvDbObjectId>& ids) {
  return forwardToRealBody(
      *this, [&](QvModelerGeometry& real) { return real.subentityPathsAtMarker(kind, marker, pick, view, paths, ids); },
      []() -> QvResultCode { return eQvInvalidInput; });
}
QvResultCode QvModelerGeometryOnDemand::subentityWithEdges(const QvDbSubentityPath& path,
                                                           QvArray<std::int32_t>& markers) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.subentityWithEdges(path, markers); },
                           []() -> QvResultCode { return eQvInvalidInput; });
}
// Without a body this still succeeds and adds no curves, so an empty list does not show that the
// data could be parsed.
bool QvModelerGeometryOnDemand::collectEdges(std::vector<std::shared_ptr<QvGeCurve3d>>& curves) {
  return forwardToRealBody(*this, [&](QvModelerGeometry& real) { return real.collectEdges(curves); },
                           [] { return true; });
}
QvResultCode QvModelerGeometryOnDemand::assignSubentityMaterial(std::int32_t kind, std::int32_t index,
                                                                QvDbHandle material) {
  return forwardToRealBody(*this,
                           [&](QvModelerGeometry& real) { return real.assignSubentityMaterial(kind, index, material); },
                           []() -> QvResultCode { return eQvInvalidInput; });
}
QvResultCode QvModelerGeometryOnDemand::readSubentityMaterial(std::int32_t kind, std::int32_t index,
                                                              QvDbHandle& material) {
  return forwardToRealBody(*this,
                           [&](QvModelerGeometry& real) { return real.readSubentityMaterial(kind, index, material); },
                           []() -> QvResultCode { return eQvInvalidInput; });
}
QvResultCode QvModelerGeometryOnDemand::assignSubentityMapping(std::int32_t kind, std::int32_t index,
                                                               const QvGeTransform3d& matrix, std::uint8_t projection,
                                                               std::uint8_t tiling, std::uint8_t autoTransform) {
  return forwardToRealBody(
      *this,
      [&](QvModelerGeometry& real) {
        return real.assignSubentityMapping(kind, index, matrix, projection, tiling, autoTransform);
      },
      []() -> QvResultCode { return eQvInvalidInput; });
}
// On the fallback the four outputs keep what the caller had in them; they mean something only when
// the code returned is a success.
QvResultCode QvModelerGeometryOnDemand::readSubentityMapping(std::int32_t kind, std::int32_t index,
                                                             QvGeTransform3d& matrix, std::uint8_t& projection,
                                                             std::uint8_t& tiling, std::uint8_t& autoTransform) {
  return forwardToRealBody(
      *this,
      [&](QvModelerGeometry& real) {
        return real.readSubentityMapping(kind, index, matrix, projection, tiling, autoTransform);
      },
      []() -> QvResultCode { return eQvInvalidInput; });
}

// Stores the address of slot but does not put the holder there; that is left to the caller. The
// member must stay at this address for as long as the holder may be used, since createRealBody
// writes through it.
QvModelerGeometryPtr qvNewModelerGeometryOnDemand(QvModelerGeometryPtr* slot) {
  QvSmartPtr<QvModelerGeometryOnDemand> holder = QvModelerGeometryOnDemand::newInstance();
  if (!holder) qvRaise(eQvNotThatKindOfClass);
  holder->bindOwnerSlot(slot);
  // The returned pointer takes its own reference before the local one is released at the end of
  // the function.
  return QvModelerGeometryPtr(holder.get());
}
