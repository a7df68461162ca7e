#include "shared/widgets/lazy_row_list.h"

#include "shared/theme/theme.h"

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrune {

LazyRowList::LazyRowList(int count, RowBuilder row, bool dividers, QMargins margins)
    : count_(count), row_(std::move(row)), dividers_(dividers) {
  rows_ = new QVBoxLayout(this);
  rows_->setContentsMargins(margins);
  rows_->setSpacing(0);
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
  for (; built_ < end; ++built_) {
    const int at = rows_->count() - 1;  // before the closing stretch
    if (dividers_ && built_ > 0) {
      auto* line = new QFrame(this);
      line->setFrameShape(QFrame::HLine);
      line->setFixedHeight(1);
      line->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(currentTheme().outlineVariant.name()));
      rows_->insertWidget(at, line);
    }
    rows_->insertWidget(rows_->count() - 1, row_(built_, this));
  }
}

void LazyRowList::fillView() {
  if (!scroll_ || built_ >= count_) return;
  const QScrollBar* bar = scroll_->verticalScrollBar();
  // Within a screen of the end of what is built: build on. The range follows
  // once the new rows are laid out, which calls again.
  if (bar->maximum() - bar->value() < scroll_->viewport()->height()) buildBatch();
}

}  // namespace tavrune
