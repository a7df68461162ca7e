#include "features/chat/chat/presentation/pages/chat_composer_row.h"

#include "core/app_kernel/l10n.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/kept_placeholder.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/opaque_surface.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/text_length_cap.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QToolButton* composerIconButton(QWidget* parent, const QString& icon, const QString& tip, const QString& name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(materialIcon(icon, currentTheme().onSurfaceVariant, 22));
  b->setIconSize(QSize(22, 22));
  setPlainToolTip(b, tip);
  b->setAccessibleName(tip);
  b->setAutoRaise(true);
  b->setFixedSize(40, 40);
  return b;
}

QString toolLabel(const ComposerTool& t) { return t.literalLabel ? t.label : L10n::t(t.label); }

}  // namespace

ChatComposerRow::ChatComposerRow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("composerRow"));
  rows_ = new QVBoxLayout(this);
  rows_->setContentsMargins(12, 4, 12, 10);
  rows_->setSpacing(2);
  emoji_ = composerIconButton(this, QStringLiteral("mood"), L10n::t(QStringLiteral("emoji")), QStringLiteral("emojiButton"));
  send_ = composerIconButton(this, QStringLiteral("send"), L10n::t(QStringLiteral("send")), QStringLiteral("sendButton"));
  send_->setIcon(materialIcon(QStringLiteral("send"), kBrand(), 22));
  more_ = composerIconButton(this, QStringLiteral("add_circle"), L10n::t(QStringLiteral("more")), QStringLiteral("moreTools"));
  field_ = new QPlainTextEdit(this);
  field_->setObjectName(QStringLiteral("composerField"));
  // Tab moves on to the next control; the suggestion and slash pickers take
  // it first while they are open.
  field_->setTabChangesFocus(true);
  field_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 8px; padding: 4px; }")
                            .arg(currentTheme().inputFill.name(), currentTheme().inputBorder.name()));
  // The text's surface fills itself with the field's colour (it lies inside
  // the rounded border and padding): the caret's blink then repaints that
  // sliver alone, not every page and frame behind the composer.
  new OpaqueSurface(field_->viewport(), [fill = currentTheme().inputFill] { return fill; });
  hint_ = new KeptPlaceholder(field_);
  cap_ = new TextLengthCap(field_, 2000);
  connect(field_, &QPlainTextEdit::textChanged, this, [this] { fitFieldHeight(); });
  connect(more_, &QToolButton::clicked, this, [this] {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("moreToolsMenu"));
    for (const ComposerTool& t : tools_) {
      QAction* a = menu.addAction(materialIcon(t.icon, currentTheme().onSurfaceVariant, 18), toolLabel(t));
      a->setData(int(t.id));
    }
    if (QAction* chosen = menu.exec(more_->mapToGlobal(QPoint(0, more_->height())))) {
      emit toolTriggered(ComposerTool::Id(chosen->data().toInt()));
    }
  });
  fitFieldHeight();
}

void ChatComposerRow::setMaxLength(int maxLength) { cap_->setMaxUnits(maxLength); }

int ChatComposerRow::maxLength() const { return cap_->maxUnits(); }

void ChatComposerRow::setHint(const QString& hint) {
  hint_->setText(hint);
  // What the empty field shows is what it is called.
  field_->setAccessibleName(hint);
}

void ChatComposerRow::setTools(QList<ComposerTool> tools) {
  tools_ = std::move(tools);
  laidOut_ = false;
  relayout();
}

void ChatComposerRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void ChatComposerRow::relayout() {
  const int available = width() - rows_->contentsMargins().left() - rows_->contentsMargins().right();
  const bool narrow = composerIsNarrow(static_cast<int>(tools_.size()), available);
  if (laidOut_ && narrow == narrow_) return;
  narrow_ = narrow;
  laidOut_ = true;
  // The field, emoji and send buttons move between the rows; tool buttons are rebuilt.
  qDeleteAll(toolButtons_);
  toolButtons_.clear();
  // The lasting controls move between the rows: take them out before the old
  // rows (their parents) go. A new parent takes the focus away; the field
  // gets it back.
  const bool hadFocus = window()->focusWidget() == field_;
  for (QWidget* w : {static_cast<QWidget*>(emoji_), static_cast<QWidget*>(more_), static_cast<QWidget*>(field_),
                     static_cast<QWidget*>(send_)}) {
    w->setParent(this);
  }
  delete topRow_;
  delete mainRow_;
  topRow_ = nullptr;
  mainRow_ = new QWidget(this);
  auto* main = new QHBoxLayout(mainRow_);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(2);
  if (narrow) {
    topRow_ = new QWidget(this);
    auto* top = new QHBoxLayout(topRow_);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(emoji_);
    top->addWidget(more_);
    top->addStretch(1);
    more_->show();
    rows_->addWidget(topRow_);
  } else {
    more_->hide();
    main->addWidget(emoji_);
    for (const ComposerTool& t : tools_) {
      auto* b = composerIconButton(mainRow_, t.icon, toolLabel(t), QStringLiteral("tool_") + t.label);
      connect(b, &QToolButton::clicked, this, [this, id = t.id] { emit toolTriggered(id); });
      main->addWidget(b);
      toolButtons_.append(b);
    }
  }
  main->addWidget(field_, 1);
  main->addWidget(send_, 0, Qt::AlignBottom);
  rows_->addWidget(mainRow_);
  for (QWidget* w : {static_cast<QWidget*>(emoji_), static_cast<QWidget*>(field_), static_cast<QWidget*>(send_)}) {
    w->show();
  }
  if (narrow) more_->show();
  // Tab goes through the row as it is laid out.
  QList<QWidget*> order{emoji_};
  if (narrow) order << more_;
  for (QToolButton* b : std::as_const(toolButtons_)) order << b;
  order << field_ << send_;
  for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  if (hadFocus) field_->setFocus(Qt::OtherFocusReason);
}

void ChatComposerRow::fitFieldHeight() {
  // One to five visible lines, growing with the text.
  const QFontMetrics fm(field_->font());
  int lines = 0;
  for (QTextBlock b = field_->document()->begin(); b.isValid(); b = b.next()) {
    lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
  }
  // Past five lines the field scrolls instead of growing.
  field_->setVerticalScrollBarPolicy(lines > 5 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  lines = std::clamp(lines, 1, 5);
  field_->setFixedHeight(lines * fm.lineSpacing() + 18);
}

}  // namespace tavrune
