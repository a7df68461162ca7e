#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>

namespace tavrune {

class Timer;

// One category tile of the settings sidebar; its background fades between
// the selected and the plain colour.
class SettingsCatTile : public QAbstractButton {
  Q_OBJECT
 public:
  SettingsCatTile(QIcon icon, QString label, QWidget* parent);

  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  void setWide(bool wide);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void tick();

  QIcon icon_;
  bool selected_ = false;
  bool wide_ = true;
  qreal fade_ = 0;  // 0 plain .. 1 selected
  qreal fadeFrom_ = 0;
  qint64 fadeStartMs_ = 0;
  Timer* timer_ = nullptr;
};

}  // namespace tavrune
