#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tavrune {

class CaravanController;
struct CaravanPlayParts;
struct CaravanPlayPlaces;

// What the play controls hand back to their page.
struct CaravanHudActions {
  std::function<void()> openTask;
  std::function<void()> openSabotage;
  std::function<void()> toggleMap;
  std::function<void(double x, double y)> joystick;
};

// The thumb stick: a base 112 across and its knob; the offset from the
// centre over 56, at most 1 long.
class CaravanJoystick final : public QWidget {
  Q_OBJECT
 public:
  explicit CaravanJoystick(std::function<void(double, double)> onChanged, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void moveKnob(const QPointF& at);
  std::function<void(double, double)> onChanged_;
  QPointF knob_;
};

// The play HUD over the world view: the crew's task progress, the own role,
// the sabotage countdown, the ghost note, the stick, the map button and the
// action buttons, each offered by the controller's rules.
class CaravanHud final : public QWidget {
  Q_OBJECT
 public:
  CaravanHud(CaravanController& controller, CaravanHudActions actions, QWidget* parent = nullptr);
  void refresh();
  // The sizes of the parts shown now, for the page's layout of its screen.
  void fillParts(CaravanPlayParts& parts) const;
  // Puts each part where the layout says; the HUD takes the pointer only
  // over its parts, so the page's controls under it stay in reach.
  void applyPlaces(const CaravanPlayPlaces& places);

 private:
  QPushButton* addAction(const QString& name, const QString& labelKey, const QString& icon, QRgb colour,
                         std::function<void()> press);
  void setAction(const QString& name, bool shown, bool enabled, const QString& label = QString());
  // How wide the button of `name` is in the wide look, with `label` or its own text.
  int wideActionWidth(const QString& name, const QString& label) const;
  QList<QPushButton*> shownActions() const;

  CaravanController& c_;
  CaravanHudActions actions_;
  QWidget* taskPanel_ = nullptr;
  QLabel* taskCount_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* role_ = nullptr;
  QLabel* sabotage_ = nullptr;
  QLabel* ghost_ = nullptr;
  CaravanJoystick* stick_ = nullptr;
  QToolButton* mapButton_ = nullptr;
  QWidget* actionsBox_ = nullptr;
  QList<QString> order_;
  QHash<QString, QPushButton*> buttons_;
  QHash<QString, QString> labels_;
  bool compact_ = false;
};

// The map layer: the whole map scaled into the page, the own tasks, the
// panels and the own place; a tap closes it.
class CaravanMinimap final : public QWidget {
  Q_OBJECT
 public:
  CaravanMinimap(CaravanController& controller, std::function<void()> close, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  CaravanController& c_;
  std::function<void()> close_;
};

// "42 s" to a deadline, rounded up, within 0..999.
QString caravanCountdownText(qint64 deadlineMs, qint64 nowMs);
// A pill with the seconds left, in `colour`.
QLabel* caravanCountdownChip(QRgb colour, QWidget* parent);

}  // namespace tavrune
