// The colour of entities, layers, header variables and styles: a colour word (method in bits
// 24-31, an index or a true colour below) and two names, the colour name and the name of the
// colour book it comes from. QvCmColorBase is the interface; QvCmColor its one implementation.
#pragma once

#include <cstdint>

#include "kit/rx/color_word.h"
#include "kit/rx/wide_string.h"

class QvDbDwgFiler;
class QvDbDxfFiler;
class QvDbFiler;
class QvDbObject;

class QvCmColorBase {
 public:
  virtual constexpr ~QvCmColorBase() = default;

  // Bits 24-31 of the word.
  virtual std::uint8_t colorMethod() const = 0;
  // 192, 193, 194 and 200 clear the value, 195 and 196 keep bits 0-15, 197 stores 0xC3000007;
  // code 5 for any other method (the word unchanged).
  virtual void setColorMethod(int method) = 0;
  virtual bool isByColor() const = 0;
  virtual bool isByLayer() const = 0;
  virtual bool isByBlock() const = 0;
  virtual bool isByIndex() const = 0;
  virtual bool isForeground() const = 0;
  virtual std::uint32_t entityColor() const = 0;
  // Copies word by its own method (an index is set again from the index, a true colour keeps
  // its bytes); code 5 for an unknown method or an index outside 0-257, the word unchanged.
  virtual void setEntityColor(std::uint32_t word) = 0;
  virtual void setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) = 0;
  // One byte of a true colour; code 4 when the colour is no true colour.
  virtual void setRed(std::uint8_t red) = 0;
  virtual void setGreen(std::uint8_t green) = 0;
  virtual void setBlue(std::uint8_t blue) = 0;
  // The byte of a true colour, the palette entry of an index (black for an index outside
  // 1-255), 0 for the other methods.
  virtual std::uint8_t red() const = 0;
  virtual std::uint8_t green() const = 0;
  virtual std::uint8_t blue() const = 0;
  // 256 by layer, 0 by block, 257 none, 7 for methods 196 and 197, the nearest palette index of
  // a true colour.
  virtual std::uint16_t colorIndex() const = 0;
  // 0 by block, 256 by layer, 257 none, 1-255 an index; code 5 otherwise.
  virtual void setColorIndex(int index) = 0;
  // Sets both names; a book name needs a colour name: an empty colour name clears the book
  // name and answers false when a book name was given.
  virtual bool setNames(const QvString& colorName, const QvString& bookName) = 0;
  virtual QvString colorName() const = 0;
  virtual QvString bookName() const = 0;
  // The colour name, or the colour spelled out ("BYLAYER", "255,128,0", "red", "12", "None").
  virtual QvString displayText() const = 0;
};

class QvCmColor final : public QvCmColorBase {
 public:
  // By layer, unnamed.
  QvCmColor() = default;
  // Unnamed, with the method set (code 5 for an invalid one). From a cleared word every method
  // but foreground keeps its bits alone.
  explicit QvCmColor(int method) : word_(std::uint32_t(method) << 24) {
    if (!QvCmColorWord::methodAloneOnClearedWord(method)) setColorMethod(method);
  }
  QvCmColor(const QvCmColor& other) = default;
  // The other's word through the copy rule, then its names.
  QvCmColor& operator=(const QvCmColor& other);
  QvCmColor& operator=(const QvCmColorBase& other);
  // Same word and both names equal (case counts).
  bool operator==(const QvCmColor& other) const;

  std::uint8_t colorMethod() const override { return QvCmColorWord::methodOf(word_); }
  void setColorMethod(int method) override;
  bool isByColor() const override;
  bool isByLayer() const override;
  bool isByBlock() const override;
  bool isByIndex() const override;
  bool isForeground() const override;
  std::uint32_t entityColor() const override { return word_; }
  void setEntityColor(std::uint32_t word) override;
  void setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override;
  void setRed(std::uint8_t red) override;
  void setGreen(std::uint8_t green) override;
  void setBlue(std::uint8_t blue) override;
  std::uint8_t red() const override { return rgb().red; }
  std::uint8_t green() const override { return rgb().green; }
  std::uint8_t blue() const override { return rgb().blue; }
  std::uint16_t colorIndex() const override;
  void setColorIndex(int index) override;
  bool setNames(const QvString& colorName, const QvString& bookName) override;
  QvString colorName() const override { return colorName_; }
  QvString bookName() const override { return bookName_; }
  QvString displayText() const override;

  // The word normalised by the copy rule, as entities store a colour they are given.
  std::uint32_t trueColorValue() const;
  // "BOOK$NAME" ("UNNAMED" for no book), or empty for an unnamed colour.
  QvString namesAsText() const;
  // Splits at the first "$" ("UNNAMED" is no book) and sets the names; false without a "$"
  // (nothing changed) or when setNames refuses.
  bool setNamesFromText(const QvString& text);

  // DXF groups 62, 420 and 430, each raised by offset. Reading takes each group only when it
  // comes next; 420 and 430 are written for versions after 23, for a true colour only.
  void readDxf(QvDbDxfFiler* filer, int offset = 0);
  void writeDxf(QvDbDxfFiler* filer, int offset = 0) const;
  // DWG: a 16-bit index up to version 23, the 2004 form after it.
  void readDwg(QvDbDwgFiler* filer);
  void writeDwg(QvDbDwgFiler* filer) const;
  // The 2004 form: index 0, the whole word, flags for the names, the names.
  void readDwgR18(QvDbDwgFiler* filer);
  void writeDwgR18(QvDbDwgFiler* filer) const;

 private:
  QvRgb rgb() const;
  void setByte(int shift, std::uint8_t value);

  std::uint32_t word_ = std::uint32_t(kQvColorByLayer) << 24;
  QvString colorName_;
  QvString bookName_;
};

// A colour index just read from a file: 0-257 pass; any other is reported (to the audit record
// of the filer's controller, else as a warning to the host) and becomes 256, by layer. object
// is the object being read, or null (a DXF loader then names the record it reads).
void qvColorFromDxfIndexGroup(std::int16_t& index, QvDbFiler* filer, QvDbObject* object);
