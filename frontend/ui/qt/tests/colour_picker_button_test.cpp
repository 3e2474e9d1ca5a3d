// The colour picker button on real widgets: its face, its popup, the mouse and the keys.
#include "frontend/ui/qt/colour_picker_button.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "frontend/ui/qt/tests/qt_test_support.h"

namespace cp = colour_picker;

namespace {

// Each test gets a shown dialog with one button, and codes_ collects the button's notification
// codes in the order they arrive. The dialog owns the button and deletes it.
class ColourButtonTest : public ::testing::Test {
 protected:
  ColourButtonTest() {
    button_ = new CColorPickerButton(&dialog_);
    button_->setGeometry(20, 20, 72, 24);
    dialog_.resize(300, 200);
    dialog_.show();
    QObject::connect(button_, &CColorPickerButton::Notified,
                     [this](int code, quint32, bool) { codes_.push_back(code); });
  }
  ColourPopup& Open() {
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_NE(button_->Popup(), nullptr);
    return *button_->Popup();
  }
  // The pointer moves over the popup (no button held).
  static void MoveTo(ColourPopup& popup, const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, at, popup.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&popup, &move);
  }
  QPoint CellCentre(ColourPopup& popup, int index) {
    const cp::PickerRect cell = popup.Layout().Cell(index);
    return QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  }

  // Must stay declared before dialog_: members are built in declaration order, and a QWidget
  // cannot be made before the QApplication exists.
  QApplication& app_ = uitest::Application();
  QWidget dialog_;
  CColorPickerButton* button_ = nullptr;
  std::vector<int> codes_;
};

TEST_F(ColourButtonTest, TheFaceShowsTheColourAndAutomaticShowsTheDefault) {
  for (const uint32_t colour : {0x00FFFFFFu, 0x0098FB98u, 0x00102030u, cp::kAutomatic}) {
    button_->SetColour(colour);
    const QImage face = button_->grab().toImage();
    const QRect swatch = button_->SwatchRect().adjusted(1, 1, -1, -1);  // inside the black frame
    // kAutomatic stands for no colour of its own, so the swatch is expected to show the model's
    // default colour instead.
    const uint32_t shown = colour == cp::kAutomatic ? button_->Model().defaultColour : colour;
    for (const QPoint& at : {swatch.topLeft(), swatch.center(), swatch.bottomRight()})
      EXPECT_EQ(FromQColor(face.pixelColor(at)), shown) << std::hex << colour;
  }
  EXPECT_EQ(FromQColor(ToQColor(0x00123456)), 0x00123456u);
  // Red sits in the lowest byte, the reverse of Qt's own RGB order: 0x000000FF is pure red.
  EXPECT_EQ(ToQColor(0x000000FF), QColor(255, 0, 0));
}

TEST_F(ColourButtonTest, PopupMarksTheColourAndAClickChoosesACell) {
  button_->SetColour(0x0098FB98);
  ColourPopup& popup = Open();
  EXPECT_EQ(button_->Model().Chosen(), 27);
  EXPECT_FALSE(popup.Layout().defaultEntry.Empty());
  EXPECT_EQ(popup.Layout().Cell(1).right - popup.Layout().Cell(1).left, 18);
  // Open() has already finished its press and release, so a move and a lone release over cell 2
  // are enough to choose it.
  MoveTo(popup, CellCentre(popup, 2));
  QTest::mouseRelease(&popup, Qt::LeftButton, {}, CellCentre(popup, 2));
  EXPECT_EQ(button_->Popup(), nullptr);
  EXPECT_EQ(button_->Colour(), 0x000000FFu);
  // The colour change is reported while the popup is still open, and the end of the selection only
  // after it has closed.
  EXPECT_EQ(codes_, (std::vector<int>{cp::kDropDown, cp::kSelectionChanged, cp::kCloseUp,
                                      cp::kSelectionEnded}));
  // A colour outside the palette marks "More Colors...".
  button_->SetColour(0x00123456);
  Open();
  EXPECT_EQ(button_->Model().Chosen(), cp::kCustomEntry);
  QTest::keyClick(button_->Popup(), Qt::Key_Escape);
  EXPECT_EQ(button_->Colour(), 0x00123456u);
}

// With tracking on, hovering sets the colour at once, so cancelling has to put it back: two
// changes, white to red and red to white. With tracking off the colour is not touched and no
// change is reported.
TEST_F(ColourButtonTest, ReleaseOutsideCancelsAndTrackingRestores) {
  for (const bool track : {false, true}) {
    button_->Model().trackSelection = track;
    button_->SetColour(0x00FFFFFF);
    codes_.clear();
    ColourPopup& popup = Open();
    MoveTo(popup, CellCentre(popup, 2));
    EXPECT_EQ(button_->Colour(), track ? 0x000000FFu : 0x00FFFFFFu);
    QTest::mouseRelease(&popup, Qt::LeftButton, {}, QPoint(popup.width() + 30, 5));
    EXPECT_EQ(button_->Colour(), 0x00FFFFFFu);
    EXPECT_EQ(codes_.back(), cp::kSelectionCancelled);
    EXPECT_EQ(std::count(codes_.begin(), codes_.end(), cp::kSelectionChanged), track ? 2 : 0);
  }
}

TEST_F(ColourButtonTest, KeysMoveThroughTheEntriesWithoutAutomaticWhenItHasNoText) {
  button_->SetColour(0x0000FFFF);  // yellow, colour 3
  Open();
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right})
    QTest::keyClick(button_->Popup(), key);  // Automatic, 0, 1, 2
  // The chosen cell 3 is not where the keys start: the first Right lands on Automatic, so it takes
  // this fifth press to reach 3. Up from there, in the top row, goes back to Automatic.
  QTest::keyClick(button_->Popup(), Qt::Key_Right);
  EXPECT_EQ(button_->Model().Hovered(), 3);
  QTest::keyClick(button_->Popup(), Qt::Key_Up);
  EXPECT_EQ(button_->Model().Hovered(), cp::kDefaultEntry);
  QTest::keyClick(button_->Popup(), Qt::Key_Return);
  EXPECT_EQ(button_->Colour(), cp::kAutomatic);

  button_->Model().defaultText.clear();  // as the paper page sets it
  ColourPopup& popup = Open();
  // Without its text the Automatic entry takes no room: the grid starts at y = 2, the first Right
  // lands on cell 0, and Up from the top row wraps round to the custom entry.
  EXPECT_TRUE(popup.Layout().defaultEntry.Empty());
  EXPECT_EQ(popup.Layout().grid.top, 2);
  QTest::keyClick(&popup, Qt::Key_Right);
  EXPECT_EQ(button_->Model().Hovered(), 0);
  QTest::keyClick(&popup, Qt::Key_Up);
  EXPECT_EQ(button_->Model().Hovered(), cp::kCustomEntry);
  QTest::keyClick(&popup, Qt::Key_Escape);
}

TEST_F(ColourButtonTest, NamedCellsHaveTooltipsAndThePopupOpensAboveAtTheScreensBottom) {
  ColourPopup& popup = Open();
  // Sent straight to the popup, so the test does not have to wait for the tooltip delay.
  QHelpEvent help(QEvent::ToolTip, CellCentre(popup, 5), popup.mapToGlobal(CellCentre(popup, 5)));
  QApplication::sendEvent(&popup, &help);
  EXPECT_EQ(QToolTip::text(), "Skyblue");
  QTest::keyClick(&popup, Qt::Key_Escape);

  ColourPopup placed(*button_, button_->Model());
  const QRect screen(0, 0, 800, 600);
  placed.PlaceAt(QRect(100, 100, 72, 24), screen);
  EXPECT_EQ(placed.pos(), QPoint(100, 124));
  // Opening to the right and below would leave the 800 x 600 screen, so the popup is moved left
  // until it ends at x = 799 and put above the button, its last row at 589, just over the button's
  // top at 590.
  placed.PlaceAt(QRect(780, 590, 72, 24), screen);  // bottom right corner
  EXPECT_EQ(placed.geometry().right(), 799);
  EXPECT_EQ(placed.geometry().bottom(), 589);
}

// The dialog may close while the popup is open: the popup goes with the button, silently.
TEST_F(ColourButtonTest, DestroyingTheButtonWithItsPopupOpenReportsNothing) {
  Open();
  // Forgets the codes from opening, so that whatever is recorded next comes from the deletion.
  codes_.clear();
  delete button_;
  EXPECT_TRUE(codes_.empty());
  EXPECT_TRUE(dialog_.findChildren<ColourPopup*>().isEmpty());
}

}  // namespace
