#include "features/voice/broadcasts/presentation/views/stream_chat_panel.h"

#include "core/app_kernel/l10n.h"
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"
#include "features/voice/broadcasts/presentation/views/stream_chat_line_delegate.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/text_context_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

StreamChatPanel::StreamChatPanel(BroadcastSession& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("stream_chat_panel"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#stream_chat_panel{background:#1e1f22;}"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  auto* header = new QHBoxLayout();
  header->addWidget(materialIconLabel(QStringLiteral("forum"), 14, QColor(0xFF949BA4), this));
  auto* title = new QLabel(L10n::t(QStringLiteral("stream_chat")), this);
  title->setStyleSheet(QStringLiteral("color:#949ba4;font-size:12px;font-weight:bold;"));
  header->addWidget(title, 1);
  column->addLayout(header);

  lines_ = new QListWidget(this);
  lines_->setObjectName(QStringLiteral("stream_chat_lines"));
  lines_->setFrameShape(QFrame::NoFrame);
  lines_->setStyleSheet(QStringLiteral("QListWidget{background:transparent;font-size:13px;}"));
  lines_->setSelectionMode(QAbstractItemView::NoSelection);
  lines_->setWordWrap(true);
  lines_->setItemDelegate(new StreamChatLineDelegate(lines_));
  // A width change wraps every line again.
  lines_->setResizeMode(QListView::Adjust);
  // Takes what a short list leaves, nothing from a full one.
  column->addStretch(0);
  column->addWidget(lines_, 1);

  auto* row = new QHBoxLayout();
  input_ = new QLineEdit(this);
  input_->setObjectName(QStringLiteral("stream_chat_input"));
  input_->setPlaceholderText(L10n::t(QStringLiteral("stream_chat_hint")));
  installAppTextContextMenu(input_);
  row->addWidget(input_, 1);
  auto* sendButton = shellIconButton(QStringLiteral("send"), L10n::t(QStringLiteral("send")), this);
  sendButton->setObjectName(QStringLiteral("stream_chat_send"));
  row->addWidget(sendButton);
  column->addLayout(row);
  connect(input_, &QLineEdit::returnPressed, this, &StreamChatPanel::send);
  connect(sendButton, &QToolButton::clicked, this, &StreamChatPanel::send);
  connect(&session_, &BroadcastSession::changed, this, &StreamChatPanel::sync);
  sync();
}

void StreamChatPanel::sync() {
  const QList<StreamChatMsg>& chat = session_.chat();
  // The lines shown are a window on the session's: find where the shown
  // ones start in the new list (older ones were dropped) and append the rest.
  int shown = lines_->count();
  int dropped = 0;
  while (dropped < shown) {
    const int overlap = shown - dropped;
    if (overlap <= chat.size() &&
        lines_->item(dropped)->data(Qt::UserRole).toString() == chat[0].username + QLatin1Char('\n') + chat[0].text &&
        lines_->item(shown - 1)->data(Qt::UserRole).toString() ==
            chat[overlap - 1].username + QLatin1Char('\n') + chat[overlap - 1].text) {
      break;
    }
    ++dropped;
  }
  const bool atBottom = lines_->count() == 0 || lines_->currentRow() < 0;
  for (int i = 0; i < dropped; ++i) delete lines_->takeItem(0);
  for (int i = lines_->count(); i < chat.size(); ++i) {
    auto* item = new QListWidgetItem(lines_);
    item->setData(Qt::UserRole, chat[i].username + QLatin1Char('\n') + chat[i].text);
  }
  fitLines();
  if (atBottom) lines_->scrollToBottom();
}

void StreamChatPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitLines();
}

void StreamChatPanel::fitLines() {
  const int frame = 2 * lines_->frameWidth();
  int content = 0;
  // Only until the lines would fill the panel: then the list takes it all.
  for (int i = lines_->count() - 1; i >= 0 && content <= height(); --i) {
    content += lines_->sizeHintForRow(i) + 2 * lines_->spacing();
  }
  lines_->setMaximumHeight(content > height() ? QWIDGETSIZE_MAX : content + frame);
}

void StreamChatPanel::send() {
  const QString text = input_->text().trimmed();
  if (text.isEmpty()) return;
  session_.sendChat(text);
  input_->clear();
}

}  // namespace tavrune
