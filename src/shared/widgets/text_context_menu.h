#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tavrune {

// The kinds of the text field's own actions.
enum class TextMenuItemKind { cut, copy, paste, selectAll, other };

struct TextMenuItem {
  TextMenuItemKind kind = TextMenuItemKind::other;
  QString label;
  std::function<void()> action;
};

// (No member is called "linux": GNU compilers and moc define it as a macro.)
enum class TextMenuPlatform { windows, linuxDesktop, macos, fuchsia, android, ios };
TextMenuPlatform currentTextMenuPlatform();

// The shortcut hint beside an item: desktop systems only, and only for cut,
// copy, paste and select all.
std::optional<QString> textMenuHint(TextMenuItemKind kind, TextMenuPlatform platform);

// Where the card goes on `screen`: kept 8 px inside the edges (and below the
// top padding). With only a primary anchor the card opens there, flipping
// left or up where it would leave the screen; with a secondary anchor (the end
// of a selection) it sits 8 px above the primary anchor when it fits, else
// 8 px below the secondary one.
QPoint placeTextMenu(const QRect& screen, const QSize& card, QPoint primary,
                     std::optional<QPoint> secondary = std::nullopt, int topPadding = 0);

// The app's context menu card: a popup of rows, one per item; a click runs
// the item's action and closes the card.
class AppTextContextMenu : public QWidget {
  Q_OBJECT
 public:
  AppTextContextMenu(const std::vector<TextMenuItem>& items, QWidget* parent,
                     TextMenuPlatform platform = currentTextMenuPlatform());

  // Shows the card at the anchors, on the screen that holds `primary`.
  void popup(QPoint primary, std::optional<QPoint> secondary = std::nullopt);

  static constexpr int kShadowMargin = 16;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool dark_;
  // Drawn with its shadow over what lies behind; else as an opaque card.
  bool translucent_ = false;
};

// The menu for `items`; none when there are no items (no empty card).
AppTextContextMenu* appTextContextMenu(const std::vector<TextMenuItem>& items, QWidget* parent = nullptr);

// What a text field (QLineEdit, QTextEdit, QPlainTextEdit) or a selectable
// QLabel offers right now, labelled in the current language.
std::vector<TextMenuItem> textFieldMenuItems(QWidget* field);

// Opens the app's menu for `field` at a global position; null when the field
// offers nothing.
AppTextContextMenu* openAppTextContextMenu(QWidget* field, QPoint globalPos);

// Makes `field` open the app's menu on right-click instead of Qt's own.
void installAppTextContextMenu(QWidget* field);

// Carried by a label whose text was made selectable for its page rather than
// by the page itself: its menu opens over a selection only, since elsewhere
// a right click is for what the label sits on.
inline constexpr char kPageTextLabelProperty[] = "tavrunePageText";

// Makes every text field and selectable label of the application (line and
// text edits, their viewports, labels selectable by mouse) open the app's
// menu instead of Qt's own, wherever it was made. Fields that chose another
// menu policy keep theirs. Installed once at start-up; a second call does
// nothing.
void installAppTextContextMenus();

}  // namespace tavrune
