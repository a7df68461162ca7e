#include "shared/game_ui/game_vote_chips.h"

#include "shared/profile/centered_flow_layout.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QWidgetItem>

namespace tavrune {

GameVoteChipRow::GameVoteChipRow(MakeChip make, ShowChip show, QWidget* parent)
    : QWidget(parent), make_(std::move(make)), show_(std::move(show)) {
  flow_ = new CenteredFlowLayout(8, this);
  flow_->setContentsMargins(0, 0, 0, 0);
}

void GameVoteChipRow::setTrailing(QPushButton* chip) {
  trailing_ = chip;
  chip->setParent(this);
  if (isVisible()) chip->show();
  placeInOrder();
}

QPushButton* GameVoteChipRow::chipOf(const QString& name) const { return shown_.value(name).chip; }

void GameVoteChipRow::setChips(const QList<GameVoteChip>& chips) {
  QStringList order;
  order.reserve(chips.size());
  QSet<QString> listed;
  listed.reserve(chips.size());
  bool made = false;
  for (const GameVoteChip& wanted : chips) {
    if (listed.contains(wanted.name)) continue;
    listed.insert(wanted.name);
    order.append(wanted.name);
    auto it = shown_.find(wanted.name);
    if (it == shown_.end()) {
      QPushButton* chip = make_(wanted.name, this);
      show_(chip, wanted.count, wanted.marked);
      made = true;
      it = shown_.insert(wanted.name, Shown{chip, wanted.count, wanted.marked});
      continue;
    }
    if (it->count == wanted.count && it->marked == wanted.marked) continue;
    it->count = wanted.count;
    it->marked = wanted.marked;
    show_(it->chip, wanted.count, wanted.marked);
  }
  // Chips of names no longer listed go; later, not now, as a press on one
  // may have led here.
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (listed.contains(it.key())) {
      ++it;
      continue;
    }
    it->chip->hide();
    it->chip->deleteLater();
    it = shown_.erase(it);
  }
  if (order != order_) {
    order_ = std::move(order);
    placeInOrder();
  }
  // A child made under a row on screen waits for its show, and each show
  // of one lays the window out again: the row is shown again instead, which
  // shows the new chips in one pass.
  if (made && isVisible()) {
    QPointer<QWidget> focused = QApplication::focusWidget();
    hide();
    show();
    if (focused && isAncestorOf(focused)) focused->setFocus(Qt::OtherFocusReason);
  }
}

void GameVoteChipRow::placeInOrder() {
  while (QLayoutItem* item = flow_->takeAt(flow_->count() - 1)) delete item;
  // Chips are children already: adding the items straight keeps a first
  // frame of thousands linear (a layout's addWidget searches it first).
  for (const QString& name : order_) flow_->addItem(new QWidgetItemV2(shown_.value(name).chip));
  if (trailing_) flow_->addItem(new QWidgetItemV2(trailing_));
  flow_->invalidate();
}

}  // namespace tavrune
