/*
 * Keeps loaded fonts in a map under a text key made from their description, and turns shape and
 * TrueType files into font objects. The functions that open files neither consult nor fill the
 * map, so it is for the caller to look a key up, load on a miss and add the result. One lock
 * guards the map and the built-in fonts, while the process-wide pointer to the table is made, read
 * and released without one.
 */
#include "kit/gi/fonts/font_table.h"

#include "kit/gi/fonts/builtin_fonts.h"
#include "kit/gi/fonts/truetype_engine.h"
#include "kit/rx/error.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/system_services.h"

QV_RX_DEFINE_MEMBERS(QvTrueTypeEngine, QvRxObject, nullptr)

namespace {

QvFontTable*& currentTable() {
  static QvFontTable* table = nullptr;
  return table;
}

std::u16string keyText(const QvString& key) { return std::u16string(key.c_str(), key.length()); }

}  // namespace

// Only name is upper-cased, so suffix must be given in capitals: "txt.shx" matches u".SHX" but
// never u".shx".
bool qvHasFontSuffix(const QvString& name, const char16_t* suffix) {
  QvString ending = name.rightChars(4);
  ending.makeUpper();
  return name.length() >= 4 && ending == QvString(suffix);
}

QvFontTable::QvFontTable() = default;

// The name, then the bold and italic flags and the character set and pitch (each one byte) as
// three digits: "1" "0" "000" "034".
QvString QvFontTable::makeKey(const QvFontDescriptor& d) {
  const QvString& name = d.typeface.isEmpty() ? d.fileName : d.typeface;
  // Eight digits fill nine units; the last stays zero and ends the text. The word 0x02000022 gives
  // bold 1, italic 0, set 000 and pitch 034 (0x22 is 34), thus "10000034".
  char16_t numbers[9] = {d.bold() ? u'1' : u'0', d.italic() ? u'1' : u'0'};
  const int bytes[2] = {d.characterSet(), d.pitchAndFamily()};
  for (int k = 0; k < 2; ++k) {
    numbers[2 + 3 * k] = char16_t(u'0' + bytes[k] / 100);
    numbers[3 + 3 * k] = char16_t(u'0' + bytes[k] / 10 % 10);
    numbers[4 + 3 * k] = char16_t(u'0' + bytes[k] % 10);
  }
  return qvConcat(name, numbers);
}

QvSmartPtr<QvFont> QvFontTable::find(const QvString& key, QvString& path) const {
  const std::lock_guard<std::mutex> guard(lock_);
  const auto found = entries_.find(std::u16string_view(key.c_str(), std::size_t(key.length())));
  // A miss leaves path as it was, whereas an entry cached as null still sets it.
  if (found == entries_.end()) return nullptr;
  path = found->second.path;
  return found->second.font;
}

void QvFontTable::add(const QvString& key, QvFont* font, const QvString& path) {
  const std::lock_guard<std::mutex> guard(lock_);
  // Two threads may both miss a key and load its font; the later add changes nothing, and find
  // goes on giving the first font.
  entries_.try_emplace(keyText(key), Entry{QvSmartPtr<QvFont>(font), path});
}

QvSmartPtr<QvFont> QvFontTable::createFont(const QvString& path) {
  if (qvHasFontSuffix(path, u".SHX")) return loadShxFont(path);
  return createTrueTypeFont(path, QvFontDescriptor());
}

QvSmartPtr<QvFont> QvFontTable::createTrueTypeFont(const QvString& path,
                                                   const QvFontDescriptor& descriptor) {
  const QvRxDictionaryPtr registry = qvSystemRegistryOrNull();
  if (!registry || QvTrueTypeEngine::staticClass() == nullptr) return nullptr;
  const QvSmartPtr<QvTrueTypeEngine> engine =
      QvSmartPtr<QvTrueTypeEngine>::cast(registry->itemByName(kQvTrueTypeEngineName).get());
  return engine ? engine->createFont(path, descriptor) : nullptr;
}

QvSmartPtr<QvFont> QvFontTable::loadShxFont(const QvString& path) {
  // Taken first as the answer for every failure below. Its lock is released again before the file
  // is opened, so slow reading does not hold up other lookups.
  QvSmartPtr<QvFont> result = defaultFont();
  QvRxSystemServices* system = qvSystemServices();
  if (system == nullptr || !system->canAccessFile(path, kQvAccessRead)) return result;
  try {
    const QvStreamBufPtr stream =
        system->openFileStream(path, kQvAccessRead, kQvShareDenyNone, kQvOpenExisting);
    if (QvSmartPtr<QvFont> font = qvCreateShapeFontFromStream(stream.get())) {
      if (QvSmartPtr<QvShxFont> shx = QvSmartPtr<QvShxFont>::cast(font.get())) shx->setFileName(path);
      result = font;
    }
  } catch (const QvError&) {
    // A file that cannot be read draws with the built-in font.
  }
  return result;
}

// The built-in fonts are built when first asked for: a drawing whose texts all find their
// fonts (or one without texts) needs none of them, and few drawings hold a tolerance.
QvSmartPtr<QvFont> QvFontTable::defaultFont() const {
  const std::lock_guard<std::mutex> guard(lock_);
  // Built with the lock held, so that threads asking together share one font. The builder must not
  // call back into the table's locking functions, as std::mutex is not recursive.
  if (!textFont_) textFont_ = qvBuiltInTextFont().get();
  return textFont_;
}

QvSmartPtr<QvFont> QvFontTable::gdtFont() const {
  const std::lock_guard<std::mutex> guard(lock_);
  if (!gdtFont_) gdtFont_ = qvBuiltInGdtFont().get();
  return gdtFont_;
}

QvSmartPtr<QvFont> QvFontTable::shapeFallbackFont() const {
  const std::lock_guard<std::mutex> guard(lock_);
  if (!oneShapeFont_) oneShapeFont_ = qvBuiltInOneShapeFont().get();
  return oneShapeFont_;
}

void qvCreateFontTable() {
  if (currentTable() == nullptr) currentTable() = new QvFontTable();
}

void qvReleaseFontTable() {
  delete currentTable();
  currentTable() = nullptr;
}

QvFontTable* qvCurrentFontTable() { return currentTable(); }
