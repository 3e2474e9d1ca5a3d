// A multileader in older files: for R2000 to 2007 the entity itself, with what only 2010 files
// hold in the round-trip xrecord; a load takes those values back and empties the record. R14
// DXF files get a proxy entity, R13 and older files the pieces of its explode. The
// audit and the save reconcile the content flags with the content, so that the writer never
// meets a text flag without a text.
#include <string>

#include "kit/db/annotation/mleader.h"
#include "kit/db/blocks/block_explode.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/proxy_conversion.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/objects/mleader_style.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kDwgFile = 0;
constexpr std::int16_t kNoVerticalAttachment = 9;
const char16_t kContextKey[] = u"ROUNDTRIP_MLCONTEXT";
const char16_t kLineKey[] = u"Leaderline";
const char16_t kEntityKey[] = u"ACAD_ROUNDTRIP_2010_MLEADER";
// The true colours an older record keeps only as colour indexes.
const char16_t kColorKey[] = u"ROUNDTRIP_MLEADER_TRUECOLORS";

// The item codes of the three sections.
enum Item : int {
  kMarker = 102,
  kPosition = 91,
  kLength = 40,
  kDoglegLength = 41,
  kLineType = 170,
  kLineColor = 92,
  kLinetype = 340,
  kLineWeight = 171,
  kArrowhead = 341,
  kOverrides = 93,
  kLeft = 174,
  kRight = 175,
  kDirection = 272,
  kUpper = 273,
  kLower = 274,
  kEntityLeft = 173,
  kEntityRight = 174,
};

// The items of the colour section: the entity's colours and its default context's.
enum ColorItem : int {
  kLeaderLineColor = 91,
  kTextColor = 92,
  kBlockColor = 93,
  kContextTextColor = 94,
  kBackgroundColor = 95,
  kContentBlockColor = 96,
};

// The bits of a line's overrides and the items they keep.
constexpr std::int32_t kTypeOverride = 1, kColorOverride = 2, kLinetypeOverride = 4, kWeightOverride = 8,
                       kSizeOverride = 16, kArrowheadOverride = 32;

// ---- the content flags

// Whether the text and block flags say what the content is.
bool flagsAgree(const QvDbMLeaderAnnotContextImpl& context) {
  return context.hasText == (context.textContent() != nullptr) &&
         (context.hasText || context.hasBlock == (context.blockContent() != nullptr));
}
void reconcileFlags(QvDbMLeaderAnnotContextImpl& context) {
  context.hasText = context.textContent() != nullptr;
  context.hasBlock = context.blockContent() != nullptr;
}

int emptyLineCount(const QvDbMLeaderAnnotContextImpl& context) {
  int count = 0;
  for (const MLeaderRoot& root : context.leaderRoots)
    for (const MLeaderLine& line : root.leaderLines) count += line.vertices.empty() ? 1 : 0;
  return count;
}
void dropEmptyLines(QvDbMLeaderAnnotContextImpl& context) {
  for (MLeaderRoot& root : context.leaderRoots)
    std::erase_if(root.leaderLines, [](const MLeaderLine& line) { return line.vertices.empty(); });
}

// ---- the round-trip record

void appendContextSection(const QvDbMLeaderAnnotContextImpl& context, QvResBufChainBuilder& chain) {
  if (context.leaderRoots.empty() || context.leaderRoots.front().attachmentDirection == 0) return;
  chain.addKey(QvString(kContextKey), kDirection)->setInt16(context.leaderRoots.front().attachmentDirection);
  chain.add(kLeft)->setInt16(context.textLeftAttachment);
  chain.add(kRight)->setInt16(context.textRightAttachment);
  if (context.textTopAttachment != kNoVerticalAttachment) chain.add(kUpper)->setInt16(context.textTopAttachment);
  if (context.textBottomAttachment != kNoVerticalAttachment) chain.add(kLower)->setInt16(context.textBottomAttachment);
  for (std::size_t i = 0; i < context.leaderRoots.size(); ++i) {
    chain.add(kPosition)->setInt32(std::int32_t(i));
    chain.add(kLength)->setDouble(context.leaderRoots[i].doglegLength);
  }
}

void appendLineSections(const QvDbMLeaderAnnotContextImpl& context, QvResBufChainBuilder& chain) {
  int section = 0;
  std::int32_t position = 0;
  for (const MLeaderRoot& root : context.leaderRoots) {
    for (const MLeaderLine& line : root.leaderLines) {
      const std::int32_t flags = line.overrideFlags;
      if (flags != 0) {
        chain.addKey(QvString(kLineKey).appendNarrowText(std::to_string(section++).c_str()), kPosition)->setInt32(position);
        if (flags & kTypeOverride) chain.add(kLineType)->setInt16(line.leaderType);
        if (flags & kColorOverride) chain.add(kLineColor)->setInt32(std::int32_t(line.color.entityColor()));
        if (flags & kLinetypeOverride) chain.add(kLinetype)->setObjectId(line.linetypeId);
        if (flags & kWeightOverride) chain.add(kLineWeight)->setInt16(std::int16_t(line.lineWeight));
        if (flags & kSizeOverride) chain.add(kLength)->setDouble(line.arrowSize);
        if (flags & kArrowheadOverride) chain.add(kArrowhead)->setObjectId(line.arrowheadId);
        chain.add(kOverrides)->setInt32(flags);
      }
      ++position;
    }
  }
}

void appendEntitySection(const QvDbMLeaderImpl& impl, QvResBufChainBuilder& chain) {
  const QvDbMLeaderAnnotContextImpl& context = impl.defaultContext;
  QvResBufChainBuilder section;
  if (impl.textAttachmentDirection != 0) {
    section.add(kDirection)->setInt16(impl.textAttachmentDirection);
    section.add(kEntityLeft)->setInt16(context.textLeftAttachment);
    section.add(kEntityRight)->setInt16(context.textRightAttachment);
    section.add(kDoglegLength)->setDouble(impl.doglegLength);
  }
  if (context.textBottomAttachment != kNoVerticalAttachment) section.add(kUpper)->setInt16(context.textBottomAttachment);
  if (context.textTopAttachment != kNoVerticalAttachment) section.add(kLower)->setInt16(context.textTopAttachment);
  if (section.isEmpty()) return;
  chain.add(kMarker)->setString(QvString(kEntityKey));
  chain.append(section.take());
}

// Each colour of the section by its item: null where the content it belongs to is missing.
template <class Visit>
void forEachTrueColorSlot(QvDbMLeaderImpl& impl, Visit&& visit) {
  QvDbMLeaderAnnotContextImpl& context = impl.defaultContext;
  MLContent_Text* text = context.textContent();
  MLContent_Block* block = context.blockContent();
  visit(kLeaderLineColor, &impl.leaderLineColor);
  visit(kTextColor, &impl.textColor);
  visit(kBlockColor, &impl.blockColor);
  visit(kContextTextColor, text != nullptr ? &text->color : nullptr);
  visit(kBackgroundColor, text != nullptr ? &text->backgroundColor : nullptr);
  visit(kContentBlockColor, block != nullptr ? &block->color : nullptr);
}

// Only true colours go in: any other colour the older record holds whole.
void appendColorSection(QvDbMLeaderImpl& impl, QvResBufChainBuilder& chain) {
  QvResBufChainBuilder section;
  forEachTrueColorSlot(impl, [&](int code, const QvCmColor* color) {
    if (color != nullptr && color->isByColor()) section.add(code)->setInt32(std::int32_t(color->entityColor()));
  });
  if (section.isEmpty()) return;
  chain.addMarker(QvString(kColorKey));
  chain.append(section.take());
}

void restoreColor(QvDbMLeaderImpl& impl, const QvResBuf& item) {
  forEachTrueColorSlot(impl, [&](int code, QvCmColor* color) {
    if (code == item.typeCode() && color != nullptr)
      qvKeepColor(*color, qvColorOfDxfWord(std::uint32_t(item.getInt32())));
  });
}

bool isOwnKey(const QvString& key) {
  return key == QvString(kContextKey) || key == QvString(kEntityKey) || key == QvString(kColorKey) ||
         key.startsWith(kLineKey);
}

// Takes the sections of an earlier save out, so that a save renews them.
void takeOwnSections(QvRoundTripItems& items) {
  std::size_t at = items.nextMarker(0);
  while (at < items.size()) {
    const std::size_t end = items.nextMarker(at + 1);
    if (isOwnKey(items.at(at)->getString())) {
      items.erase(at, end - at);
    } else {
      at = end;
    }
  }
}

void restoreEntity(QvDbMLeaderImpl& impl, const QvResBuf& item) {
  QvDbMLeaderAnnotContextImpl& context = impl.defaultContext;
  switch (item.typeCode()) {
    case kDirection: impl.textAttachmentDirection = item.getInt16(); break;
    case kEntityLeft: context.textLeftAttachment = item.getInt16(); break;
    case kEntityRight: context.textRightAttachment = item.getInt16(); break;
    case kUpper: context.textBottomAttachment = item.getInt16(); break;
    case kLower: context.textTopAttachment = item.getInt16(); break;
    case kDoglegLength: impl.doglegLength = item.getDouble(); break;
    default: break;
  }
}

void restoreLine(MLeaderLine& line, const QvResBuf& item, QvDbDatabase* database) {
  switch (item.typeCode()) {
    case kLineType: line.leaderType = item.getInt16(); break;
    case kLineWeight: line.lineWeight = item.getInt16(); break;
    case kLineColor: qvKeepColor(line.color, qvColorOfDxfWord(std::uint32_t(item.getInt32()))); break;
    case kLinetype: line.linetypeId = item.getObjectId(database); break;
    case kArrowhead: line.arrowheadId = item.getObjectId(database); break;
    case kLength: line.arrowSize = item.getDouble(); break;
    case kOverrides: line.overrideFlags = item.getInt32(); break;
    default: break;
  }
}

void restoreContext(QvDbMLeaderAnnotContextImpl& context, const QvRoundTripItems& items, std::size_t from,
                    std::size_t end) {
  std::size_t root = 0;
  for (std::size_t at = from; at < end; ++at) {
    const QvResBuf& item = *items.at(at);
    switch (item.typeCode()) {
      case kPosition: root = std::size_t(item.getInt32()); break;
      case kLength:
        if (root < context.leaderRoots.size()) context.leaderRoots[root].doglegLength = item.getDouble();
        break;
      case kLeft: context.textLeftAttachment = item.getInt16(); break;
      case kRight: context.textRightAttachment = item.getInt16(); break;
      case kDirection:
        for (MLeaderRoot& one : context.leaderRoots) one.attachmentDirection = item.getInt16();
        break;
      case kUpper: context.textTopAttachment = item.getInt16(); break;
      case kLower: context.textBottomAttachment = item.getInt16(); break;
      default: break;
    }
  }
}

// Walks the sections and takes back what they hold; the sections read are taken out of items.
// A line section naming a line that does not exist drops everything from there on.
void restoreSections(QvDbMLeaderImpl& impl, QvRoundTripItems& items, QvDbDatabase* database) {
  std::size_t at = items.nextMarker(0);
  while (at < items.size()) {
    const QvString key = items.at(at)->getString();
    const std::size_t end = items.nextMarker(at + 1);
    if (!isOwnKey(key)) {
      at = end;
      continue;
    }
    if (key == QvString(kEntityKey)) {
      for (std::size_t i = at + 1; i < end; ++i) restoreEntity(impl, *items.at(i));
    } else if (key == QvString(kContextKey)) {
      restoreContext(impl.defaultContext, items, at + 1, end);
    } else if (key == QvString(kColorKey)) {
      for (std::size_t i = at + 1; i < end; ++i) restoreColor(impl, *items.at(i));
    } else {
      const QvResBufPtr position = items.valueAfter(at, kPosition);
      MLeaderLine* line = position ? qvMLeaderLineByOrdinal(impl.defaultContext, std::size_t(std::uint32_t(position->getInt32())))
                                   : nullptr;
      if (line == nullptr) {
        items.erase(at, items.size() - at);
        return;
      }
      for (std::size_t i = at + 2; i < end; ++i) restoreLine(*line, *items.at(i), database);
    }
    items.erase(at, end - at);
  }
}

}  // namespace

void QvDbMLeaderImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  if (!flagsAgree(defaultContext)) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvInvalidText), QvString(),
                           qvAuditMessage(services, eQvRepairedText));
    if (fix) reconcileFlags(defaultContext);
  }
  if (const int empty = emptyLineCount(defaultContext); empty != 0) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvOnlyVerticesText, 0),
                           qvAuditMessage(services, eQvTooFewVerticesText), qvAuditMessage(services, eQvRepairedText));
    if (fix) dropEmptyLines(defaultContext);
  }
  if (errors == 0) return;
  info->countErrorsFound(errors);
  if (fix) info->countErrorsFixed(errors);
}

void QvDbMLeaderImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  if (version > kQvDwgVersionR2007) return;
  // A damaged record's flags are made to follow its content before the writer sees them.
  reconcileFlags(defaultContext);
  const bool keep = qvKeepsRoundTripData(database());
  // R13 and older know no multileader and no proxy of one: what it draws takes its place.
  if (version <= kQvDwgVersionR13) {
    qvExplodeEntity(*static_cast<QvDbEntity*>(object), version, true);
    return;
  }
  if (version <= kQvDwgVersionR14) {
    if (!keep) {
      object->erase();
      return;
    }
    // A DXF file gets a proxy entity holding its DWG data under its id; a DWG file lists the
    // class and writes the multileader with its recorded graphics and, as for R2000, the
    // round-trip record of what only newer files hold.
    if (fileKind != kDwgFile) {
      const QvDbObjectPtr proxy = qvProxyConversion().saveEntityAsProxy(object, version);
      object->transferIdentityTo(proxy.get(), true, true);
      proxy->impl()->prepareForSave(proxy.get(), fileKind, version);
      return;
    }
  }
  if (!keep) return;
  QvRoundTripItems items(object);
  if (items.found()) {
    takeOwnSections(items);
    items.store();
  }
  QvResBufChainBuilder chain;
  appendContextSection(defaultContext, chain);
  appendLineSections(defaultContext, chain);
  appendEntitySection(*this, chain);
  appendColorSection(*this, chain);
  qvAppendRoundTripItems(object, chain.take());
  clearState(kQvOpenGraphicsModified);
}

void QvDbMLeaderImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbEntityImpl::convertForVersion(object, context, version);
  if (isBeingSaved()) return;
  qvMarkMLeaderStyleVersion(object);
  clearState(kQvOpenGraphicsModified);
  QvRoundTripItems items(object);
  if (!items.found()) return;
  restoreSections(*this, items, database());
  items.store();
  // A record that held only what was taken back goes, with an extension dictionary it leaves
  // empty: the multileader reads back as it was before its save, and an older save makes the
  // record anew.
  if (items.size() == 0) qvDropEmptyRoundTripXrecord(object);
}
