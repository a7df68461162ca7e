#pragma once

#include <QColor>
#include <QWidget>

// A card of a shedding game's hand or pile. Eights faces are white with the
// rank and the suit; last-card faces are filled with their colour (a wild one
// with the four colours, faintly) and show their kind. Faces read left to
// right in every language.
namespace tavrune {

enum class ShedDeck { Eights, Soncard };

class ShedCardFace : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    int w = 44;
    int h = 62;
    bool playable = true;
    bool selected = false;
    bool tappable = false;
    int ringColor = -1;  // last card: the border shows this colour
  };
  ShedCardFace(ShedDeck deck, int card, Options options, QWidget* parent = nullptr);

  int card() const { return card_; }
  const Options& options() const { return options_; }
  // The border as drawn: amber selected, the ring colour, green tappable, else grey.
  QColor borderColor() const;
  QColor fillColor() const;
  // An eights face's rank font at the card's size.
  QFont rankFont() const;

 signals:
  void tapped(int card);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ShedDeck deck_;
  int card_;
  Options options_;
};

// The last-card colours 0..3 (red, yellow, green, blue).
QColor scFaceColor(int color);

}  // namespace tavrune
