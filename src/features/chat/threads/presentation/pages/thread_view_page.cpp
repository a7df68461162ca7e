#include "features/chat/threads/presentation/pages/thread_view_page.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/di/providers.h"
#include "core/json/json_read.h"
#include "core/realtime/gateway_client.h"
#include "features/chat/chat/presentation/views/jump_to_bottom_fab.h"
#include "features/chat/messages/domain/entities/chat_message.h"
#include "features/chat/messages/presentation/controllers/component_interactions.h"
#include "features/chat/messages/presentation/views/bot_interaction_dialogs.h"
#include "features/chat/messages/presentation/views/component_press.h"
#include "features/chat/messages/presentation/views/report_category_dialog.h"
#include "features/chat/threads/presentation/controllers/threads_controller.h"
#include "features/chat/threads/presentation/views/thread_message_actions.h"
#include "features/chat/threads/presentation/views/thread_message_list.h"
#include "features/chat/threads/presentation/widgets/threads_app_bar.h"
#include "features/chat/threads/threads_providers.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/uploads/pick_and_upload.h"
#include "shared/views/outside_link.h"
#include "shared/views/show_api_error.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Where a thread's unsent text is kept among the drafts.
QString threadDraftKey(const QString& threadId) { return QStringLiteral("thread:") + threadId; }

QToolButton* threadComposerButton(const QString& objectName, const QString& glyph, const QString& tooltipKey,
                                  const QColor& colour, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setAutoRaise(true);
  button->setIcon(materialIcon(glyph, colour, 22));
  button->setIconSize(QSize(22, 22));
  button->setFixedSize(38, 38);
  button->setToolTip(L10n::t(tooltipKey));
  button->setAccessibleName(L10n::t(tooltipKey));
  return button;
}

}  // namespace

ThreadViewPage::ThreadViewPage(QString threadId, QString title, QString viewer, QString token, ThreadMessageOps ops,
                               QWidget* parent)
    : QWidget(parent),
      threadId_(std::move(threadId)),
      title_(std::move(title)),
      viewer_(std::move(viewer)),
      token_(std::move(token)),
      ops_(std::move(ops)) {
  const Theme& theme = currentTheme();
  setObjectName(QStringLiteral("thread_view_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new ThreadsAppBar(QStringLiteral("🧵 ") + title_, true, this);
  connect(bar, &ThreadsAppBar::backRequested, this, &ThreadViewPage::backRequested);
  column->addWidget(bar);

  auto* areaHost = new QWidget(this);
  area_ = new QStackedLayout(areaHost);
  auto* spinnerPane = new QWidget(areaHost);
  auto* spinnerBox = new QVBoxLayout(spinnerPane);
  auto* spinner = new Spinner(32, spinnerPane);
  spinner->setObjectName(QStringLiteral("thread_spinner"));
  spinnerBox->addWidget(spinner, 0, Qt::AlignCenter);
  area_->addWidget(spinnerPane);
  empty_ = threadsHintLabel(L10n::t(QStringLiteral("no_messages")), areaHost);
  empty_->setObjectName(QStringLiteral("thread_empty"));
  area_->addWidget(empty_);
  list_ = new ThreadMessageList(viewer_, areaHost);
  area_->addWidget(list_);
  connect(list_, &ThreadMessageList::actionsRequested, this, &ThreadViewPage::actions);
  connect(list_, &ThreadMessageList::reactRequested, this, [this](const QJsonObject& m, const QString& emoji) {
    react(chat::messageId(m), emoji);
  });
  connect(list_, &ThreadMessageList::linkActivated, this, [this](const QString& url) { openOutsideLinkLater(this, url); });
  // Bot buttons and selects go through the same interaction path as in a channel.
  auto* components = new ComponentInteractions(this);
  QPointer<ThreadViewPage> alive(this);
  components->setResolver([alive](QString interactionId) -> QCoro::Task<> {
    if (!alive) co_return;
    BotReplyOptions options;
    options.initialMs = ComponentInteractions::kReplyWaitMs;
    QCoro::Task<> resolving = resolveBotInteraction(alive, interactionId, L10n::t(QStringLiteral("bot_reply")), options);
    co_await std::move(resolving);
  });
  connect(components, &ComponentInteractions::failed, this, [this](const QString& text) { showSnack(this, text); });
  connect(list_, &ThreadMessageList::componentPressed, this,
          [this, components](const ComponentPress& press) { pressBotComponent(this, *components, press); });
  column->addWidget(areaHost, 1);

  // Over the list itself, not its viewport, so a scroll of the rows never
  // carries it along.
  jump_ = new JumpToBottomFab(list_->verticalScrollBar(), list_);
  list_->viewport()->installEventFilter(this);

  replyBar_ = new QWidget(this);
  replyBar_->setObjectName(QStringLiteral("thread_reply_bar"));
  auto* replyRow = new QHBoxLayout(replyBar_);
  replyRow->setContentsMargins(12, 4, 8, 4);
  replyRow->addWidget(materialIconLabel(QStringLiteral("reply"), 18, theme.onSurfaceVariant, replyBar_));
  replyText_ = threadsPlainLabel(QString(), replyBar_);
  replyText_->setObjectName(QStringLiteral("thread_reply_text"));
  replyText_->setMinimumWidth(40);
  replyText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  replyRow->addWidget(replyText_, 1);
  auto* cancelReply = threadComposerButton(QStringLiteral("thread_cancel_reply"), QStringLiteral("close"),
                                           QStringLiteral("cancel_reply"), theme.onSurfaceVariant, replyBar_);
  connect(cancelReply, &QToolButton::clicked, this, [this] { setReplyTarget(std::nullopt); });
  replyRow->addWidget(cancelReply);
  replyBar_->hide();
  column->addWidget(replyBar_);

  auto* composerRow = new QHBoxLayout();
  composerRow->setContentsMargins(8, 6, 8, 8);
  composerRow->setSpacing(4);
  auto* attachButton = threadComposerButton(QStringLiteral("thread_attach"), QStringLiteral("attach_file"),
                                            QStringLiteral("attach"), theme.onSurfaceVariant, this);
  connect(attachButton, &QToolButton::clicked, this, [this] { attach(); });
  composerRow->addWidget(attachButton, 0, Qt::AlignBottom);
  composer_ = new QPlainTextEdit(this);
  composer_->setObjectName(QStringLiteral("thread_composer"));
  composer_->setPlaceholderText(L10n::t(QStringLiteral("write_thread")) + QStringLiteral(" (Shift+Enter: ") +
                                L10n::t(QStringLiteral("newline_word")) + QLatin1Char(')'));
  composer_->setTabChangesFocus(true);
  composer_->installEventFilter(this);
  connect(composer_, &QPlainTextEdit::textChanged, this, &ThreadViewPage::fitComposer);
  composerRow->addWidget(composer_, 1);
  auto* sendButton = threadComposerButton(QStringLiteral("thread_send"), QStringLiteral("send"),
                                          QStringLiteral("send"), kBrand(), this);
  connect(sendButton, &QToolButton::clicked, this, [this] { send(); });
  composerRow->addWidget(sendButton, 0, Qt::AlignBottom);
  column->addLayout(composerRow);
  fitComposer();

  if (hasAppContainer()) {
    controller_ = appContainer().read(threadsControllerProvider);
    if (auto gateway = appContainer().read(gatewayClientProvider)) {
      connect(gateway.get(), &GatewayClient::event, this, &ThreadViewPage::onEvent);
    }
  }
  showMessages();
  // A message that failed to go out while the thread was last open.
  composer_->setPlainText(AppSettings::drafts.value(threadDraftKey(threadId_), QString()));
  composer_->moveCursor(QTextCursor::End);
  // Typing starts in the composer, not on the back button.
  composer_->setFocus();
  load();
}

void ThreadViewPage::fitComposer() {
  // One to five lines high, growing with the text.
  const int line = composer_->fontMetrics().lineSpacing();
  const int lines = std::clamp(int(composer_->document()->size().height()), 1, 5);
  const int frame = composer_->frameWidth() * 2 + int(composer_->document()->documentMargin() * 2);
  composer_->setFixedHeight(lines * line + frame + 12);
}

void ThreadViewPage::placeJump() {
  // At the corner of the rows, beside the scroll bar, on either side.
  const QRect rows = list_->viewport()->geometry();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const int x = rtl ? rows.left() + kJumpInset : rows.right() + 1 - jump_->width() - kJumpInset;
  jump_->move(x, rows.bottom() + 1 - jump_->height() - kJumpInset);
}

bool ThreadViewPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::Resize) placeJump();
  if (watched == composer_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
      send();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ThreadViewPage::onEvent(const GwEvent& event) {
  if (event.t == QLatin1String("__ready")) {
    load();
    return;
  }
  // The same text only: a number in "thread" names no thread of ours.
  const QJsonValue thread = event.d.value(QLatin1StringView("thread"));
  if (event.t == QLatin1String("THREAD_MESSAGE") && thread.isString() && thread.toString() == threadId_) load();
}

void ThreadViewPage::showMessages() {
  if (!messages_.isEmpty()) {
    area_->setCurrentIndex(2);
  } else {
    area_->setCurrentIndex(loaded_ ? 1 : 0);
  }
}

void ThreadViewPage::setReplyTarget(std::optional<QJsonObject> message) {
  replyTarget_ = std::move(message);
  refreshReplyBar();
}

void ThreadViewPage::refreshReplyBar() {
  replyBar_->setVisible(replyTarget_.has_value());
  if (!replyTarget_) return;
  const QString line = L10n::t(QStringLiteral("replying_to_w")) + QLatin1Char(' ') +
                       json::text(replyTarget_->value(QLatin1StringView("username"))) + QStringLiteral(": ") +
                       json::text(replyTarget_->value(QLatin1StringView("text")));
  replyText_->setText(replyText_->fontMetrics().elidedText(line.simplified(), Qt::ElideRight,
                                                           std::max(80, replyBar_->width() - 90)));
  setPlainToolTip(replyText_, line);
}

QCoro::Task<> ThreadViewPage::load() {
  if (!controller_) co_return;
  QPointer<ThreadViewPage> self(this);
  auto controller = controller_;
  std::optional<QList<QJsonObject>> got;
  try {
    auto task = controller->getThreadMessages(threadId_);
    got = co_await std::move(task);
  } catch (...) {
    // A failed load keeps the list shown.
  }
  if (!self) co_return;
  if (got) {
    messages_ = std::move(*got);
    list_->setMessages(messages_);
  }
  loaded_ = true;
  showMessages();
  if (got) {
    // After the rows are laid out, end at the newest message.
    QTimer::singleShot(0, list_, [list = QPointer<ThreadMessageList>(list_)] {
      if (list) list->scrollToEnd();
    });
  }
}

QCoro::Task<> ThreadViewPage::send() {
  if (!controller_) co_return;
  const QString text = composer_->toPlainText().trimmed();
  if (text.isEmpty()) co_return;
  QPointer<ThreadViewPage> self(this);
  auto controller = controller_;
  composer_->clear();
  QJsonObject body{{"thread", threadId_}, {"text", text}};
  if (replyTarget_) {
    body.insert(QStringLiteral("replyTo"), QJsonValue(chat::messageId(*replyTarget_)));
    setReplyTarget(std::nullopt);
  }
  const QString draftKey = threadDraftKey(threadId_);
  auto task = controller->sendThreadMessage(body);
  const int status = co_await std::move(task);
  if (status == 200) {
    AppSettings::drafts.remove(draftKey);
    if (self) load();
    co_return;
  }
  // The text comes back in front of anything typed since, and is stored as
  // the thread's draft, so neither a new text nor a closed page loses it.
  const QString typedSince = self ? composer_->toPlainText() : QString();
  const QString kept = typedSince.trimmed().isEmpty() ? text : text + QLatin1Char('\n') + typedSince;
  AppSettings::drafts.insert(draftKey, kept);
  Prefs::saveSets();
  if (!self) co_return;
  load();
  composer_->setPlainText(kept);
  composer_->moveCursor(QTextCursor::End);
  showApiError(this, status);
}

QCoro::Task<> ThreadViewPage::attach() {
  if (!controller_) co_return;
  QPointer<ThreadViewPage> self(this);
  auto controller = controller_;
  auto picked = pickAndUpload(this, token_);
  const std::optional<QString> url = co_await std::move(picked);
  if (!self || !url) co_return;
  const QString text = composer_->toPlainText().trimmed();
  composer_->clear();
  QJsonObject body{{"thread", threadId_}, {"attachment", *url}};
  if (!text.isEmpty()) body.insert(QStringLiteral("text"), text);
  auto task = controller->sendThreadMessage(body);
  const int status = co_await std::move(task);
  if (!self) co_return;
  load();
  // As with a plain send, a refused attachment gives the typed text back.
  if (status != 200 && !text.isEmpty() && composer_->toPlainText().isEmpty()) composer_->setPlainText(text);
  showApiError(this, status);
}

QCoro::Task<> ThreadViewPage::react(qint64 messageId, QString emoji) {
  if (!ops_.react) co_return;
  QPointer<ThreadViewPage> self(this);
  auto react = ops_.react;
  auto task = react(emoji, messageId);
  co_await std::move(task);
  if (!self) co_return;
  load();
}

void ThreadViewPage::actions(const QJsonObject& message) {
  const qint64 id = chat::messageId(message);
  if (id == 0) return;
  // The sheet calls these only while this page lives.
  ThreadMessageSheetActions sheet;
  sheet.react = [this](qint64 messageId, const QString& emoji) { react(messageId, emoji); };
  sheet.edit = [this](qint64 messageId, const QString& text) { edit(messageId, text); };
  sheet.remove = [this](qint64 messageId) { return deleteMessage(messageId); };
  sheet.reply = [this](const QJsonObject& target) { setReplyTarget(target); };
  sheet.report = [this](const QJsonObject& target) { reportThreadMsg(target); };
  openThreadMessageSheet(this, message, isOwnThreadMessage(message, viewer_), std::move(sheet));
}

QCoro::Task<> ThreadViewPage::deleteMessage(qint64 messageId) {
  if (!ops_.deleteMessage) co_return;
  QPointer<ThreadViewPage> self(this);
  auto remove = ops_.deleteMessage;
  auto task = remove(messageId);
  const int status = co_await std::move(task);
  if (!self) co_return;
  load();
  if (status != 200) showSnack(this, L10n::t(QStringLiteral("error_short")));
}

QCoro::Task<> ThreadViewPage::edit(qint64 messageId, QString text) {
  if (!ops_.edit) co_return;
  QPointer<ThreadViewPage> self(this);
  auto editOp = ops_.edit;
  auto asked = askEditedText(this, text);
  const std::optional<QString> edited = co_await std::move(asked);
  if (!self || !edited) co_return;
  const QString trimmed = edited->trimmed();
  if (trimmed.isEmpty()) co_return;
  auto task = editOp(messageId, trimmed);
  const int status = co_await std::move(task);
  if (!self) co_return;
  load();
  showApiError(this, status);
}

QCoro::Task<> ThreadViewPage::reportThreadMsg(QJsonObject message) {
  if (!controller_) co_return;
  QPointer<ThreadViewPage> self(this);
  auto controller = controller_;
  const QString user = json::text(message.value(QLatin1StringView("username")));
  const QString context = threadReportContext(messages_, message);
  auto asked = askReportCategory(this, user, context);
  const std::optional<QString> category = co_await std::move(asked);
  if (!self || !category) co_return;
  auto task = controller->report(*category, QStringLiteral("[Thread evidence]\n") + context, user);
  const int status = co_await std::move(task);
  if (!self) co_return;
  showSnack(this, L10n::t(status == 200 ? QStringLiteral("report_sent") : QStringLiteral("error_short")));
}

}  // namespace tavrune
