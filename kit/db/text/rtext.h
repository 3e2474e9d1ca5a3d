// The reactive text: a text whose shown characters are made when it is drawn, from a file it
// names or from an expression, and laid out as MText (plain, or with format codes when flag 2
// says so).
#pragma once

#include <cstdint>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

// Flags: the contents are an expression; the shown text keeps its MText format codes.
inline constexpr std::int16_t kQvRTextExpression = 1;
inline constexpr std::int16_t kQvRTextFormatted = 2;
// The largest file an RText shows; a larger one shows the error text.
inline constexpr std::int64_t kQvRTextMaxFileBytes = 1 << 20;
// What an RText shows when its file cannot be read.
extern const char16_t kQvRTextFileError[];

class QvDbRTextImpl : public QvDbEntityImpl {
 public:
  QvDbObjectId textStyleId;
  QvGeVector3d normal{0.0, 0.0, 1.0};
  QvGePoint3d position;
  double rotation = 0.0;
  double height = 0.2;
  std::int16_t flags = 0;
  QvString contents;

  // The text to show: the expression evaluated against the drawing, or the file's text, or
  // the error text.
  QvString resolvedText() const;
  // The style: the database's first when none is set.
  QvDbObjectId resolvedTextStyleId();
};

class QvDbRText : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbRText)

  explicit QvDbRText(QvDbRTextImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbRTextImpl* rtextImpl() const { return static_cast<QvDbRTextImpl*>(impl()); }

  // Getters require read access (61), setters write access (62).
  QvGePoint3d position() const;
  void assignPosition(const QvGePoint3d& position);
  QvGeVector3d normal() const;
  void assignNormal(const QvGeVector3d& normal);
  double rotation() const;
  void assignRotation(double rotation);
  double height() const;
  void assignHeight(double height);
  std::int16_t flags() const;
  void assignFlags(std::int16_t flags);
  QvString contents() const;
  void assignContents(const QvString& contents);
  QvDbObjectId textStyleId() const;
  void assignTextStyleId(QvDbObjectId style);
  // The text the drawing shows.
  QvString shownText() const;

  bool drawWorld(QvGiWorldDraw* draw) const override;
  // Position and normal move with the transform, the height scales; the rotation stays.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;

  QV_ROW_FILING_OVERRIDES;

 private:
  bool drawAsMText(QvGiWorldDraw* draw) const;
};
using QvDbRTextPtr = QvSmartPtr<QvDbRText>;
