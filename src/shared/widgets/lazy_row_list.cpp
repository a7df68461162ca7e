#include "shared/widgets/lazy_row_list.h"

#include "shared/theme/theme.h"

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrune {

LazyRowList::LazyRowList(int count, RowBuilder row, bool dividers, QMargins margins, int spacing)
    : count_(count), row_(std::move(row)), dividers_(dividers), spacing_(spacing) {
  rows_ = new QVBoxLayout(this);
  rows_->setContentsMargins(margins);
  rows_->setSpacing(spacing);
  rows_->addStretch(1);
  buildBatch();
}

void LazyRowList::attach(QScrollArea* scroll) {
  scroll_ = scroll;
  QScrollBar* bar = scroll->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this, &LazyRowList::fillView);
  connect(bar, &QScrollBar::rangeChanged, this, &LazyRowList::fillView);
  fillView();
}

void LazyRowList::buildBatch() {
  const int end = std::min(count_, built_ + kBatch);
  if (built_ >= end) return;
  // Each batch sits in a block of its own: a new batch lays out its block and
  // the list of blocks, not every row built before it.
  auto* block = new QWidget(this);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing_);
  for (; built_ < end; ++built_) {
    if (dividers_ && built_ > 0) {
      auto* line = new QFrame(block);
      line->setFrameShape(QFrame::HLine);
      line->setFixedHeight(1);
      line->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(currentTheme().outlineVariant.name()));
      column->addWidget(line);
    }
    column->addWidget(row_(built_, block));
  }
  rows_->insertWidget(rows_->count() - 1, block);  // before the closing stretch
}

void LazyRowList::buildAtLeast(int rows) {
  while (built_ < std::min(rows, count_)) buildBatch();
}

void LazyRowList::fillView() {
  if (!scroll_ || built_ >= count_) return;
  const QScrollBar* bar = scroll_->verticalScrollBar();
  // Within a screen of the end of what is built: build on. The range follows
  // once the new rows are laid out, which calls again.
  if (bar->maximum() - bar->value() < scroll_->viewport()->height()) buildBatch();
}

}  // namespace tavrune
