#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace tavrune {

class SettingsCatTile;

// A heading in the flat list of a settings screen: where a category begins.
// It is never shown itself.
class SettingsCat : public QWidget {
  Q_OBJECT
 public:
  SettingsCat(QIcon icon, QString label, bool fill = false);

  const QIcon& icon() const { return icon_; }
  const QString& label() const { return label_; }
  // True: the category's content fills the pane instead of scrolling.
  bool fill() const { return fill_; }

 private:
  QIcon icon_;
  QString label_;
  bool fill_;
};

// The two-pane layout of every settings screen: category tiles on the left,
// the selected category's views on the right. The sidebar is 220 px with
// labels when the view is at least 720 px wide, 60 px of icons otherwise.
class CategorizedSettings : public QWidget {
  Q_OBJECT
 public:
  explicit CategorizedSettings(QList<QWidget*> views, QWidget* parent = nullptr);

  // Regroups a new flat list; the selection stays, clamped to the categories.
  void setViews(QList<QWidget*> views);

  int categoryCount() const { return int(cats_.size()); }
  int selected() const { return selected_; }
  void select(int index);
  bool isWide() const { return wide_; }

  static constexpr int kWideFrom = 720;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Cat {
    QPointer<SettingsCat> marker;
    QList<QWidget*> views;
  };
  void rebuild();
  void applyWidth();
  QWidget* buildPane(const Cat& cat);

  QList<QWidget*> views_;
  QList<Cat> cats_;
  QList<SettingsCatTile*> tiles_;
  QWidget* sidebar_ = nullptr;
  QWidget* divider_ = nullptr;
  QVBoxLayout* tileColumn_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  int selected_ = 0;
  bool wide_ = true;
};

// The frame of an administration page shown inside the settings layout: a
// right-aligned row of the actions (when there are any) over the content.
QWidget* embeddedSettingsBody(const QList<QWidget*>& actions, QWidget* content, QWidget* parent = nullptr);

}  // namespace tavrune
