#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

namespace tavrune {

class CenteredFlowLayout;

// One chip of a vote row: the name it votes for, its votes, whether it is
// the user's own vote.
struct GameVoteChip {
  QString name;
  int count = 0;
  bool marked = false;
};

// The chips of a vote page, kept across frames: a frame's chips are matched
// to the shown ones by name, so a chip is built once, only a changed count
// or mark touches it, and a room of thousands costs one pass over its names.
// A name listed twice is shown once. The trailing chip (abstain) stays last.
class GameVoteChipRow : public QWidget {
  Q_OBJECT
 public:
  // make builds the chip of a name (and wires its press); show brings a
  // chip to a count and a mark.
  using MakeChip = std::function<QPushButton*(const QString& name, QWidget* parent)>;
  using ShowChip = std::function<void(QPushButton* chip, int count, bool marked)>;
  GameVoteChipRow(MakeChip make, ShowChip show, QWidget* parent = nullptr);

  void setTrailing(QPushButton* chip);
  void setChips(const QList<GameVoteChip>& chips);

  QPushButton* chipOf(const QString& name) const;
  const QStringList& names() const { return order_; }

 private:
  struct Shown {
    QPushButton* chip = nullptr;
    int count = 0;
    bool marked = false;
  };

  void placeInOrder();

  MakeChip make_;
  ShowChip show_;
  CenteredFlowLayout* flow_ = nullptr;
  QHash<QString, Shown> shown_;
  QStringList order_;
  QPointer<QPushButton> trailing_;
};

}  // namespace tavrune
