// The flat look on real widgets, checked pixel by pixel on their grabbed pictures.
#include "frontend/ui/qt/flat_skin.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <functional>
#include <memory>

#include "frontend/settings/converter_settings.h"
#include "frontend/ui/qt/colour_picker_button.h"
#include "frontend/ui/qt/options_page_widget.h"
#include "frontend/ui/qt/options_sheet.h"
#include "frontend/ui/qt/tests/qt_test_support.h"
#include "frontend/ui/tests/recording_services.h"

namespace {

// Colours of the widget's palette, written in place of a fixed colour.
constexpr uint32_t kFace = 0x1000000, kDisabledFrame = 0x2000000, kBackground = 0x3000000,
                   kFaceMinus151515 = 0x4000000, kFaceMinus111111 = 0x5000000;

// An expected pixel: negative x and y count from the right and bottom edge (-1 the last).
struct Spot {
  int x, y;
  uint32_t colour;
  int tolerance = 0;  // per channel
};

uint32_t Face(const QWidget& widget) {
  // The Active group is read even for a disabled control, whose expected frame is given relative
  // to the active face colour.
  return widget.palette().color(QPalette::Active, QPalette::Button).rgb() & 0xFFFFFF;
}

// Turns a placeholder into the widget's own colour. The placeholders lie above 0xFFFFFF, so they
// cannot collide with a real colour, which passes through unchanged. The subtractions darken all
// three channels at once, for example 0xF0F0F0 - 0x202020 = 0xD0D0D0; this holds while no channel
// of the face is smaller than the amount taken, as a borrow would spill into the next channel.
uint32_t Resolve(uint32_t colour, const QWidget& widget) {
  const uint32_t face = Face(widget);
  switch (colour) {
    case kFace: return face;
    case kDisabledFrame: return face - 0x202020;
    case kFaceMinus151515: return face - 0x151515;
    case kFaceMinus111111: return face - 0x111111;
    case kBackground: return widget.palette().color(QPalette::Active, QPalette::Base).rgb() & 0xFFFFFF;
    default: return colour;
  }
}

uint32_t PixelAt(const QImage& picture, int x, int y) {
  // In a picture 90 pixels wide x = -3 reads column 87. The mask drops the alpha byte so that the
  // result compares with plain RGB values.
  return picture.pixel(x < 0 ? picture.width() + x : x, y < 0 ? picture.height() + y : y) & 0xFFFFFF;
}

// Compares channel by channel, since a difference of the whole numbers would weigh red far more
// than blue. With tolerance 3, 0xFFF0CF matches 0xFFEDCF but not 0xFFECCF.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (const int shift : {16, 8, 0})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

void ExpectSpots(QWidget& widget, const std::vector<Spot>& spots, const std::string& name) {
  // One picture serves all spots, so they describe the same moment of the control.
  const QImage picture = widget.grab().toImage();
  for (const Spot& spot : spots) {
    const uint32_t want = Resolve(spot.colour, widget), got = PixelAt(picture, spot.x, spot.y);
    EXPECT_TRUE(Near(got, want, spot.tolerance))
        << name << " at (" << spot.x << ", " << spot.y << "): " << std::hex << got << " instead of " << want;
  }
}

// The darkest pixel inside area: where the text is fully covered it shows its colour.
uint32_t Darkest(const QImage& picture, const QRect& area) {
  uint32_t darkest = 0xFFFFFF;
  // Darkness is the plain sum of the channels. The search starts from white, so an area without
  // pixels gives white.
  const auto sum = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (sum(picture.pixel(x, y) & 0xFFFFFF) < sum(darkest)) darkest = picture.pixel(x, y) & 0xFFFFFF;
  return darkest;
}

// The tick's 21 pixels in a check box 21 pixels tall (its 7 x 7 square starts at y = 7).
std::vector<Spot> Tick(uint32_t colour) {
  // The top row of each of the seven strokes, counted from y = 7; each stroke is three pixels
  // tall. Stroke 2 has 4, so it covers (5, 11), (5, 12) and (5, 13), the lowest point of the tick.
  const int rows[] = {2, 3, 4, 3, 2, 1, 0};
  std::vector<Spot> spots;
  for (int stroke = 0; stroke < 7; ++stroke)
    for (int row = 0; row < 3; ++row) spots.push_back({3 + stroke, 7 + rows[stroke] + row, colour});
  return spots;
}

std::vector<Spot> Join(std::vector<Spot> a, const std::vector<Spot>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The mouse moves over widget, with buttons held.
void MoveOver(QWidget& widget, Qt::MouseButtons buttons) {
  // The event goes directly to widget, wherever the real pointer is, and buttons is only what the
  // event claims. No enter event is sent along with it.
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   buttons, Qt::NoModifier);
  QApplication::sendEvent(&widget, &move);
}

class FlatSkinTest : public ::testing::Test {
 protected:
  // As the program does: the look first, then the windows.
  FlatSkinTest() {
    EnableFlatSkin(nullptr, true);
    dialog_ = std::make_unique<QWidget>();
    dialog_->resize(400, 300);
    dialog_->show();
  }
  // The look is a setting of the whole process, so it is switched off again for the tests that
  // follow. This runs before the members are destroyed, while the dialog still exists.
  ~FlatSkinTest() override { EnableFlatSkin(nullptr, false); }

  // Builds a control as a child of the dialog, which owns it; T's constructor must take the parent
  // as its last argument. Every control is put at (10, 10), so one made later lies over the
  // earlier ones, which does not matter to grab(), as that renders the control by itself.
  template <typename T, typename... Args>
  T* Make(QSize size, Args&&... args) {
    T* control = new T(std::forward<Args>(args)..., dialog_.get());
    control->setGeometry(QRect(QPoint(10, 10), size));
    control->show();
    return control;
  }
  // The picture of control with the flat look on, and then off for it alone.
  std::pair<QImage, QImage> FlatAndPlain(QWidget& control) {
    const QImage flat = control.grab().toImage();
    // The flat picture has to be taken before this line. The control stays switched off
    // afterwards.
    EnableFlatSkin(&control, false);
    return {flat, control.grab().toImage()};
  }

  QApplication& app_ = uitest::Application();
  std::unique_ptr<QWidget> dialog_;
};

// A control in one state and the pixels expected of it. The control is made by a function rather
// than stored, so that it exists only while its own case runs.
struct PixelCase {
  std::string name;
  std::function<QWidget*()> make;
  std::vector<Spot> spots;
  // The default is no 24-bit colour, which leaves black, 0x000000, free as a value to check.
  uint32_t text = 0xFFFFFFFF;  // the push button text's colour, when checked
};

TEST_F(FlatSkinTest, ControlsArePaintedWithTheirRecipesInEachState) {
  const QSize pushSize(90, 26), boxSize(120, 21), comboSize(120, 24), editSize(120, 22);
  const auto push = [&](std::function<void(QPushButton&)> setUp) {
    // setUp is copied into the returned function, which is called long after push has returned; a
    // reference to the parameter would dangle by then.
    return [this, pushSize, setUp] {
      auto* button = Make<QPushButton>(pushSize, "Hill");
      setUp(*button);
      return button;
    };
  };
  // The first argument only carries the type of button to make: callers pass a typed null pointer,
  // which is never dereferenced.
  const auto box = [&](auto* type, std::function<void(QAbstractButton&)> setUp) {
    return [this, boxSize, setUp] {
      auto* button = Make<std::remove_pointer_t<decltype(type)>>(boxSize, "Hill");
      setUp(*button);
      return button;
    };
  };
  const auto combo = [&](std::function<void(QComboBox&)> setUp) {
    return [this, comboSize, setUp] {
      auto* list = Make<QComboBox>(comboSize);
      list->addItems({"One", "Two"});
      setUp(*list);
      return list;
    };
  };
  const auto edit = [&](std::function<void(QLineEdit&)> setUp) {
    return [this, editSize, setUp] {
      auto* line = Make<QLineEdit>(editSize);
      setUp(*line);
      return line;
    };
  };
  // The combo box's button: the right part of the inner area, as wide as a scroll bar; the
  // arrow's centre in the middle of its inner gradient.
  const int bw = dialog_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int cw = comboSize.width(), ch = comboSize.height();
  // With a scroll bar extent of 17 and the list 120 x 24, the inner gradient runs from bl = 102 to
  // br = 117 and the arrow is centred on x = (240 - 17 - 3) / 2 = 110, y = 12.
  const int bl = cw - 1 - bw, br = cw - 3, x = (2 * cw - bw - 3) / 2, y = ch / 2;
  const auto comboLook = [&](uint32_t arrow, std::array<uint32_t, 4> corners) {
    std::vector<Spot> spots = {{bl, 2, corners[0]}, {br, 2, corners[1]}, {bl, ch - 3, corners[2]},
                               {br, ch - 3, corners[3]}};
    // Ten points of the arrow, a V with its tip at (x, y + 2) and its arms ending above y; each
    // must have exactly the arrow's colour.
    for (const QPoint& at : {QPoint(x - 4, y - 2), QPoint(x - 1, y + 1), QPoint(x, y + 2), QPoint(x + 4, y - 2),
                             QPoint(x - 3, y - 2), QPoint(x, y + 1), QPoint(x + 3, y - 2), QPoint(x - 3, y - 3),
                             QPoint(x, y), QPoint(x + 3, y - 3)})
      spots.push_back({at.x(), at.y(), arrow});
    return spots;
  };
  // Generic, so that one do-nothing set-up fits push buttons, combo boxes and edits alike.
  const auto nothing = [](auto&) {};
  // The frame lies one pixel inside the button and its corners are cut: (1, 1) still shows the
  // face, while (2, 2) and (1, 2) belong to the frame. The negative spots check the opposite
  // corner in the same way.
  const std::vector<Spot> enabledCorners = {{1, 1, kFace}, {2, 2, 0x7B9EBD}, {1, 2, 0x7B96AD},
                                            {-2, -2, kFace}, {-3, -3, 0x7B9EBD}, {-2, -3, 0x7B96AD}};
  const std::vector<PixelCase> cases = {
      {"normal push button", push(nothing),
       Join({{0, 13, kFace}, {1, 13, 0x7B9EBD}, {45, 2, 0xFFFFFF, 3}, {45, -3, 0xE2DFD6, 3},
             {45, 3, 0xFCFCFB, 3}, {45, -4, 0xECEBE6, 3}},
            enabledCorners),
       0x000000},
      {"hot push button", push([](QPushButton& b) { MoveOver(b, Qt::NoButton); }),
       {{45, 2, 0xFFF0CF, 3}, {45, -3, 0xE59700, 3}, {45, 3, 0xFCFCFB, 3}}},
      {"pressed push button", push([](QPushButton& b) { b.setDown(true); }),
       {{45, 2, 0xD1CCC1, 3}, {45, -3, 0xF2F1EE, 3}, {3, 3, 0xE7E3DE}}, 0x000000},
      {"focused push button", push([this](QPushButton& b) {
         // A widget has the focus only while its window is the active one, so the dialog is
         // activated first.
         QApplication::setActiveWindow(dialog_.get());
         b.setFocus();
       }),
       {{46, -3, 0x6982EE, 3}, {3, 2, 0xCEE7FF, 3}, {4, 2, 0x000000}, {2, 4, 0x000000}, {-3, -5, 0x000000}}},
      {"default push button", push([](QPushButton& b) { b.setDefault(true); }),
       {{45, 2, 0xCEE7FF, 3}, {45, -3, 0x6982EE, 3}}},
      {"disabled push button", push([](QPushButton& b) { b.setEnabled(false); }),
       {{0, 13, kFace}, {1, 13, kDisabledFrame}, {2, 13, 0xF5F4EA}, {5, 5, 0xF5F4EA}, {1, 1, kFace},
        {2, 2, kFaceMinus151515}, {1, 2, kFaceMinus111111}, {-3, -2, kFaceMinus111111}},
       0xA5A294},
      {"checked push-like button", push([](QPushButton& b) {
         // Has to come first: setChecked() does nothing on a button that is not checkable.
         b.setCheckable(true);
         b.setChecked(true);
       }),
       {{3, 2, 0xD6CBBD, 3}, {45, -3, 0xF7F3EF, 3}, {3, 3, 0xE7E3DE}}},
      {"checked check box", box((QCheckBox*)nullptr, [](QAbstractButton& b) { b.setChecked(true); }),
       Join({{0, 4, 0x7B9EBD}, {12, 16, 0x7B9EBD}, {6, 7, 0xF7F3EF, 40}}, Tick(0x21A221))},
      {"disabled checked check box", box((QCheckBox*)nullptr, [](QAbstractButton& b) {
         b.setChecked(true);
         b.setEnabled(false);
       }),
       Join({{0, 10, kDisabledFrame}, {1, 5, 0xFFFFFF}}, Tick(0xCECBBD))},
      {"indeterminate check box", box((QCheckBox*)nullptr, [](QAbstractButton& b) {
         // The third state belongs to QCheckBox, not to QAbstractButton; the cast holds because
         // this case makes a QCheckBox.
         static_cast<QCheckBox&>(b).setCheckState(Qt::PartiallyChecked);
       }),
       {{3, 7, 0x73C373}, {9, 13, 0x73C373}, {0, 4, 0x7B9EBD}}},
      {"checked radio button", box((QRadioButton*)nullptr, [](QAbstractButton& b) { b.setChecked(true); }),
       Join({{0, 4, 0x7B9EBD}}, Tick(0x21A221))},
      {"combo box", combo(nothing),
       Join({{0, 12, 0x7B9EBD}, {1, 12, kBackground}},
            comboLook(0x4A6184, {0xE7EFFF, 0xDEE7FF, 0xDEE3FF, 0xDEE3F7}))},
      {"hot combo box", combo([](QComboBox& c) { MoveOver(c, Qt::NoButton); }),
       comboLook(0x4A6184, {0xCEDBEF, 0xC6CFEF, 0xC6CFE7, 0xBDCBE7})},
      {"open combo box", combo([](QComboBox& c) { c.showPopup(); }),
       comboLook(0x4A6184, {0xBDC3DE, 0xADB6DE, 0xDEE3FF, 0xDEE3F7})},
      {"disabled combo box", combo([](QComboBox& c) { c.setEnabled(false); }),
       Join({{0, 12, kDisabledFrame}, {1, 12, kFace}},
            comboLook(0xCECBC6, {0xF7F7F7, 0xF7F3EF, 0xF7F3EF, 0xF7F3EF}))},
      {"edit", edit(nothing), {{0, 11, 0x7B9EBD}, {-1, 11, 0x7B9EBD}, {1, 11, kBackground}}},
      {"read-only edit", edit([](QLineEdit& e) { e.setReadOnly(true); }), {{0, 11, 0x7B9EBD}, {1, 11, kFace}}},
      {"disabled edit", edit([](QLineEdit& e) { e.setEnabled(false); }),
       {{0, 11, kDisabledFrame}, {1, 11, kFace}}},
  };
  for (const PixelCase& c : cases) {
    QWidget* control = c.make();
    ExpectSpots(*control, c.spots, c.name);
    if (c.text != 0xFFFFFFFF) {
      // Four pixels are cut off on each side so that the frame and the edge gradients cannot pass
      // for the darkest pixel; what is left is text on its background.
      const QRect text = control->rect().adjusted(4, 4, -4, -4);
      const uint32_t darkest = Darkest(control->grab().toImage(), text);
      EXPECT_TRUE(Near(darkest, c.text, 3)) << c.name << ": " << std::hex << darkest;
    }
    // Takes the control out of the dialog before the next case puts its own in the same place,
    // along with any focus or open list it had.
    delete control;
  }
}

TEST_F(FlatSkinTest, ControlsLeftAloneAndTinyControlsKeepThePlainLook) {
  auto* simple = Make<QComboBox>(QSize(120, 24));
  // Opts this one combo box out; its size alone would let it be painted flat, as the 120 x 24
  // lists of the pixel test are.
  simple->setProperty(kSimpleComboProperty, true);
  auto* picker = Make<CColorPickerButton>(QSize(72, 24));
  // The first three are left alone for what they are, the last three for their size: a 7 x 7 push
  // button, a check box 12 pixels tall and a 20 x 12 combo box.
  QWidget* controls[] = {
      Make<QGroupBox>(QSize(150, 80), "Group"), picker, simple,
      Make<QPushButton>(QSize(7, 7), "x"), Make<QCheckBox>(QSize(60, 12), "Hill"),
      Make<QComboBox>(QSize(20, 12)),
  };
  for (QWidget* control : controls) {
    EXPECT_FALSE(FlatSkinPaints(control)) << control->metaObject()->className();
    const auto [flat, plain] = FlatAndPlain(*control);
    EXPECT_EQ(flat, plain) << control->metaObject()->className();
  }
  // The comparison sees the flat look where there is one.
  QPushButton* button = Make<QPushButton>(QSize(90, 26), "Hill");
  // If the look were never painted at all, the equal pictures above would still pass; this pair
  // has to differ.
  const auto [flat, plain] = FlatAndPlain(*button);
  EXPECT_NE(flat, plain);
}

// Within one window Qt's mouse grab keeps the events from other controls while the button is
// held; the press here is made in another window, so the moves reach the button with it held.
TEST_F(FlatSkinTest, MovingOntoAControlWithTheLeftButtonHeldLeavesItNotHot) {
  QPushButton* button = Make<QPushButton>(QSize(90, 26), "Hill");
  button->setFocusPolicy(Qt::NoFocus);  // focused it would show its own gradient
  // Takes a new picture on each call. The pixel lies in the top row of the inner gradient, halfway
  // along the button: 0xFFF0CF when hot, 0xFFFFFF when normal.
  const auto topRow = [&] { return PixelAt(button->grab().toImage(), 45, 2); };
  // Through the window system: entering lights it, leaving ends that.
  const QPoint outside(300, 250), inside = button->geometry().center();
  // Puts the pointer outside first, so that the next move really enters the button.
  QTest::mouseMove(dialog_.get(), outside);
  QTest::mouseMove(dialog_.get(), inside);
  EXPECT_TRUE(Near(topRow(), 0xFFF0CF, 3)) << std::hex << topRow();
  QTest::mouseMove(dialog_.get(), outside);
  EXPECT_TRUE(Near(topRow(), 0xFFFFFF, 3)) << std::hex << topRow();
  QWidget elsewhere;
  elsewhere.resize(50, 50);
  elsewhere.show();
  QTest::mousePress(&elsewhere, Qt::LeftButton, {}, QPoint(5, 5));
  MoveOver(*button, Qt::LeftButton);
  EXPECT_TRUE(Near(topRow(), 0xFFFFFF, 3)) << std::hex << topRow();
  // Ends the press made in the other window; the same move with no button held must then light the
  // button again.
  QTest::mouseRelease(&elsewhere, Qt::LeftButton, {}, QPoint(5, 5));
  MoveOver(*button, Qt::NoButton);
  EXPECT_TRUE(Near(topRow(), 0xFFF0CF, 3)) << std::hex << topRow();
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_TRUE(Near(topRow(), 0xFFFFFF, 3)) << std::hex << topRow();
}

TEST_F(FlatSkinTest, TheLookSwitchesForOneWidgetOrAll) {
  QPushButton* one = Make<QPushButton>(QSize(90, 26), "One");
  QPushButton* other = Make<QPushButton>(QSize(90, 26), "Other");
  // Of the three checked calls for all widgets, only the last, which turns the look on while it is
  // off, returns true.
  EXPECT_FALSE(EnableFlatSkin(nullptr, true));  // already on
  EnableFlatSkin(one, false);
  EXPECT_FALSE(FlatSkinPaints(one));
  EXPECT_TRUE(FlatSkinPaints(other));
  EXPECT_FALSE(EnableFlatSkin(nullptr, false));
  EXPECT_FALSE(FlatSkinPaints(other));
  // A widget's own switch also works against the general one: with the look off for all, this
  // button alone is painted flat.
  EnableFlatSkin(one, true);
  EXPECT_TRUE(FlatSkinPaints(one));
  EXPECT_FALSE(FlatSkinPaints(other));
  EXPECT_TRUE(EnableFlatSkin(nullptr, true));
  EXPECT_TRUE(FlatSkinPaints(other));
}

TEST_F(FlatSkinTest, ChineseSystemsKeepThePlainLook) {
  // The fixture has switched the look on. It goes off first, so that the checks show
  // StartFlatSkin(true) leaving it off and StartFlatSkin(false) turning it on.
  EnableFlatSkin(nullptr, false);
  StartFlatSkin(true);
  QPushButton* button = Make<QPushButton>(QSize(90, 26), "Hill");
  EXPECT_FALSE(FlatSkinPaints(button));
  const auto [shown, plain] = FlatAndPlain(*button);
  EXPECT_EQ(shown, plain);
  StartFlatSkin(false);
  EXPECT_TRUE(FlatSkinPaints(Make<QPushButton>(QSize(90, 26), "Hill")));
}

// The options dialog is made after the look was switched on: its pages' controls are flat
// from their first paint, no text is cut, and a drop-down list keeps inside its page with
// its arrow when it sizes itself to its items (as it does on X11 once the event loop runs;
// the offscreen platform leaves that out, so it is asked for here).
TEST_F(FlatSkinTest, OptionPagesOpenedLaterAreFlatAndShowTheirWholeTexts) {
  uitest::RecordingServices services;
  CConverterSettings settings;
  OptionsSheet sheet(settings, services, false);
  sheet.show();
  auto* catalogue = sheet.findChild<QListWidget*>("1037");
  // Counts the lists that reach the pixel checks, so that the test cannot pass by skipping them
  // all.
  int combos = 0;
  for (int page = 0; page < kOptionsPageCount; ++page) {
    catalogue->setCurrentRow(page);
    QTest::qWait(50);
    const QWidget& shown = sheet.PageWidget(page);
    for (QComboBox* list : shown.findChildren<QComboBox*>()) {
      // Comes before the geometry is read, because the checks below are about the size the list
      // gives itself.
      list->adjustSize();
      QStyleOptionComboBox option;
      option.initFrom(list);
      const QRect arrow = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxArrow, list);
      EXPECT_TRUE(shown.rect().contains(list->geometry())) << list->objectName().toStdString();
      // The arrow's rectangle is in the list's own coordinates and is moved by the list's position
      // to compare it with the page.
      EXPECT_TRUE(shown.rect().contains(arrow.translated(list->pos()))) << list->objectName().toStdString();
    }
    uitest::ExpectTextsFit(sheet.PageWidget(page));
    for (QComboBox* list : sheet.PageWidget(page).findChildren<QComboBox*>()) {
      // A disabled list has another arrow colour, and one without a current text has nothing to
      // measure.
      if (!list->isEnabled() || list->currentText().isEmpty()) continue;
      ++combos;
      EXPECT_TRUE(FlatSkinPaints(list));
      const QImage picture = list->grab().toImage();
      const int bw = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
      // The arrow's centre as in the pixel test, worked out from this list's own size, since the
      // lists on the pages differ in width.
      const int x = (2 * list->width() - bw - 3) / 2, y = list->height() / 2;
      EXPECT_EQ(PixelAt(picture, x, y), 0x4A6184u) << list->objectName().toStdString();
      QStyleOptionComboBox option;
      option.initFrom(list);
      const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxEditField, list);
      // Measured with the list's own font, so the text has to fit the edit field as it is really
      // drawn.
      EXPECT_LE(list->fontMetrics().horizontalAdvance(list->currentText()), field.width())
          << list->currentText().toStdString();
    }
  }
  EXPECT_GT(combos, 0);
  uitest::ExpectTextsFit(sheet);
}

}  // namespace
