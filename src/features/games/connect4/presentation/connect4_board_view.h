#pragma once

#include "shared/game_ui/board_cells.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace tavrune {

// The cell side for the width a page offers: the width held within 0..380,
// a seventh of it rounded down; 54 when it offers none.
int c4CellSize(std::optional<int> available);

struct Connect4BoardPicture {
  QStringList board;  // 42 texts, row 0 at the top
  QSet<int> ring;     // the winning line
  QSet<int> playable; // columns the viewer may drop into
};

// Seven columns of six holes on a blue box; a press and release in one
// playable column is a drop, and so is Enter on any hole of it or a reader's
// press. Column 0 stays left in every language.
class Connect4BoardView : public QWidget, public BoardCells {
  Q_OBJECT
 public:
  explicit Connect4BoardView(Connect4BoardPicture picture, QWidget* parent = nullptr);

  const Connect4BoardPicture& picture() const { return picture_; }
  int columnAt(QPoint point) const;
  QRect columnRect(int column) const;
  int cellSize() const { return c4CellSize(parentWidget() ? std::optional<int>(parentWidget()->width()) : std::nullopt); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 Q_SIGNALS:
  void columnTapped(int column);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  QRect cellBox(int cell) const override;
  QString cellName(int cell) const override;
  bool cellTappable(int cell) const override;
  void tapCell(int cell) override;

 private:
  Connect4BoardPicture picture_;
  int pressed_ = -1;
};

}  // namespace tavrune
