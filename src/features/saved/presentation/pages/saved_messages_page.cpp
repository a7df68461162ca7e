/*
 * Shows the saved messages as a scrolling list from which the user can jump to a message or drop
 * it. The state is entries_ and loading_; load() and remove() change it after a reply and then
 * call rebuild(), which replaces the whole content of the scroll area. Both coroutines can outlive
 * the page, so they test a QPointer before touching a member again. Row handlers work on copies,
 * since the entries they were built from may be replaced.
 */
#include "features/saved/presentation/pages/saved_messages_page.h"

#include "shared/widgets/app_bar.h"
#include "core/app_kernel/l10n.h"
#include "core/server/server_config.h"
#include "features/friends/presentation/views/social_rows.h"
#include "features/saved/presentation/controllers/saved_controller.h"
#include "features/saved/saved_providers.h"
#include "features/shell/presentation/widgets/shell_view_helpers.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/layout_aligned_text.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

class SavedEntryRow : public QWidget {
 public:
  using QWidget::QWidget;
  // Stays empty for a message that is no longer available, which makes the row inert.
  std::function<void()> onTap;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Only the left button counts. A click on one of the row's buttons is consumed by that button
    // and does not also trigger the row.
    if (onTap && event->button() == Qt::LeftButton) onTap();
    QWidget::mouseReleaseEvent(event);
  }
};

QFrame* savedEntryDivider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(currentTheme().outlineVariant.name()));
  return line;
}

}  // namespace

SavedMessagesPage::SavedMessagesPage(ProviderContainer& container, std::function<bool(const QString&)> openLink,
                                     QWidget* parent)
    : QWidget(parent), controller_(container.read(savedControllerProvider)), openLink_(std::move(openLink)) {
  setObjectName(QStringLiteral("saved_messages_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appBar(t(QStringLiteral("saved_messages")), true, this, [this] { Q_EMIT backRequested(); }));
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("saved_scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  column->addWidget(scroll_, 1);
  rebuild();
  // Comes last because the coroutine runs up to its first suspension right away, and rebuild()
  // needs scroll_ to exist.
  load();
}

SavedMessagesPage::~SavedMessagesPage() = default;

QCoro::Task<> SavedMessagesPage::load() {
  QPointer<SavedMessagesPage> self(this);
  // The local copy keeps the controller alive until the reply is in, even if the page goes first.
  auto controller = controller_;
  QCoro::Task<std::optional<QList<SavedMessage>>> request = controller->getSaved();
  std::optional<QList<SavedMessage>> fresh = co_await request;
  if (!self) co_return;
  // No value leaves entries_ as it was, whereas an empty list is a real answer and clears it.
  if (fresh) entries_ = std::move(*fresh);
  loading_ = false;
  rebuild();
}

QCoro::Task<> SavedMessagesPage::remove(qint64 messageId) {
  QPointer<SavedMessagesPage> self(this);
  auto controller = controller_;
  QCoro::Task<bool> request = controller->remove(messageId);
  const bool removed = co_await request;
  // A refused removal leaves the row in place without a message.
  if (!self || !removed) co_return;
  // Edits the local list instead of loading it again. Every entry with this id goes, and nothing
  // happens if a load already dropped it.
  entries_.removeIf([messageId](const SavedMessage& e) { return e.messageId == messageId; });
  rebuild();
  showSnack(this, t(QStringLiteral("message_unsaved")));
}

void SavedMessagesPage::jump(const SavedMessage& entry) {
  // Without both parts there is no path to build. Channel "general" and message 42 give
  // "/channels/general/42".
  if (entry.channelId.isEmpty() || entry.messageId == 0) return;
  const QString path = QStringLiteral("/channels/") + entry.channelId + QLatin1Char('/') + QString::number(entry.messageId);
  // True means the link was handled. With no handler, or one that answers false, the full web
  // address goes to the clipboard instead.
  if (openLink_ && openLink_(path)) return;
  QApplication::clipboard()->setText(ServerConfig::webBase() + path);
  showSnack(this, t(QStringLiteral("link_copied")));
}

void SavedMessagesPage::rebuild() {
  QWidget* body = nullptr;
  // Tested before the empty case, so the "no saved messages" note does not show while the list is
  // still loading.
  if (loading_) {
    body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->addWidget(new Spinner(32, body), 0, Qt::AlignCenter);
  } else if (entries_.isEmpty()) {
    body = socialCentredNote(t(QStringLiteral("no_saved_messages")), nullptr);
    body->setObjectName(QStringLiteral("no_saved_messages"));
  } else {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("saved_list"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < entries_.size(); ++i) {
      // Dividers go between rows only: three entries get two.
      if (i > 0) rows->addWidget(savedEntryDivider(list));
      rows->addWidget(row(entries_[i], list));
    }
    // Takes the spare height, so a short list stays at the top of the resizable scroll area.
    rows->addStretch(1);
    body = list;
  }
  // A row's own button may have started this rebuild: the old rows go once
  // the event is over.
  if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
  // setWidget would delete a widget still in place at once, which is why the old one is taken out
  // first. The scroll area then owns the new body.
  scroll_->setWidget(body);
}

QWidget* SavedMessagesPage::row(const SavedMessage& entry, QWidget* parent) {
  auto* row = new SavedEntryRow(parent);
  row->setObjectName(QStringLiteral("saved_row"));
  row->setProperty("messageId", entry.messageId);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 8, 12, 8);
  line->setSpacing(12);
  line->addWidget(materialIconLabel(QStringLiteral("bookmark"), 22, kBrand(), row), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = plainLabel(entry.available ? entry.username : t(QStringLiteral("no_longer_available")), row);
  title->setObjectName(QStringLiteral("row_title"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  if (!entry.available) {
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, currentTheme().onSurfaceVariant);
    title->setPalette(pal);
  }
  alignWithLayout(title);
  texts->addWidget(title);
  if (entry.available) {
    auto* text = plainLabel(entry.text, row);
    text->setObjectName(QStringLiteral("row_subtitle"));
    text->setWordWrap(true);
    // Caps the wrapped text at about two lines: with a line spacing of 17 the limit is 36 pixels,
    // and longer text is cut off.
    text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
    alignWithLayout(text);
    texts->addWidget(text);
  }
  line->addLayout(texts, 1);

  QPointer<SavedMessagesPage> self(this);
  // The handlers capture this copy because the reference points into entries_, which load() and
  // remove() change.
  const SavedMessage copy = entry;
  if (entry.available) {
    row->setAccessibleName(entry.username + QStringLiteral(": ") + entry.text);
    row->setCursor(Qt::PointingHandCursor);
    auto* open = shellIconButton(QStringLiteral("open_in_new"), t(QStringLiteral("jump_to_message")), row, 18);
    open->setObjectName(QStringLiteral("jump_button"));
    connect(open, &QToolButton::clicked, this, [this, copy] { jump(copy); });
    line->addWidget(open);
    // A plain std::function is not disconnected when the page dies, as the signal connections are,
    // so it checks the page itself.
    row->onTap = [self, copy] {
      if (self) self->jump(copy);
    };
  } else {
    row->setAccessibleName(t(QStringLiteral("no_longer_available")));
  }
  // Outside the branch above, so an unavailable message can still be removed from the list.
  auto* drop = shellIconButton(QStringLiteral("bookmark_remove"), t(QStringLiteral("remove_from_saved")), row, 18);
  drop->setObjectName(QStringLiteral("remove_button"));
  const qint64 id = entry.messageId;
  // The returned task is dropped, but the removal runs on to its end.
  connect(drop, &QToolButton::clicked, this, [this, id] { remove(id); });
  line->addWidget(drop);
  return row;
}

}  // namespace tavrune
