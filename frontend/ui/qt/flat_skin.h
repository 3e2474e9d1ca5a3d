// The flat look of push buttons, check boxes, radio buttons, edit frames and drop-down combo
// boxes: a style over the application's own that paints those controls with the recipes of
// flat_skin_recipes.h, following their state (disabled, pressed, hot, focused, default,
// checked, indeterminate, read-only), and leaves every other control to the plain style.
#pragma once

class QWidget;

enum class FlatKind { None, PushButton, CheckBox, RadioButton, Edit, ComboBox };

// Marks a combo box as the simple kind (its list always shown), which keeps the plain look.
inline constexpr char kSimpleComboProperty[] = "mirevalSimpleCombo";

// How the flat look paints widget: None for the controls it leaves alone (group boxes, push
// button classes that paint themselves such as the colour picker button, simple combo boxes
// and every other kind).
FlatKind FlatKindOf(const QWidget* widget);

// With a widget: the flat look on or off for that widget alone. Without: on or off for every
// widget of the application, those created later included, each widget's own choice
// forgotten; switching on while already on does nothing. Returns true when a call without a
// widget switched the look on. Needs the QApplication.
bool EnableFlatSkin(QWidget* widget, bool on);

// Whether widget is painted flat now (its kind, its size and the switches above).
bool FlatSkinPaints(const QWidget* widget);

// Start-up of the dialogs: the flat look everywhere, except on Chinese-language systems.
void StartFlatSkin(bool chinese);
