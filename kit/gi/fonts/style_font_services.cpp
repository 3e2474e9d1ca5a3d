/*
 * Fills a text style with fonts and answers which files they come from. loadStyleFonts first asks
 * the shared font table for the style's key; on a miss it runs either the shape-file branch or
 * TextFontSearch, then stores what it got under that key. Except for shape files and a big font
 * named as the main font, a big font is settled last, because it needs the main font as its
 * companion. The path queries walk a similar order of host searches but open no font.
 */
#include "kit/gi/fonts/style_font_services.h"

#include <algorithm>

#include "kit/gi/fonts/shx_big_font.h"
#include "kit/gi/text_style.h"
#include "kit/rx/host_app_services.h"

namespace {

// One pointer for the whole process. While it is null every Search answers empty, so a style can
// only get what the table already holds, a face the TrueType engine opens by description, or a
// built-in font.
QvFontHostLookup hostLookup = nullptr;

// Kinds of the host's font mapping and substitutes.
enum NameKind : int { kFileName = 1, kTypeface = 2, kShapeFile = 3, kBigFontFile = 4 };

QvString trimmedLeft(QvString text) {
  text.trimLeftSpaces();
  return text;
}

QvFontDescriptor descriptorOf(const QvGiTextStyle& style) {
  return {style.fontDescriptor(), style.fileName(), style.typeface()};
}

bool isBigFont(const QvFont* font) { return font != nullptr && font->isBigFont(); }

// The host's searches for one database; every answer is empty without host services.
class Search {
 public:
  explicit Search(QvDbDatabase* database) {
    // The lookup also fills drawing_, which locate passes on with each file search. The host is
    // borrowed, not owned.
    if (hostLookup != nullptr) host_ = hostLookup(database, drawing_);
  }
  // An empty name gives an empty path, so callers can nest a map or substitute call inside this
  // one and test only the final result.
  QvString locate(const QvString& name, int hint) const {
    return host_ == nullptr || name.isEmpty() ? QvString() : host_->locateFile(name, drawing_, hint);
  }
  QvString map(const QvString& name, int kind) const {
    return host_ == nullptr || name.isEmpty() ? QvString() : host_->mappedFontName(name, kind);
  }
  // Unlike map, this asks the host even for an empty name, so a style with neither file nor
  // typeface can still be given a substitute.
  QvString substitute(const QvString& name, int kind) const {
    return host_ == nullptr ? QvString() : host_->substituteFontName(name, kind);
  }
  QvString trueTypeFile(const QvFontDescriptor& d) const {
    QvString file;
    if (host_ != nullptr && !d.typeface.isEmpty())
      host_->findTrueTypeFontFile(d.typeface, d.bold(), d.italic(), file);
    return file;
  }

 private:
  QvDbHostAppServices* host_ = nullptr;
  QvString drawing_;
};

// Creating before each use means no caller has to set the table up first; an existing table is
// kept, which is what lets styles share fonts.
QvFontTable& table() {
  qvCreateFontTable();
  return *qvCurrentFontTable();
}

// The steps that look for a text style's main font; each answers whether it found one.
class TextFontSearch {
 public:
  // d_ keeps the style's file name as written, while fileName_ loses its leading spaces and has
  // .shp turned into .shx for the searches. The Search is held by reference and must outlive this
  // object.
  TextFontSearch(QvGiTextStyle& style, const Search& search)
      : style_(style), search_(search), d_(descriptorOf(style)) {
    fileName_ = trimmedLeft(style.fileName());
    fileName_.replaceText(u".shp", u".shx");
    typeface_ = style.typeface();
  }

  // True when found; a big font named as the main font ends the search in bigFontAsMain.
  bool run(bool& bigFontAsMain) {
    // The order is the priority, and evaluation stops at the first true operand. byFileName
    // answers false when it meets a big font but sets the flag, so the next operand ends the chain
    // before any later step can replace the fonts it stored.
    return byFontMap() || byFileName(bigFontAsMain) || bigFontAsMain || byTypeface() ||
           byFileAsFace() || bySubstitute();
  }
  const QvString& fileName() const { return fileName_; }

 private:
  // A null font leaves the style untouched, so the next step can try. An empty path, from a face
  // opened by description alone, leaves the style's resolved path as it was.
  bool take(const QvSmartPtr<QvFont>& font, const QvString& path) {
    if (!font) return false;
    style_.setLoadedFont(font);
    if (!path.isEmpty()) style_.setResolvedFontPath(path);
    return true;
  }
  bool byFontMap() {
    // The typeface is mapped only when there is no file name; a file name without a mapping does
    // not fall back to it here.
    const QvString mapped = !fileName_.isEmpty()   ? search_.map(fileName_, kFileName)
                            : !typeface_.isEmpty() ? search_.map(typeface_, kTypeface)
                                                   : QvString();
    const QvString path = search_.locate(mapped, kQvFindAnyFont);
    return !path.isEmpty() && take(table().createFont(path), path);
  }
  bool byFileName(bool& bigFontAsMain) {
    const QvString path = search_.locate(fileName_, kQvFindAnyFont);
    if (path.isEmpty()) return false;
    if (!typeface_.isEmpty()) {
      QvSmartPtr<QvFont> face = table().createTrueTypeFont(path, d_);
      // The second try drops the typeface, so a file whose face does not answer to that name can
      // still be opened. If both fail, the later steps go on.
      if (!face) face = table().createTrueTypeFont(path, {d_.word, d_.fileName, QvString()});
      return take(face, path);
    }
    const QvSmartPtr<QvFont> font = table().createFont(path);
    if (isBigFont(font.get())) {
      style_.setLoadedBigFont(font);
      style_.setResolvedBigFontPath(path);
      style_.setLoadedFont(table().defaultFont());
      bigFontAsMain = true;
      return false;
    }
    return take(font, path);
  }
  bool byTypeface() {
    if (typeface_.isEmpty()) return false;
    const QvString file = search_.trueTypeFile(d_);
    // When the host knows no file for the typeface, the path is empty and the engine is left to
    // choose a face from the description.
    const QvString path = search_.locate(file, kQvFindTrueTypeFont);
    return take(table().createTrueTypeFont(path, d_), path);
  }
  // A TrueType file no search found names the face of its family ("arial" for
  // "arial.ttf"), which the engine opens by that description alone (the catalogue's stand-in
  // when it lacks the family), as the converter's drawing of the text does: its measure is
  // then that of the face the text is drawn in, not that of the alternate shape font.
  bool byFileAsFace() {
    if (fileName_.isEmpty() || !typeface_.isEmpty() || qvHasFontSuffix(fileName_, u".SHX"))
      return false;
    if (take(table().createTrueTypeFont(fileName_, {d_.word, d_.fileName, fileName_}), QvString())) return true;
    if (!qvHasFontSuffix(fileName_, u".TTF") && !qvHasFontSuffix(fileName_, u".TTC")) return false;
    return take(table().createTrueTypeFont(QvString(), {d_.word, d_.fileName, familyOfFile(fileName_)}), QvString());
  }
  // The file's base name without its folders and extension.
  static QvString familyOfFile(const QvString& file) {
    // The later of the two separators wins, so both path styles work: "C:\Fonts\DejaVu Serif.ttf"
    // gives "DejaVu Serif". The four characters cut off are the extension, which the caller has
    // already checked to be .ttf or .ttc.
    const int folder = std::max(file.findLastChar(u'/'), file.findLastChar(u'\\'));
    const QvString base = file.substringFrom(folder + 1);
    return base.substring(0, base.length() - 4);
  }
  bool bySubstitute() {
    QvString name;
    int kind = 0;
    // The typeface decides first. Otherwise "arial.ttf" is asked for as a typeface, "txt.shx" as a
    // file, and a bare "txt" as the file "txt.shx". With neither name the kind stays 0.
    if (!typeface_.isEmpty()) {
      name = typeface_;
      kind = kTypeface;
    } else if (!fileName_.isEmpty()) {
      const bool face = qvHasFontSuffix(fileName_, u".TTF") || qvHasFontSuffix(fileName_, u".TTC");
      name = face || qvHasFontSuffix(fileName_, u".SHX") ? fileName_ : qvConcat(fileName_, u".shx");
      kind = face ? kTypeface : kFileName;
    }
    const QvString path = search_.locate(search_.substitute(name, kind), kQvFindAnyFont);
    return !path.isEmpty() && take(table().createFont(path), path);
  }

  QvGiTextStyle& style_;
  const Search& search_;
  QvFontDescriptor d_;
  QvString fileName_;
  QvString typeface_;
};

bool isGdtName(const QvString& name) {
  QvString upper = name;
  upper.makeUpper();
  return upper == QvString(u"GDT") || upper == QvString(u"GDT.SHX");
}

QvFont* fontOf(const QvGiTextStyle& style) {
  return QvSmartPtr<QvFont>::cast(style.font().get()).get();
}

// The style's big font, once its main font is a shape font that was found: from the table,
// else from the file the big-font search finds. A big font draws the sub-shapes it lacks
// from the main font.
void loadBigFont(QvGiTextStyle& style, QvDbFontServices& services, QvDbDatabase* database,
                 bool found) {
  // Cleared first, so each early return below leaves the style without a big font rather than with
  // one from an earlier load.
  style.setLoadedBigFont(QvSmartPtr<QvFont>());
  QvFont* main = fontOf(style);
  if (!found || main == nullptr || !main->isShapeFont()) return;
  QvString name = trimmedLeft(style.bigFontFileName());
  if (name.isEmpty()) return;
  if (name.findChar(u'.') < 0) name = qvConcat(name, u".shx");
  // The key has no descriptor flags and no typeface: the name "big" becomes "big.shx" and then the
  // key "big.shx00000000". Styles with different main fonts therefore share one big font.
  const QvString key = QvFontTable::makeKey({0, name, QvString()});
  QvString path;
  QvSmartPtr<QvFont> font = table().find(key, path);
  if (!font) {
    path = services.bigFontFilePath(style, database);
    if (path.isEmpty()) return;
    font = table().createFont(path);
    if (isBigFont(font.get())) table().add(key, font.get(), path);
  }
  // An ordinary font named as the big font takes the main font's place, and the style keeps no big
  // font.
  if (!isBigFont(font.get())) {
    if (font) style.setLoadedFont(font);
    return;
  }
  style.setLoadedBigFont(font);
  style.setResolvedBigFontPath(path);
  QvSmartPtr<QvShxBigFont> big = QvSmartPtr<QvShxBigFont>::cast(font.get());
  if (!big) return;
  big->setName(name);
  if (QvFont* shapeFont = fontOf(style); shapeFont != nullptr && shapeFont->isShapeFont())
    big->setCompanion(shapeFont);
}

}  // namespace

QV_RX_DEFINE_MEMBERS(QvStyleFontServices, QvDbFontServices, nullptr)

void QvStyleFontServices::setHostLookup(QvFontHostLookup lookup) { hostLookup = lookup; }

QvSmartPtr<QvFont> QvStyleFontServices::defaultFont() { return table().defaultFont(); }

void QvStyleFontServices::loadStyleFonts(QvGiTextStyle& style, QvDbDatabase* database) {
  const Search search(database);
  // Built from the style as it stands before loading, so the lookup and the later add use the same
  // key.
  const QvString key = QvFontTable::makeKey(descriptorOf(style));
  QvString cachedPath;
  bool found = false;
  if (const QvSmartPtr<QvFont> cached = table().find(key, cachedPath)) {
    style.setLoadedFont(cached);
    style.setResolvedFontPath(cachedPath);
    if (style.isShapeFile()) style.setShapeFileFound(true);
    found = true;
  } else if (style.isShapeFile()) {
    QvString path;
    if (!style.isShapeFileFound()) {
      path = fontFilePath(style, database);
      // A shape file that cannot be located gets the table's shared fallback and is marked as not
      // found, with an empty resolved path.
      const QvSmartPtr<QvFont> font =
          path.isEmpty() ? table().shapeFallbackFont() : table().createFont(path);
      style.setLoadedFont(font);
      style.setShapeFileFound(!path.isEmpty());
      style.setResolvedFontPath(path);
      style.setFontLoaded(true);
    }
    table().add(key, fontOf(style), path);
    return;
  } else {
    TextFontSearch text(style, search);
    bool bigFontAsMain = false;
    found = text.run(bigFontAsMain);
    // Returning here matters: loadBigFont starts by clearing the big font that the search has just
    // stored.
    if (bigFontAsMain) {
      table().add(key, fontOf(style), style.resolvedFontPath());
      return;
    }
    if (!found) {
      // The compared name is the normalised one, so "gdt.shp" has become "gdt.shx" and matches.
      // found stays false, so loadBigFont adds no big font to a fallback.
      const QvSmartPtr<QvFont> fallback =
          isGdtName(text.fileName()) ? table().gdtFont() : table().defaultFont();
      style.setLoadedFont(fallback);
    }
    table().add(key, fontOf(style), style.resolvedFontPath());
  }
  loadBigFont(style, *this, database, found);
}

QvString QvStyleFontServices::fontFilePath(const QvGiTextStyle& style, QvDbDatabase* database) {
  const Search search(database);
  const QvString fileName = trimmedLeft(style.fileName());
  const QvString& typeface = style.typeface();
  if (style.isShapeFile() && !style.isShapeFileFound()) {
    // For shape files the order is the mapped name, the name itself, then the substitute, each
    // tried only while the path is empty.
    QvString path = search.locate(search.map(fileName, kShapeFile), kQvFindShapeFont);
    if (path.isEmpty()) path = search.locate(fileName, kQvFindShapeFont);
    if (path.isEmpty()) path = search.locate(search.substitute(fileName, kShapeFile), kQvFindShapeFont);
    return path;
  }
  const QvString mapped = !fileName.isEmpty()   ? search.map(fileName, kFileName)
                          : !typeface.isEmpty() ? search.map(typeface, kTypeface)
                                                : QvString();
  // Only the file's presence counts here. A file that exists but holds no font is still returned,
  // whereas loadStyleFonts would move on to its next step.
  QvString path = search.locate(mapped, kQvFindAnyFont);
  if (path.isEmpty()) path = search.locate(fileName, kQvFindAnyFont);
  if (path.isEmpty() && !typeface.isEmpty())
    path = search.locate(search.trueTypeFile(descriptorOf(style)), kQvFindTrueTypeFont);
  if (path.isEmpty()) {
    const int kind = !typeface.isEmpty() ? kTypeface : !fileName.isEmpty() ? kFileName : 0;
    path = search.locate(search.substitute(fileName, kind), kQvFindAnyFont);
  }
  return path;
}

QvString QvStyleFontServices::bigFontFilePath(const QvGiTextStyle& style, QvDbDatabase* database) {
  const Search search(database);
  const QvString name = trimmedLeft(style.bigFontFileName());
  if (name.isEmpty()) return QvString();
  QvString path = search.locate(search.map(name, kBigFontFile), kQvFindAnyFont);
  // The name itself is searched with the shape-font hint, while mapped and substitute names may
  // lead to a font of another kind; loadBigFont checks what was opened.
  if (path.isEmpty()) path = search.locate(name, kQvFindShapeFont);
  if (path.isEmpty()) path = search.locate(search.substitute(name, kBigFontFile), kQvFindAnyFont);
  return path;
}
