#pragma once

#include "shared/a11y/painted_accessible.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tavrune {

// One chip of a vote row: the name it votes for, its votes, whether it is
// the user's own vote.
struct GameVoteChip {
  QString name;
  int count = 0;
  bool marked = false;
};

// How a page draws its vote chips: a rounded pill with the name and, when
// it has votes, their count after it.
struct GameVoteChipLook {
  QColor fill;
  QColor border;
  qreal borderWidth = 1;
  QColor markedBorder;
  qreal markedBorderWidth = 2;
  QFont nameFont;
  QColor nameColour = Qt::white;
  QFont countFont;
  QColor countColour;
  // Between the name and the count.
  int gap = 8;

  // The fonts on `base` (the page's): the name at `namePx` in `nameWeight`,
  // the count bold at `countPx`.
  void setFonts(const QFont& base, int namePx, QFont::Weight nameWeight, int countPx);
};

// The chips of a vote page in rows that wrap, each row centred. The chips
// are painted, not widgets: a room of thousands is one pass over its names
// per frame, and the first frame makes no widget per player. Each chip is a
// button to the keyboard (arrows move, Space or Enter presses) and to
// assistive technology (a painted piece named by its player). A name listed
// twice is shown once; the trailing chip (abstain) stays last.
class GameVoteChipRow : public QWidget, public PaintedContent {
  Q_OBJECT
 public:
  using Press = std::function<void(const QString& name)>;
  GameVoteChipRow(GameVoteChipLook look, Press press, QWidget* parent = nullptr);

  // The chip after the players' ones, pressed on its own.
  void setTrailing(const QString& label, std::function<void()> press);
  void setTrailingMarked(bool marked);
  void setChips(const QList<GameVoteChip>& chips);

  // The players' names in the order shown.
  QStringList names() const;
  std::optional<GameVoteChip> chip(const QString& name) const;
  // The shown chips' labels (the trailing one's included) that are marked.
  QStringList marked() const;
  bool hasTrailing() const { return trailing_.has_value(); }
  bool trailingMarked() const { return trailing_ && trailing_->marked; }
  // Where a chip is drawn, in the row's coordinates; empty for none.
  QRect chipRect(const QString& name) const;
  QRect trailingRect() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  QStringList paintedKeys() const override;
  std::optional<PaintedNode> paintedNode(const QString& key) const override;
  QString paintedKeyAt(const QPoint& local) const override;
  QStringList paintedFocus() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Chip {
    QString name;
    int count = 0;
    bool marked = false;
    int nameWidth = 0;
    int countWidth = 0;
    QRect rect;
  };

  // Chips in reading order: the players', then the trailing one.
  int chipCount() const { return int(chips_.size()) + (trailing_ ? 1 : 0); }
  const Chip& at(int index) const;
  int indexOfKey(const QString& key) const;
  QString keyOf(int index) const;
  int indexAt(const QPoint& local) const;
  QSize chipSize(const Chip& chip) const;
  int countWidth(int count) const;
  int nameWidth(const QString& name);
  // Places the chips in `width`; returns the height they take.
  int arrange(int width, bool apply);
  void relayout();
  void press(int index);
  void setCurrent(int index);
  void moveCurrent(int key);
  void revealCurrent();
  void paintChip(QPainter& painter, const Chip& chip, bool current) const;

  GameVoteChipLook look_;
  Press press_;
  QFontMetrics nameMetrics_;
  QFontMetrics countMetrics_;
  QFontMetricsF nameMetricsF_;
  int textHeight_ = 0;
  // Advances of the Latin letters met so far, by code unit (negative: not yet).
  std::vector<qreal> advances_;
  std::vector<Chip> chips_;
  QHash<QString, int> index_;
  std::optional<Chip> trailing_;
  std::function<void()> trailingPress_;
  int arrangedWidth_ = -1;
  int current_ = -1;
  int pressed_ = -1;
  int hovered_ = -1;
};

}  // namespace tavrune
