#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tavrune {

class CaravanController;

// The meeting: a card per player of the roster with its votes (none shown
// when votes are anonymous), one vote each for the living, and skip.
class CaravanMeetingView final : public QWidget {
  Q_OBJECT
 public:
  CaravanMeetingView(CaravanController& controller, QWidget* parent = nullptr);
  void refresh();
  // A page too short for the full margins: the cards keep the height left.
  void setShort(bool isShort);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CaravanController& c_;
  QLabel* chip_ = nullptr;
  QWidget* cards_ = nullptr;
  QPushButton* skip_ = nullptr;
  QString shown_;
};

// The outcome of a vote, over the meeting or the play.
class CaravanEjectScene final : public QWidget {
  Q_OBJECT
 public:
  CaravanEjectScene(CaravanController& controller, QWidget* parent = nullptr);
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CaravanController& c_;
  QLabel* text_ = nullptr;
};

// The end: the winning side and every player's role, crew first.
class CaravanResultView final : public QWidget {
  Q_OBJECT
 public:
  CaravanResultView(CaravanController& controller, QWidget* parent = nullptr);
  void refresh();
  void setShort(bool isShort);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CaravanController& c_;
  QLabel* title_ = nullptr;
  QVBoxLayout* lines_ = nullptr;
  QString shown_;
};

// The text of the ejection scene for a name and a role ("" hidden).
QString caravanEjectText(const QString& who, const QString& role);

}  // namespace tavrune
