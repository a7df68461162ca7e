#pragma once

#include "features/games/poker/domain/poker_state.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <optional>

// The small painted pieces of the poker table: cards, board slots, chip
// stacks, ribbons, the turn timer and the dealer button.
namespace tavrune {

namespace pk_colors {
inline const QColor kGold{0xF2, 0xC1, 0x4E};
inline const QColor kStackBlue{0x3D, 0x8B, 0xFF};
inline const QColor kBetRed{0xE2, 0x3B, 0x3B};
inline const QColor kRibbonGrey{0x6E, 0x74, 0x80};
inline const QColor kFaceRed{0xC8, 0x1E, 0x1E};
inline const QColor kInk{0x15, 0x18, 0x1F};
}  // namespace pk_colors

// A card face, or the card back for no card, face down, or a rank outside
// 2..14. Big is 46x66, small 31x44, times the scale.
class PkCardView : public QWidget {
  Q_OBJECT
 public:
  PkCardView(std::optional<PkCard> card, double scale, bool big, bool faceDown, QWidget* parent = nullptr);

  bool showsFace() const { return face_.has_value(); }
  // "A", "10"...; "" for a back.
  QString rankLabel() const;
  // "♥"...; "" for a back or a suit outside 0..3.
  QString suitGlyph() const;
  QColor inkColor() const;
  // The rank's font at the card's size.
  QFont rankFont() const;
  // The one picture every card back of a size shares.
  static QPixmap backPicture(QSize size, qreal dpr);
  // Paints the face in place, antialiased, from the card's top-left: what
  // the picture a face is copied from holds.
  void paintFace(QPainter& p) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<PkCard> face_;
};

// An empty card place on the board: 46x66 times the scale.
QWidget* pkBoardSlot(double scale, QWidget* parent);

// Chips stacked upward, as many as pkChipCount gives; its colour tells what
// it counts (blue a stack, red a bet, gold the pot). The picture is cached
// by colour, count and width.
class PkChipStack : public QWidget {
  Q_OBJECT
 public:
  PkChipStack(qint64 amount, QColor color, int width, QWidget* parent = nullptr);
  int chips() const { return chips_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
  int chips_;
};

// A small tag in `color`.
QLabel* pkRibbon(const QString& text, const QColor& color, QWidget* parent);
// Seconds left in the turn on the timer pill (gold, red when urgent).
QFrame* pkTimerPill(const PkState& state, bool big, QWidget* parent);
// The round "D".
QLabel* pkDealerButton(QWidget* parent);

}  // namespace tavrune
