/*
 * Files a table cell to and from DWG and DXF, and looks up, sets and removes entries in the
 * key-and-value lists that hold overrides. A cell keeps its overrides twice: overrideFlags has one
 * bit per overridden key, and properties holds the values. The kCellKeys table ties the two
 * together, since an entry's position is its bit, its offset from the first key and the way to its
 * DXF group. DWG data has no tags, so readDwg and writeDwg must agree on every condition and on
 * the order of fields, while DXF values are found by group code. Border overrides also depend on
 * edgeFlags and virtualEdgeFlags, which maskEdgeOverrides applies in the same way for reading and
 * writing.
 */
#include "kit/db/tables/table_cell.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/color.h"
#include "kit/db/core/object/color_groups.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/tables/table_rows.h"
#include "kit/rx/raise.h"

namespace {

// ---- the DXF groups of a cell, named through its rows (the filing below is hand code: which
// groups a cell carries depends on its kind, its flags and the version).

QV_FIELD_ROWS_BEGIN(QvDbTableCell)
    {.member = "type", .dxf = 171},
    {.member = "edgeFlags", .dxf = 172},
    {.member = "merged", .dxf = 173},
    {.member = "autofit", .dxf = 174},
    {.member = "mergedWidth", .dxf = 175},
    {.member = "mergedHeight", .dxf = 176},
    {.member = "shortOverrideFlags", .dxf = 177},
    {.member = "overrideFlags", .dxf = 91},
    {.member = "virtualEdgeFlags", .dxf = 178},
    {.member = "rotation", .dxf = 145},
    {.member = "fieldId", .dxf = 344},
    {.member = "textPiece", .dxf = 3},
    {.member = "text", .dxf = 1},
    {.member = "blockId", .dxf = 340},
    {.member = "blockScale", .dxf = 144},
    {.member = "alignment", .dxf = 170},
    {.member = "backgroundNone", .dxf = 283},
    {.member = "backgroundColor", .dxf = 63},
    {.member = "contentColor", .dxf = 64},
    {.member = "textStyle", .dxf = 7},
    {.member = "textHeight", .dxf = 140},
    {.member = "topColor", .dxf = 69},
    {.member = "rightColor", .dxf = 65},
    {.member = "bottomColor", .dxf = 66},
    {.member = "leftColor", .dxf = 68},
    {.member = "topLineWeight", .dxf = 279},
    {.member = "rightLineWeight", .dxf = 275},
    {.member = "bottomLineWeight", .dxf = 276},
    {.member = "leftLineWeight", .dxf = 278},
    {.member = "topVisible", .dxf = 289},
    {.member = "rightVisible", .dxf = 285},
    {.member = "bottomVisible", .dxf = 286},
    {.member = "leftVisible", .dxf = 288},
    {.member = "attributeCount", .dxf = 179},
    {.member = "attributeId", .dxf = 331},
    {.member = "attributeText", .dxf = 300},
    {.member = "extraValue", .dxf = 92},
    {.member = "valueMarker", .dxf = 301},
QV_FIELD_ROWS_END(kCellGroups)

int group(const char* member) { return qvTableRowGroup(kCellGroups, member); }

using Kind = QvTablePropertyKind;

// The cell's keys in the order of their bits: the kind each is filed as and its DXF row.
struct CellKey {
  // The kind picks the branch in the four property readers and writers, so it fixes how many bytes
  // a DWG value takes.
  Kind kind;
  // Must match a member name in kCellGroups, because group() finds the DXF code by this text.
  const char* member;
};
// The position is part of the file format: entry 5, textHeight, is bit 5 and key 135. Moving or
// inserting an entry changes the meaning of stored flags and the order of DWG values. The border
// entries come as colours, lineweights and visibilities, each in the edge order top, right,
// bottom, left.
const CellKey kCellKeys[] = {
    {Kind::kInt16, "alignment"},       {Kind::kBool, "backgroundNone"},      {Kind::kColor, "backgroundColor"},
    {Kind::kColor, "contentColor"},    {Kind::kId, "textStyle"},            {Kind::kReal, "textHeight"},
    {Kind::kColor, "topColor"},        {Kind::kColor, "rightColor"},        {Kind::kColor, "bottomColor"},
    {Kind::kColor, "leftColor"},       {Kind::kInt16, "topLineWeight"},     {Kind::kInt16, "rightLineWeight"},
    {Kind::kInt16, "bottomLineWeight"}, {Kind::kInt16, "leftLineWeight"},   {Kind::kVisible, "topVisible"},
    {Kind::kVisible, "rightVisible"},  {Kind::kVisible, "bottomVisible"},   {Kind::kVisible, "leftVisible"},
};
// The DXF group of each of the keys, in their order (looked up once: a cell's reading asks for
// them at every group).
const std::array<int, std::size(kCellKeys)>& keyGroups() {
  static const std::array<int, std::size(kCellKeys)> groups = [] {
    std::array<int, std::size(kCellKeys)> made{};
    // Keeps the same positions as kCellKeys, so an index found here can be used directly as an
    // index there.
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = group(kCellKeys[i].member);
    return made;
  }();
  return groups;
}
constexpr int kPlainKeys = 6;  // keys 130-135; the border keys follow, four per property
constexpr int kEdges = 4;
constexpr int kWholeTextLength = 250;
const char16_t kValueMarker[] = u"CELL_VALUE";

// The bits of an edge's three border keys.
std::uint32_t edgeBits(int edge) {
  // Edges count 0 top, 1 right, 2 bottom, 3 left. For the right edge the bits are 7, 11 and 15,
  // together 0x8880.
  return QvDbTableCell::overrideBitOfKey(kQvCellKeyBorderColor + edge) |
         QvDbTableCell::overrideBitOfKey(kQvCellKeyBorderLineWeight + edge) |
         QvDbTableCell::overrideBitOfKey(kQvCellKeyBorderVisible + edge);
}

// Besides the width of the override flags in DXF, this decides whether the cell's text is filed as
// plain strings or inside its value.
bool hasOverridesWritten(int version) { return version > kQvDwgVersionR2004; }

// Raises instead of returning null, so callers can use the result without a check.
QvValuePtr newValue() {
  QvValuePtr made = qvNewValue();
  if (made.get() == nullptr) qvRaise(eQvNotInitializedYet);
  return made;
}

}  // namespace

// ---- property lists

void qvSetTableProperty(QvDbTableProperties& list, std::int32_t key, const QvTableVariant& value) {
  // An existing entry is overwritten in place, which keeps each key at most once in a list built
  // through this function and leaves the order of the entries alone.
  for (QvDbTableProperties::size_type i = 0; i < list.length(); ++i) {
    if (list[i].key != key) continue;
    list.at(i).value = value;
    return;
  }
  list.append({key, value});
}

// The result points into the list itself, so it must not be kept across a change to the list. Null
// means the key is not held, which differs from a held value of zero or false.
const QvTableVariant* qvFindTableProperty(const QvDbTableProperties& list, std::int32_t key) {
  for (const QvDbTablePropertyEntry& entry : list)
    if (entry.key == key) return &entry.value;
  return nullptr;
}

bool qvGetTableProperty(const QvDbTableProperties& list, std::int32_t key, QvTableVariant& out) {
  // When the key is missing, out is left untouched, so a caller can preset it with a default.
  const QvTableVariant* held = qvFindTableProperty(list, key);
  if (held == nullptr) return false;
  out = *held;
  return true;
}

void qvRemoveTableProperty(QvDbTableProperties& list, std::int32_t key) {
  // Returns right after the removal, so the loop never goes on over a list whose indexes have
  // shifted. A missing key changes nothing.
  for (QvDbTableProperties::size_type i = 0; i < list.length(); ++i)
    if (list[i].key == key) return list.removeAt(i);
}

// ---- property values by kind

QvTableVariant qvReadDwgTableProperty(Kind kind, QvDbDwgFiler* filer) {
  QvTableVariant value;
  switch (kind) {
    case Kind::kInt16: value.setInt16(filer->readInt16()); break;
    case Kind::kBool: value.setBool(filer->readBoolean()); break;
    // Visibility is filed inverted: 0 in the file means visible and becomes true here. The writer
    // turns it back the same way.
    case Kind::kVisible: value.setBool(filer->readInt16() == 0); break;
    case Kind::kReal: value.setDouble(filer->readDouble()); break;
    case Kind::kId: value.setObjectId(filer->readHardPointer()); break;
    case Kind::kColor: {
      QvCmColor color;
      color.readDwgR18(filer);
      value.setColor(color);
      break;
    }
    case Kind::kFormat: {
      QvTableFormatData data;
      data.first = filer->readInt32();
      data.second = filer->readInt32();
      data.text = filer->readString();
      value.setFormatData(data);
      break;
    }
    // Nothing is read for this kind: that the key is present is the whole information, so true
    // stands for it. The DWG writer likewise writes nothing.
    case Kind::kNone: value.setBool(true); break;
  }
  return value;
}

void qvWriteDwgTableProperty(Kind kind, const QvTableVariant& value, QvDbDwgFiler* filer) {
  switch (kind) {
    case Kind::kInt16: filer->writeInt16(value.asInt16()); break;
    case Kind::kBool: filer->writeBoolean(value.getBool()); break;
    case Kind::kVisible: filer->writeInt16(value.getBool() ? 0 : 1); break;
    case Kind::kReal: filer->writeDouble(value.getDouble()); break;
    case Kind::kId: filer->writeHardPointer(value.getObjectId()); break;
    case Kind::kColor: value.getColor().writeDwgR18(filer); break;
    case Kind::kFormat:
      filer->writeInt32(value.getFormatData().first);
      filer->writeInt32(value.getFormatData().second);
      filer->writeString(value.getFormatData().text);
      break;
    case Kind::kNone: break;
  }
}

// An unknown name falls back to the first record of the text style table, so the property still
// gets a style. The id is null only without a database, when the table cannot be opened or when it
// has no records.
QvDbObjectId qvTableTextStyleOfName(QvDbDatabase* database, const QvString& name) {
  if (database == nullptr) return QvDbObjectId();
  auto table = QvSmartPtr<QvDbSymbolTable>::cast(database->textStyleTableId().openObject(kQvDbForRead).get());
  if (!table) return QvDbObjectId();
  const QvDbObjectId found = table->lookupRecordId(name);
  if (!found.isNull()) return found;
  QvDbSymbolTableIteratorPtr it = table->createIterator();
  return it->done() ? QvDbObjectId() : it->getRecordId();
}

QvTableVariant qvReadDxfTableProperty(Kind kind, QvDbDxfFiler* filer, int group, QvDbDatabase* database) {
  QvTableVariant value;
  switch (kind) {
    case Kind::kInt16: value.setInt16(filer->readInt16()); break;
    case Kind::kBool: value.setBool(filer->readInt16() != 0); break;
    case Kind::kVisible: value.setBool(filer->readInt16() == 0); break;
    case Kind::kReal: value.setDouble(filer->readDouble()); break;
    // DXF files an id as a name and DWG as a hard pointer. The name is looked up among the text
    // styles, so this branch suits only keys whose id is a text style.
    case Kind::kId: value.setObjectId(qvTableTextStyleOfName(database, filer->readNameValue())); break;
    case Kind::kColor: {
      QvCmColor color;
      // The caller has already taken the group code, but the colour reads its own groups from the
      // start, so the item is handed back first.
      filer->pushBackItem();
      // The offset tells the colour which group family it is filed under, so that background,
      // content and border colours do not mix.
      color.readDxf(filer, qvColorGroupOffset(group));
      value.setColor(color);
      break;
    }
    case Kind::kFormat: value.setString(filer->readStringValue()); break;
    case Kind::kNone: value.setBool(filer->readInt16() != 0); break;
  }
  return value;
}

void qvWriteDxfTableProperty(Kind kind, const QvTableVariant& value, QvDbDxfFiler* filer, int group) {
  switch (kind) {
    case Kind::kInt16: filer->writeInt16(group, value.asInt16()); break;
    case Kind::kBool:
    case Kind::kNone: filer->writeInt16(group, value.getBool() ? 1 : 0); break;
    case Kind::kVisible: filer->writeInt16(group, value.getBool() ? 0 : 1); break;
    case Kind::kReal: filer->writeDouble(group, value.getDouble()); break;
    case Kind::kId: filer->writeName(group, qvRecordNameOfId(value.getObjectId())); break;
    case Kind::kColor: value.getColor().writeDxf(filer, qvColorGroupOffset(group)); break;
    case Kind::kFormat: filer->writeString(group, value.getFormatData().text); break;
  }
}

std::uint32_t qvReadDwgTableCount(QvDbDwgFiler* filer, std::uint32_t unitsEach) {
  // The count is checked before anyone loops or allocates by it. With 500 units left and 8 units
  // per item, a count of 100 would need 800 and raises. The product is formed in 64 bits, so a
  // huge count cannot wrap round to a small one.
  const std::int32_t count = filer->readInt32();
  if (count < 0 || std::uint64_t(count) * unitsEach > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return std::uint32_t(count);
}

// ---- the record

QvDbTableCell::QvDbTableCell() : value(newValue()) {}

std::uint32_t QvDbTableCell::overrideBitOfKey(std::int32_t key) {
  // Key 137 is 7 past the first key and gives 1 << 7, or 0x80, the right border colour. The
  // remainder keeps the shift below 32 for any key, which also means that keys 32 apart share a
  // bit.
  return 1u << (std::uint32_t(key - kQvCellKeyFirst) % 32u);
}

std::int32_t QvDbTableCell::keyOfOverrideBit(std::uint32_t mask) {
  // The lowest set bit wins when the mask has several: 0x8880 gives the key of bit 7. A mask with
  // none of the 18 known bits gives 0, which is no cell key.
  for (int bit = 0; bit < 18; ++bit)
    if (mask & (1u << bit)) return kQvCellKeyFirst + bit;
  return 0;
}

std::uint32_t QvDbTableCell::maskEdgeOverrides(std::uint32_t edgeFlags, std::uint32_t virtualEdgeFlags,
                                               std::uint32_t overrideFlags) {
  // An edge keeps its border bits only when it is set in edgeFlags and clear in virtualEdgeFlags.
  // With edgeFlags 3 and virtualEdgeFlags 2 this is 0xE, so only the top edge keeps its bits. The
  // six plain keys are never affected.
  const std::uint32_t notOwned = (~edgeFlags | virtualEdgeFlags) & 0xF;
  for (int edge = 0; edge < kEdges; ++edge)
    if (notOwned & (1u << edge)) overrideFlags &= ~edgeBits(edge);
  return overrideFlags;
}

void QvDbTableCell::overriddenKeys(std::vector<std::int32_t>& out) const {
  out.clear();
  // For edges set in both flags the DWG reader stores no values, so the override shows only in
  // overrideFlags. Their keys are therefore taken from the bits, and the keys with held values
  // follow from the list.
  const std::uint32_t shared = edgeFlags & virtualEdgeFlags;
  if (edgeFlags != 0 && virtualEdgeFlags != 0)
    for (int edge = 0; edge < kEdges; ++edge) {
      if ((shared & (1u << edge)) == 0) continue;
      for (const std::int32_t first : {kQvCellKeyBorderColor, kQvCellKeyBorderLineWeight, kQvCellKeyBorderVisible})
        if (overrideFlags & overrideBitOfKey(first + edge)) out.push_back(first + edge);
    }
  for (const QvDbTablePropertyEntry& entry : properties) out.push_back(entry.key);
}

void QvDbTableCell::rebuildOverrideFlags() {
  // Bits are only added, never cleared: a bit without a value here may belong to a virtual edge,
  // and clearing it would lose that override.
  for (const QvDbTablePropertyEntry& entry : properties) overrideFlags |= overrideBitOfKey(entry.key);
}

std::uint32_t QvDbTableCell::dropUnheldOverrides() {
  // Starts from all known bits and masks off the edges this cell does not own. Only a bit left
  // here is expected to have a value in the list.
  const std::uint32_t owned = maskEdgeOverrides(edgeFlags, virtualEdgeFlags, kQvCellOverrideBits);
  std::uint32_t dropped = 0;
  for (int i = 0; i < int(std::size(kCellKeys)); ++i) {
    const std::uint32_t bit = 1u << i;
    // A bit of a virtual or unset edge stays although no value is held, since for such an edge a
    // missing value is normal. The dropped bits are returned so that the caller can tell what
    // changed.
    if ((overrideFlags & bit) && (owned & bit) && !hasProperty(kQvCellKeyFirst + i)) dropped |= bit;
  }
  overrideFlags &= ~dropped;
  return dropped;
}

QvString QvDbTableCell::text() const {
  if (value.get() == nullptr) return QvString();
  // A value read from a 2007 file shows its text formatted (a case change, say).
  const QvString shown = value->displayText();
  QvString text;
  return !shown.isEmpty() || !value->getString(text) ? shown : text;
}

void QvDbTableCell::setText(const QvString& text) {
  // A value that something else also refers to is replaced, not changed, so the new text does not
  // show up in the other holder.
  if (value.get() == nullptr || value->referenceCount() > 1) value = newValue();
  value->setString(text);
  // A value that shows a formatted text shows the new text so formatted.
  if (!value->displayText().isEmpty()) value->formatDisplayText();
}

// ---- DWG

void QvDbTableCell::readDwg(QvDbDwgFiler* filer) {
  const int version = filer->dwgVersion();
  type = std::uint16_t(filer->readInt16());
  edgeFlags = filer->readUInt8();
  merged = filer->readBoolean();
  autofit = filer->readBoolean();
  mergedWidth = std::uint32_t(filer->readInt32());
  mergedHeight = std::uint32_t(filer->readInt32());
  rotation = filer->readDouble();
  if (type == kQvTableTextCell) {
    // The plain text follows only when this pointer is null and the version is at most R2004.
    // Later versions carry the text in the value at the end of the cell. The writer tests the same
    // two conditions, and a difference between them would shift every later field.
    objectId = filer->readHardPointer();
    if (objectId.isNull() && version <= kQvDwgVersionR2004) setText(filer->readString());
  } else if (type == kQvTableBlockCell) {
    objectId = filer->readHardPointer();
    blockScale = filer->readDouble();
    // Emptied first, because the loop below appends and a cell read twice would otherwise collect
    // its attributes twice.
    attributes = QvArray<QvDbTableCellAttribute>();
    if (filer->readBoolean()) {
      const std::int16_t count = filer->readInt16();
      // Each attribute takes at least some data, so a count above the units left cannot be true
      // and is refused before the loop.
      if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
      for (std::int16_t i = 0; i < count; ++i) {
        QvDbTableCellAttribute attribute;
        attribute.definitionId = filer->readSoftPointer();
        attribute.index = filer->readInt16();
        attribute.text = filer->readString();
        attributes.append(attribute);
      }
    }
  }
  properties = QvDbTableProperties();
  overrideFlags = 0;
  if (filer->readBoolean()) {
    overrideFlags = std::uint32_t(filer->readInt32());
    // Must come before the border values: together with edgeFlags it decides which of them are in
    // the file.
    virtualEdgeFlags = filer->readUInt8();
    for (int i = 0; i < kPlainKeys; ++i)
      if (overrideFlags & (1u << i)) setProperty(kQvCellKeyFirst + i, qvReadDwgTableProperty(kCellKeys[i].kind, filer));
    // With both flags zero the mask would remove every border bit anyway, so there is nothing to
    // read.
    if (edgeFlags != 0 || virtualEdgeFlags != 0) {
      const std::uint32_t masked = maskEdgeOverrides(edgeFlags, virtualEdgeFlags, overrideFlags);
      // The values go edge by edge, not in bit order: for the right edge k runs 7, 11, 15, which
      // is colour, lineweight, visibility. writeDwg walks them in the same order, and the two
      // loops must be changed together.
      for (int edge = 0; edge < kEdges; ++edge)
        for (int k = kPlainKeys + edge; k < int(std::size(kCellKeys)); k += kEdges)
          if (masked & (1u << k)) setProperty(kQvCellKeyFirst + k, qvReadDwgTableProperty(kCellKeys[k].kind, filer));
    }
  }
  if (version > kQvDwgVersionR2004) {
    extraValue = filer->readInt32();
    // The fields are read into a fresh value, so a value shared with another holder keeps its
    // content.
    value = newValue();
    value->readDwgFields(filer);
  }
}

void QvDbTableCell::writeDwg(QvDbDwgFiler* filer) const {
  const int version = filer->dwgVersion();
  filer->writeInt16(std::int16_t(type));
  filer->writeUInt8(std::uint8_t(edgeFlags));
  filer->writeBoolean(merged);
  filer->writeBoolean(autofit);
  filer->writeInt32(std::int32_t(mergedWidth));
  filer->writeInt32(std::int32_t(mergedHeight));
  filer->writeDouble(rotation);
  if (type == kQvTableTextCell) {
    filer->writeHardPointer(objectId);
    if (objectId.isNull() && version <= kQvDwgVersionR2004) filer->writeString(text());
  } else if (type == kQvTableBlockCell) {
    filer->writeHardPointer(objectId);
    filer->writeDouble(blockScale);
    // The flag alone stands for an empty list. The count is written only when there is at least
    // one attribute, as readDwg expects.
    filer->writeBoolean(!attributes.isEmpty());
    if (!attributes.isEmpty()) {
      filer->writeInt16(std::int16_t(attributes.length()));
      for (const QvDbTableCellAttribute& attribute : attributes) {
        filer->writeSoftPointer(attribute.definitionId);
        filer->writeInt16(attribute.index);
        filer->writeString(attribute.text);
      }
    }
  }
  // Only what the list holds goes out: a bit without its value would throw the reader off.
  std::uint32_t flags = version <= kQvDwgVersionR2004 ? overrideFlags & kQvCellOverrideBits : overrideFlags;
  // A bit is cleared only when the reader would expect a value for it. Bits of edges the cell does
  // not own stay set, because the reader masks them off before reading values, and so the override
  // remains known.
  for (int i = 0; i < int(std::size(kCellKeys)); ++i)
    if ((flags & (1u << i)) && !hasProperty(kQvCellKeyFirst + i) &&
        (maskEdgeOverrides(edgeFlags, virtualEdgeFlags, 1u << i) & (1u << i)))
      flags &= ~(1u << i);
  // Tests the reduced flags, not overrideFlags: when no bit survives, the reader must find false
  // here and go straight on to the next part.
  filer->writeBoolean(flags != 0);
  if (flags != 0) {
    filer->writeInt32(std::int32_t(flags));
    filer->writeUInt8(virtualEdgeFlags);
    for (int i = 0; i < kPlainKeys; ++i)
      if (flags & (1u << i))
        if (const QvTableVariant* held = findProperty(kQvCellKeyFirst + i))
          qvWriteDwgTableProperty(kCellKeys[i].kind, *held, filer);
    if (edgeFlags != 0 || virtualEdgeFlags != 0) {
      // Uses the reduced flags as well, so the values written match the flag word that went out
      // before them.
      const std::uint32_t masked = maskEdgeOverrides(edgeFlags, virtualEdgeFlags, flags);
      for (int edge = 0; edge < kEdges; ++edge)
        for (int k = kPlainKeys + edge; k < int(std::size(kCellKeys)); k += kEdges)
          if (masked & (1u << k))
            if (const QvTableVariant* held = findProperty(kQvCellKeyFirst + k))
              qvWriteDwgTableProperty(kCellKeys[k].kind, *held, filer);
    }
  }
  // The value's fields are always part of the cell in these versions. A cell without a value
  // writes those of a fresh one, since leaving them out would shift whatever follows.
  if (version > kQvDwgVersionR2004) {
    filer->writeInt32(extraValue);
    (value.get() != nullptr ? value : newValue())->writeDwgFields(filer);
  }
}

// ---- DXF

void QvDbTableCell::writeDxf(QvDbDxfFiler* filer) const {
  const int version = filer->dwgVersion();
  filer->writeInt16(group("type"), std::int16_t(type));
  filer->writeInt16(group("edgeFlags"), std::int16_t(edgeFlags));
  filer->writeInt16(group("merged"), merged ? 1 : 0);
  filer->writeInt16(group("autofit"), autofit ? 1 : 0);
  filer->writeInt16(group("mergedWidth"), std::int16_t(mergedWidth));
  filer->writeInt16(group("mergedHeight"), std::int16_t(mergedHeight));
  if (hasOverridesWritten(version)) {
    filer->writeInt32(group("overrideFlags"), std::int32_t(overrideFlags));
  } else {
    // Only 16 bits fit, so bits 16 and 17, the visibility of the bottom and left edges, are not in
    // this group. Their values still go out under groups 286 and 288, and rebuildOverrideFlags can
    // set the bits again from the properties read.
    filer->writeInt16(group("shortOverrideFlags"), std::int16_t(overrideFlags & 0xFFFF));
  }
  filer->writeInt16(group("virtualEdgeFlags"), virtualEdgeFlags);
  filer->writeDouble(group("rotation"), rotation);
  const bool writeNull = filer->writesDefaultValues();
  if (type == kQvTableTextCell) {
    // A null id is normally left out and written only when the filer asks for default values.
    if (!objectId.isNull() || writeNull) filer->writeObjectId(group("fieldId"), objectId);
    if (objectId.isNull() && !hasOverridesWritten(version)) {
      QvString rest = text();
      // A text of 600 characters goes out as two pieces of 250 in group 3 and the last 100 in
      // group 1. A text of exactly 250 gives one piece and an empty group 1, so the closing group
      // is always there. The reader joins them in the order they come.
      while (rest.length() >= kWholeTextLength) {
        filer->writeString(group("textPiece"), rest.leftChars(kWholeTextLength));
        rest = rest.substringFrom(kWholeTextLength);
      }
      filer->writeString(group("text"), rest);
    }
  } else if (type == kQvTableBlockCell) {
    if (!objectId.isNull() || writeNull) filer->writeObjectId(group("blockId"), objectId);
    filer->writeDouble(group("blockScale"), blockScale);
  }
  if (overrideFlags != 0) {
    for (int i = 0; i < kPlainKeys; ++i)
      if (overrideFlags & (1u << i))
        if (const QvTableVariant* held = findProperty(kQvCellKeyFirst + i))
          qvWriteDxfTableProperty(kCellKeys[i].kind, *held, filer, group(kCellKeys[i].member));
    if (edgeFlags != 0 || virtualEdgeFlags != 0) {
      const std::uint32_t masked = maskEdgeOverrides(edgeFlags, virtualEdgeFlags, overrideFlags);
      // Plain bit order is enough here, unlike in DWG: each value has its own group code, so
      // readDxf does not depend on the order.
      for (int k = kPlainKeys; k < int(std::size(kCellKeys)); ++k)
        if (masked & (1u << k))
          if (const QvTableVariant* held = findProperty(kQvCellKeyFirst + k))
            qvWriteDxfTableProperty(kCellKeys[k].kind, *held, filer, group(kCellKeys[k].member));
    }
  }
  if (type == kQvTableBlockCell && !attributes.isEmpty()) {
    filer->writeInt16(group("attributeCount"), std::int16_t(attributes.length()));
    for (const QvDbTableCellAttribute& attribute : attributes) {
      filer->writeObjectId(group("attributeId"), attribute.definitionId);
      filer->writeString(group("attributeText"), attribute.text);
    }
  }
  if (hasOverridesWritten(version)) {
    filer->writeInt32(group("extraValue"), extraValue);
    filer->writeString(group("valueMarker"), QvString(kValueMarker));
    (value.get() != nullptr ? value : newValue())->writeDxfFields(filer);
  }
}

// The caller must already have taken the group code of the cell's type, as the value is read at
// once. True means that the next cell has begun and its type group was put back, so the caller has
// to take that group code again before calling for the next cell.
bool QvDbTableCell::readDxf(QvDbDxfFiler* filer, QvDbDatabase* database) {
  type = std::uint16_t(filer->readInt16());
  attributes = QvArray<QvDbTableCellAttribute>();
  properties = QvDbTableProperties();
  QvString text;
  bool another = false;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    // A cell has no end mark: the type group of the next cell or the end of the subclass data
    // closes it.
    if (code == group("type")) {
      filer->pushBackItem();
      another = true;
      break;
    }
    const auto key = std::find(keyGroups().begin(), keyGroups().end(), code);
    if (key != keyGroups().end()) {
      // The position gives both the kind and the key: code 140 is found at 5, is read as a real
      // and is stored under the key for textHeight.
      const auto i = std::int32_t(key - keyGroups().begin());
      setProperty(kQvCellKeyFirst + i, qvReadDxfTableProperty(kCellKeys[i].kind, filer, code, database));
    } else if (code == group("text") || code == group("textPiece")) {
      // Pieces and closing text are only gathered here, and the cell gets the joined text after
      // the loop.
      text.append(filer->readStringValue());
    } else if (code == group("overrideFlags")) {
      overrideFlags = filer->readUInt32();
    } else if (code == group("shortOverrideFlags")) {
      overrideFlags = filer->readUInt16();
    } else if (code == group("extraValue")) {
      extraValue = filer->readInt32();
    } else if (code == group("blockScale")) {
      blockScale = filer->readDouble();
    } else if (code == group("rotation")) {
      rotation = filer->readDouble();
    } else if (code == group("edgeFlags")) {
      edgeFlags = filer->readUInt16();
    } else if (code == group("merged")) {
      merged = filer->readInt16() != 0;
    } else if (code == group("autofit")) {
      autofit = filer->readInt16() != 0;
    } else if (code == group("mergedWidth")) {
      mergedWidth = filer->readUInt32();
    } else if (code == group("mergedHeight")) {
      mergedHeight = filer->readUInt32();
    } else if (code == group("virtualEdgeFlags")) {
      virtualEdgeFlags = std::uint8_t(filer->readUInt16());
    } else if (code == group("fieldId") || code == group("blockId")) {
      objectId = filer->readObjectId();
    } else if (code == group("attributeCount")) {
      const std::int16_t count = filer->readInt16();
      // The loop also stops at the end of the data, so a count larger than what is present ends
      // early. A negative count reads nothing.
      for (std::int16_t i = 0; i < count && !filer->atSubclassDataEnd(); ++i) {
        QvDbTableCellAttribute attribute;
        filer->nextGroupCode();
        attribute.definitionId = filer->readObjectId();
        // An id with no text after it is dropped, so the list holds only complete pairs.
        if (filer->atSubclassDataEnd()) break;
        filer->nextGroupCode();
        attribute.text = filer->readStringValue();
        attributes.append(attribute);
      }
    } else if (code == group("valueMarker")) {
      // The marker's string is read only to move past it. The groups after it belong to the value,
      // which reads them itself.
      filer->readStringValue();
      value = newValue();
      value->readDxfFields(filer);
    } else {
      // The value of an unknown group has to be consumed too, or the next pass would not start at
      // a group code.
      qvSkipDxfGroup(filer);
    }
  }
  // Only the older versions file the text as strings. In later ones it comes with the value, and
  // setting the gathered text here would overwrite it.
  if (type == kQvTableTextCell && !hasOverridesWritten(filer->dwgVersion())) setText(text);
  return another;
}
