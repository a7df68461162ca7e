#include "features/chat/presentation/views/slash_picker_panel.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "features/chat/presentation/controllers/slash_controller.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace tavrune {

namespace {

// One row; a click commits it.
class SlashPickerRow : public QFrame {
 public:
  SlashPickerRow(const SlashPickerItem& item, bool highlighted, std::function<void()> onClick, QWidget* parent)
      : QFrame(parent), onClick_(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
    const Theme& theme = currentTheme();
    QColor fill = kBrand();
    fill.setAlpha(highlighted ? 40 : 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The accent bar stands on the start edge.
    const QString bar = highlighted ? QStringLiteral("border-%1: 3px solid %2;")
                                          .arg(rtl ? QStringLiteral("right") : QStringLiteral("left"), kBrand().name())
                                    : QString();
    setStyleSheet(QStringLiteral("QFrame#slashRow { background: rgba(%1,%2,%3,%4); border: none; %5 }")
                      .arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alpha()).arg(bar));
    // Command names are left to right text; in a right to left window they
    // still line up on the start edge.
    const Qt::Alignment startEdge = rtl ? (Qt::AlignRight | Qt::AlignAbsolute) : Qt::AlignLeft;
    setObjectName(QStringLiteral("slashRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(8);
    const QColor mark = highlighted ? kBrand() : theme.onSurfaceVariant;
    row->addWidget(materialIconLabel(item.command ? QStringLiteral("terminal") : QStringLiteral("turn_right"), 18, mark, this));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    auto* title = new QLabel(item.title, this);
    title->setObjectName(QStringLiteral("slashRowTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(startEdge | Qt::AlignVCenter);
    QFont f = title->font();
    f.setBold(highlighted);
    title->setFont(f);
    texts->addWidget(title);
    if (!item.subtitle.isEmpty()) {
      auto* sub = new QLabel(item.subtitle, this);
      sub->setTextFormat(Qt::PlainText);
      sub->setAlignment(startEdge | Qt::AlignVCenter);
      sub->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.onSurfaceVariant.name()));
      texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    if (!item.trailing.isEmpty()) {
      auto* trailing = new QLabel(item.trailing, this);
      trailing->setTextFormat(Qt::PlainText);
      trailing->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.onSurfaceVariant.name()));
      row->addWidget(trailing);
    }
    if (highlighted) row->addWidget(materialIconLabel(QStringLiteral("keyboard_return"), 16, kBrand(), this));
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) onClick_();
  }

 private:
  std::function<void()> onClick_;
};

}  // namespace

SlashPickerPanel::SlashPickerPanel(SlashController& slash, QWidget* parent) : QFrame(parent), slash_(slash) {
  setObjectName(QStringLiteral("slashPicker"));
  setStyleSheet(QStringLiteral("QFrame#slashPicker { background: %1; border: 1px solid %2; border-radius: 8px; }")
                    .arg(currentTheme().surface.name(), kBrand().name()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 6, 1, 4);
  column->setSpacing(4);
  header_ = new QLabel(this);
  header_->setObjectName(QStringLiteral("slashPickerHeader"));
  header_->setTextFormat(Qt::PlainText);
  header_->setContentsMargins(10, 0, 10, 0);
  header_->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: bold;")
                             .arg(currentTheme().onSurfaceVariant.name()));
  column->addWidget(header_);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  rows_ = new QWidget(scroll_);
  rows_->setObjectName(QStringLiteral("slashPickerRows"));
  rowsLayout_ = new QVBoxLayout(rows_);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(0);
  scroll_->setWidget(rows_);
  column->addWidget(scroll_);
  connect(&slash_, &SlashController::changed, this, &SlashPickerPanel::refresh);
  refresh();
}

void SlashPickerPanel::refresh() {
  const QList<SlashPickerItem>& items = slash_.items();
  setVisible(!items.isEmpty());
  QString head;
  if (!slash_.session()) {
    head = L10n::t(QStringLiteral("commands_h"));
  } else if (const std::optional<QJsonObject> option = slash_.session()->current()) {
    head = json::text(option->value(QLatin1StringView("name"))).toUpper();
  }
  header_->setText(head + QStringLiteral("  ·  ↑↓ ") + L10n::t(QStringLiteral("navigate_hint")) + QStringLiteral(" · Enter"));
  // A row's own click can lead here: rows go once that click has finished.
  for (QWidget* row : rowWidgets_) {
    rowsLayout_->removeWidget(row);
    row->hide();
    row->deleteLater();
  }
  rowWidgets_.clear();
  // Built from the bottom up: the first row sits next to the composer.
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    const SlashPickerItem item = items[i];
    auto* row = new SlashPickerRow(item, i == slash_.index(), [this, item] { slash_.commitItem(item); }, rows_);
    row->setProperty("slashIndex", i);
    rowsLayout_->addWidget(row);
    rowWidgets_.append(row);
  }
  // The rows' own heights: the panel may still be hidden, so the layout has not run.
  int content = 0;
  for (QWidget* row : rowWidgets_) content += row->sizeHint().height();
  scroll_->setFixedHeight(std::min(content, kMaxHeight - header_->sizeHint().height() - 14));
  scrollToHighlighted();
}

void SlashPickerPanel::scrollToHighlighted() {
  for (QWidget* row : rowWidgets_) {
    if (row->property("slashIndex").toInt() == slash_.index()) scroll_->ensureWidgetVisible(row, 0, row->height() / 2);
  }
}

}  // namespace tavrune
