#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>

namespace tavrune {

class HeadballGame;

// A round control held down for as long as the pointer is: `down` once on
// press, `up` once on release or cancel. It never takes the keyboard.
class HeadballHoldButton final : public QAbstractButton {
  Q_OBJECT
 public:
  HeadballHoldButton(const QString& icon, QColor colour, bool big, std::function<void()> down,
                     std::function<void()> up, QWidget* parent = nullptr);
  void setCompact(bool compact);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_;
  QColor colour_;
  bool big_;
  bool compact_ = false;
};

// What the HUD shows of a frame.
struct HeadballHudLook {
  QString leftName;
  QString rightName;
  int leftScore = 0;
  int rightScore = 0;
  bool leftBlue = false;  // the user sits in seat 1
  bool kickOff = false;
  bool controls = false;  // a player's on-screen buttons
  bool seated = false;    // the user plays: the buttons' band is kept
};

// The play HUD over the game view: the score bar, the kick-off banner and,
// for a player, the movement and action buttons in the bottom corners (start
// and end follow the language's direction), in bands under or beside the
// field that the game view keeps clear. Only what it draws takes the pointer; the rest
// of the field lets it through to the game view.
class HeadballHud final : public QWidget {
  Q_OBJECT
 public:
  HeadballHud(HeadballGame& game, QWidget* parent);

  void show(const HeadballHudLook& look);
  const HeadballHudLook& look() const { return look_; }
  // The bands of the view the field leaves to the HUD: for a player, the
  // buttons' band under the field or one at each side, for the whole match
  // so the field stays put.
  QMargins keptClear() const;
  // Where the score bar and the kick-off banner are drawn, in this widget.
  QRectF scoreBarRect() const;
  QRectF bannerRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool compact() const;
  int bottomGap() const;
  int sideGap() const;
  int buttonGap() const;
  int belowBand() const;
  int sideBand() const;
  int columnHeight() const;
  bool buttonsBeside() const;
  void place();

  HeadballHudLook look_;
  HeadballHoldButton* left_;
  HeadballHoldButton* right_;
  HeadballHoldButton* kick_;
  HeadballHoldButton* jump_;
};

}  // namespace tavrune
