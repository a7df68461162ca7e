#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>
#include <array>

namespace tavrune {

class PoolController;

// What the play HUD shows of a frame.
struct PoolHudLook {
  bool myTurn = false;
  bool playback = false;  // the pill shows only "…"
  QString turnText;       // the turn text with the group part
  QString foulText;       // shown when `foul`
  bool foul = false;
  QString hint;  // "" for none
  bool placeHint = false;
  QString group;  // the user's group, "" for none
  std::array<bool, 16> pocketed{};
  std::array<bool, 16> onTable{};
};

// The look of the controller's frame: the texts come from the state, the
// turn and the user's group.
PoolHudLook poolHudLook(const PoolController& c);
// The foul pill's text key of a foul; "" for one the table does not know.
QString poolFoulKey(const QString& foul);

// The play HUD over the table: the turn pill, the ball chips, the foul pill
// and the hints, in bands above and below the table that the view keeps
// clear. The pills and hints take the pointer where they are drawn (a drag
// that starts on them does not aim); the chip strip and the rest let it
// through to the table.
class PoolHud final : public QWidget {
  Q_OBJECT
 public:
  explicit PoolHud(QWidget* parent);

  void show(const PoolHudLook& look);
  const PoolHudLook& look() const { return look_; }
  // The bands over and under the table the HUD's rows stand in.
  QMargins keptClear() const;
  // Where each pill and the chip strip are drawn, in this widget.
  QRectF turnRect() const;
  QRectF chipsRect() const;
  QRectF foulRect() const;
  QRectF hintRect() const;
  // Whether a press at `at` (in this widget) lands on a pill or a hint.
  bool takesPointer(QPointF at) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Each band holds its rows and the frame's rim, which stands out past the
  // cloth's fit by up to 14.5 % of the scale.
  static constexpr int kTallTop = 124 + 20;
  static constexpr int kTallBottom = 12 + 24 + 20;
  static constexpr int kCompactTop = 6 + 26 + 8;
  static constexpr int kCompactBottom = 6 + 24 + 8;
  static constexpr double kRowGap = 8;
  // Over and under a table between the side columns: room for its rim.
  static constexpr int kRimRoom = 6;

  bool compact() const;
  // A flat short view (a voice room of the smallest window) leaves the table
  // more room with the rows stood in a column on each side of it than in
  // bands over and under it.
  bool beside() const;
  double sideWidth() const;
  double chipsWidth() const;
  double turnWidth() const;
  double foulWidth() const;
  double hintWidth() const;
  QFont hintFont() const;

  PoolHudLook look_;
};

}  // namespace tavrune
