#pragma once

#include "shared/widgets/switch_tile.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tavrune {

// A view of the settings page that lays itself out again from its state.
// Children are rebuilt whole, so a section keeps no pointers into them
// across a refresh.
class SettingsSection : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsSection(QWidget* parent = nullptr);
  void refresh();

 protected:
  virtual void build(QVBoxLayout* column) = 0;
  QVBoxLayout* column_ = nullptr;
};

// The colour of a profile colour text ("#RRGGBB"), opaque; the accent for
// an empty or unreadable text.
QColor colorOf(const QString& text);

// The small bold grey heading that opens a category or a group.
QLabel* settingsHeading(const QString& text, QWidget* parent = nullptr);
QLabel* settingsSmallText(const QString& text, QWidget* parent = nullptr, const QColor& colour = {});
QLabel* settingsBoldText(const QString& text, QWidget* parent = nullptr);
QLabel* settingsPlainLabel(const QString& text, QWidget* parent = nullptr);

// A tappable row: icon, title, subtitle and a chevron.
QWidget* linkTile(const QString& name, const QString& icon, const QString& title, const QString& subtitle,
                  std::function<void()> onTap, QWidget* parent = nullptr, bool chevron = true);

QPushButton* outlinedButton(const QString& name, const QString& icon, const QString& text,
                            std::function<void()> onClick, QWidget* parent = nullptr, bool danger = false);
QPushButton* filledButton(const QString& name, const QString& text, std::function<void()> onClick,
                          QWidget* parent = nullptr);
QAbstractButton* iconButton(const QString& name, const QString& icon, const QString& tooltip,
                            std::function<void()> onClick, QWidget* parent = nullptr);
// A text field with the app's context menu.
QLineEdit* settingsField(const QString& name, const QString& placeholder, QWidget* parent = nullptr);
// `field` under a small grey label that stays when the field holds text, so a
// filled field still says what it is. The label is named after the field with
// "_caption".
QWidget* labelledField(const QString& label, QWidget* field, QWidget* parent = nullptr);

}  // namespace tavrune
