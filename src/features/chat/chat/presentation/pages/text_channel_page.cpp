#include "features/chat/chat/presentation/pages/text_channel_page.h"

#include "core/analytics/analytics.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/guild_stickers.h"
#include "core/app_kernel/l10n.h"
#include "core/chat_source/channel_chat_source.h"
#include "core/chat_source/chat_source.h"
#include "core/chat_source/dm_chat_source.h"
#include "core/chat_source/group_chat_source.h"
#include "core/di/kept_value.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/realtime/identity_store.h"
#include "features/chat/chat/presentation/controllers/channel_tools.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/controllers/chat_media_port.h"
#include "features/chat/chat/presentation/controllers/chat_page_actions.h"
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/chat/presentation/controllers/poll_cards.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"
#include "features/chat/chat/presentation/controllers/voice_note_controller.h"
#include "features/chat/chat/presentation/pages/chat_composer_row.h"
#include "features/chat/chat/presentation/pages/chat_page_dialogs.h"
#include "features/chat/chat/presentation/views/emoji_sheet.h"
#include "features/chat/chat/presentation/views/jump_to_latest_button.h"
#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "features/chat/chat/presentation/views/slash_command_bar.h"
#include "features/chat/chat/presentation/views/slash_picker_panel.h"
#include "features/chat/chat/presentation/views/suggestion_panel.h"
#include "features/chat/chat/presentation/views/voice_recording_bar.h"
#include "features/chat/message_ops/message_ops_providers.h"
#include "features/chat/messages/domain/entities/chat_message.h"
#include "features/chat/messages/presentation/controllers/component_interactions.h"
#include "features/chat/saved/saved_providers.h"
#include "shared/desktop/desktop_shell.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/uploads/upload_bytes.h"
#include "shared/views/outside_link.h"
#include "features/identity/developers/domain/rules/bot_rules.h"
#include "core/server/server_config.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrune {

namespace {

ConversationKind kindOfSource(const ChatSource* source) {
  if (dynamic_cast<const DmChatSource*>(source)) return ConversationKind::Direct;
  if (dynamic_cast<const GroupChatSource*>(source)) return ConversationKind::Group;
  return ConversationKind::Channel;
}

QToolButton* headerAction(QWidget* parent, const QString& icon, const QString& tipKey, const QString& name, int size) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(materialIcon(icon, currentTheme().onSurfaceVariant, size));
  b->setIconSize(QSize(size, size));
  b->setToolTip(L10n::t(tipKey));
  b->setAccessibleName(L10n::t(tipKey));
  b->setAutoRaise(true);
  return b;
}

QString typingLine(const QStringList& names) {
  if (names.isEmpty()) return {};
  if (names.size() == 1) return names[0] + QLatin1Char(' ') + L10n::t(QStringLiteral("is_typing"));
  if (names.size() == 2) {
    return names[0] + QStringLiteral(", ") + names[1] + QLatin1Char(' ') + L10n::t(QStringLiteral("are_typing"));
  }
  return L10n::t(QStringLiteral("several_typing"));
}

}  // namespace

TextChannelPage::TextChannelPage(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
  setObjectName(QStringLiteral("textChannelPage"));
  setAcceptDrops(true);
  kind_ = params_.source ? kindOfSource(params_.source.get()) : ConversationKind::Channel;
  model_ = std::make_unique<ChatPageModel>(ChatPageModel::Params{params_.channelId, params_.name, params_.username,
                                                                params_.source, params_.jumpTo});
  composer_ = std::make_unique<ChatComposerModel>(*model_);
  composer_->setEventLog([](const QString& name, const QVariantMap& params) { Analytics::instance().log(name, params); });
  actions_ = std::make_unique<ChatPageActions>(*model_, *composer_);
  slash_ = std::make_unique<SlashController>(*model_, *composer_);
  // Without a session container (pages built before sign-in wiring) the
  // message operations are simply absent.
  if (hasAppContainer()) ops_ = appContainer().read(messageOpsControllerProvider);
  actions_->setMessageOps(ops_);
  tools_ = std::make_unique<ChannelTools>(*model_, ops_);
  QPointer<TextChannelPage> self(this);
  const QString token = params_.token;
  actions_->setUploader([self, token](QByteArray bytes, QString name) {
    return uploadBytes(self.data(), token, std::move(bytes), std::move(name));
  });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildHeader());
  column->addWidget(buildMessageArea(), 1);

  typingLabel_ = new QLabel(this);
  typingLabel_->setObjectName(QStringLiteral("typingLine"));
  typingLabel_->setTextFormat(Qt::PlainText);
  typingLabel_->setContentsMargins(16, 0, 16, 0);
  typingLabel_->setStyleSheet(QStringLiteral("color: %1; font-style: italic; font-size: 12px;")
                                  .arg(currentTheme().onSurfaceVariant.name()));
  column->addWidget(typingLabel_);
  buildBotParts();
  column->addWidget(slashPicker_);
  suggestionPanel_ = new SuggestionPanel(*composer_, this);
  column->addWidget(suggestionPanel_);
  column->addWidget(slashBar_);

  replyBar_ = new QWidget(this);
  replyBar_->setObjectName(QStringLiteral("replyBar"));
  auto* replyRow = new QHBoxLayout(replyBar_);
  replyRow->setContentsMargins(16, 2, 12, 2);
  replyRow->addWidget(materialIconLabel(QStringLiteral("reply"), 16, currentTheme().onSurfaceVariant, replyBar_));
  replyLabel_ = new QLabel(replyBar_);
  replyLabel_->setTextFormat(Qt::PlainText);
  replyLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().onSurfaceVariant.name()));
  replyRow->addWidget(replyLabel_, 1);
  auto* cancelReply = headerAction(replyBar_, QStringLiteral("close"), QStringLiteral("cancel_reply"),
                                   QStringLiteral("cancelReply"), 16);
  connect(cancelReply, &QToolButton::clicked, this, [this] { composer_->setReplyTo(std::nullopt); });
  replyRow->addWidget(cancelReply);
  column->addWidget(replyBar_);

  if (params_.lockReason) {
    auto* lock = new QLabel(QStringLiteral("🔒  ") + *params_.lockReason, this);
    lock->setObjectName(QStringLiteral("lockNotice"));
    lock->setTextFormat(Qt::PlainText);
    lock->setAlignment(Qt::AlignCenter);
    lock->setMinimumHeight(48);
    lock->setStyleSheet(QStringLiteral("background: rgba(0,0,0,60); color: %1;").arg(currentTheme().onSurfaceVariant.name()));
    column->addWidget(lock);
  } else {
    composerRow_ = new ChatComposerRow(this);
    composerRow_->setMaxLength(AppSettings::premium ? 4000 : 2000);
    composerRow_->setHint(L10n::t(QStringLiteral("write_message")) + QStringLiteral(" (Shift+Enter: ") +
                          L10n::t(QStringLiteral("newline_word")) + QLatin1Char(')'));
    composerRow_->setTools(composerTools(kind_, model_->assistant().active, !AppSettings::guildStickers.isEmpty()));
    composerRow_->field()->installEventFilter(this);
    connect(composerRow_, &ChatComposerRow::toolTriggered, this, &TextChannelPage::runTool);
    connect(composerRow_->sendButton(), &QToolButton::clicked, this, [this] {
      if (slash_->active()) slash_->enter();
      else composer_->send();
    });
    connect(composerRow_->emojiButton(), &QToolButton::clicked, this, [this] {
      EmojiSheet::popUp(EmojiSheet::Kind::Composer, this, composerRow_->emojiButton()->mapToGlobal(QPoint(0, 0)),
                        [this](const QString& e) { composer_->insertEmoji(e); });
    });
    connect(composerRow_->field(), &QPlainTextEdit::textChanged, this, [this] {
      const QString text = composerRow_->field()->toPlainText();
      if (text == composer_->text()) return;
      const QTextCursor c = composerRow_->field()->textCursor();
      composer_->userEdited(text, c.selectionStart(), c.selectionEnd());
    });
    // The model keeps the caret, so an emoji lands where the user left it.
    connect(composerRow_->field(), &QPlainTextEdit::cursorPositionChanged, this, [this] {
      const QTextCursor c = composerRow_->field()->textCursor();
      composer_->setSelection(c.selectionStart(), c.selectionEnd());
    });
    connect(composer_.get(), &ChatComposerModel::textReplaced, this, [this](const QString& text, int caret) {
      QPlainTextEdit* f = composerRow_->field();
      if (f->toPlainText() != text) f->setPlainText(text);
      QTextCursor c = f->textCursor();
      c.setPosition(caret < 0 ? static_cast<int>(text.size()) : std::min<int>(caret, static_cast<int>(text.size())));
      f->setTextCursor(c);
    });
    column->addWidget(composerRow_);

    ChatPageActions* actions = actions_.get();
    voice_ = std::make_unique<VoiceNoteController>(
        &makeVoiceNoteRecorder,
        &DesktopShell::readAudioClipBytes,
        [actions](QByteArray bytes, QString name) { return actions->uploadBytesAndSend(std::move(bytes), std::move(name)); });
    connect(voice_.get(), &VoiceNoteController::notice, this, &TextChannelPage::showNotice);
    connect(voice_.get(), &VoiceNoteController::changed, this, &TextChannelPage::refreshRecording);
    recordingBar_ = new VoiceRecordingBar(*voice_, this);
    recordingBar_->hide();
    column->addWidget(recordingBar_);
  }

  connect(model_.get(), &ChatPageModel::notice, this, &TextChannelPage::showNotice);
  connect(composer_.get(), &ChatComposerModel::notice, this, &TextChannelPage::showNotice);
  connect(actions_.get(), &ChatPageActions::notice, this, &TextChannelPage::showNotice);
  connect(actions_.get(), &ChatPageActions::noticeText, this, [this](const QString& text) { showSnack(this, text); });
  connect(composer_.get(), &ChatComposerModel::replyChanged, this, &TextChannelPage::refreshReplyBar);
  connect(model_.get(), &ChatPageModel::messagesReset, this, &TextChannelPage::refreshState);
  connect(model_.get(), &ChatPageModel::loadedChanged, this, &TextChannelPage::refreshState);
  connect(model_.get(), &ChatPageModel::typingChanged, this, &TextChannelPage::refreshState);
  connect(model_.get(), &ChatPageModel::readMarkerChanged, this, &TextChannelPage::refreshState);
  connect(model_.get(), &ChatPageModel::pendingAppended, this, &TextChannelPage::refreshState);
  connect(model_.get(), &ChatPageModel::olderPrepended, this, &TextChannelPage::refreshState);
  connect(model_.get(), &ChatPageModel::messageRemoved, this, &TextChannelPage::refreshState);
  connect(model_.get(), &ChatPageModel::messagePatched, this, &TextChannelPage::refreshHeaderTools);
  connect(model_.get(), &ChatPageModel::assistantChanged, this, &TextChannelPage::refreshHeaderTools);
  connect(tools_.get(), &ChannelTools::notice, this, &TextChannelPage::showNotice);
  const auto rebuildTools = [this] {
    if (composerRow_) {
      composerRow_->setTools(composerTools(kind_, model_->assistant().active, !AppSettings::guildStickers.isEmpty()));
    }
  };
  connect(model_.get(), &ChatPageModel::assistantChanged, this, rebuildTools);
  // The guild's stickers may arrive after the page opened.
  connect(&guildStickersRevision(), &RevisionCounter::changed, this, rebuildTools);

  refreshState();
  refreshReplyBar();
  model_->start(params_.gateway);
  composer_->restoreDraft();
  if (kind_ == ConversationKind::Channel && hasAppContainer()) loadSavedIds();
  if (kind_ == ConversationKind::Channel) slash_->loadChannelCommands();
}

TextChannelPage::~TextChannelPage() = default;

QWidget* TextChannelPage::buildHeader() {
  auto* bar = new QWidget(this);
  bar->setObjectName(params_.embedded ? QStringLiteral("chatHeaderStrip") : QStringLiteral("chatAppBar"));
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, params_.embedded ? currentTheme().pageBackground : currentTheme().appBarBackground);
  bar->setPalette(pal);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(params_.embedded ? 8 : 16, params_.embedded ? 4 : 8, 8, params_.embedded ? 4 : 8);
  const bool channel = kind_ == ConversationKind::Channel;
  const QString icon = kind_ == ConversationKind::Group ? QStringLiteral("group")
                       : kind_ == ConversationKind::Direct ? QStringLiteral("alternate_email")
                                                           : QStringLiteral("tag");
  // A direct or group conversation shows its name in the conversation page's own
  // bar above; the strip keeps only the page's actions.
  const bool named = !params_.embedded || channel;
  if (named) row->addWidget(materialIconLabel(icon, 20, currentTheme().onSurfaceVariant, bar));
  auto* titles = new QVBoxLayout();
  titles->setSpacing(0);
  auto* title = new QLabel(params_.name, bar);
  title->setObjectName(QStringLiteral("chatTitle"));
  title->setTextFormat(Qt::PlainText);
  QFont tf = title->font();
  tf.setBold(true);
  tf.setPixelSize(params_.embedded ? 14 : 16);
  title->setFont(tf);
  alignWithLayout(title);
  title->setVisible(named);
  titles->addWidget(title);
  if (!params_.embedded && !params_.topic.isEmpty()) {
    auto* topic = new QLabel(params_.topic, bar);
    topic->setObjectName(QStringLiteral("chatTopic"));
    topic->setTextFormat(Qt::PlainText);
    topic->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(currentTheme().onSurfaceVariant.name()));
    alignWithLayout(topic);
    titles->addWidget(topic);
  }
  row->addLayout(titles, 1);
  const int size = params_.embedded ? 18 : 22;
  auto add = [&](const QString& iconName, const QString& tip, const QString& name, std::function<void()> onClick) {
    auto* b = headerAction(bar, iconName, tip, name, size);
    connect(b, &QToolButton::clicked, this, std::move(onClick));
    row->addWidget(b);
    return b;
  };
  if (channel) {
    assistantButton_ = add(QStringLiteral("auto_awesome"), QStringLiteral("aia_summon"), QStringLiteral("act_assistant"),
                           [this] { aiSheet(); });
    add(QStringLiteral("forum"), QStringLiteral("threads_l"), QStringLiteral("act_threads"), [this] { openThreads(); });
    add(QStringLiteral("poll"), QStringLiteral("create_poll"), QStringLiteral("act_poll"), [this] { createPoll(); });
    add(QStringLiteral("search"), QStringLiteral("search_message"), QStringLiteral("act_search"),
        [this] { searchMessages(); });
  }
  catchUpButton_ = add(QStringLiteral("auto_awesome"), QStringLiteral("catchup_title"), QStringLiteral("act_catchup"),
                       [this] { catchUp(); });
  catchUpButton_->hide();
  add(QStringLiteral("push_pin"), QStringLiteral("pinned_messages"), QStringLiteral("act_pins"), [this] { showPins(); });
  if (channel && !params_.embedded) {
    add(QStringLiteral("cleaning_services"), QStringLiteral("purge_l"), QStringLiteral("act_purge"), [this] { purge(); });
  }
  return bar;
}

QWidget* TextChannelPage::buildMessageArea() {
  messageArea_ = new QWidget(this);
  messageArea_->setObjectName(QStringLiteral("messageArea"));
  list_ = new MessageListView(*model_, params_.username, messageArea_);
  // Names' colours and avatars come from the identity cache and follow it.
  if (hasAppContainer()) {
    IdentityStore* identity = keptValue(appContainer(), identityStoreProvider);
    list_->messageDelegate()->setIdentity(identity);
    connect(identity, &IdentityStore::changed, list_, [list = list_] {
      list->messageDelegate()->invalidate();
      list->viewport()->update();
    });
  }
  list_->setActionInput([this](const QJsonObject& record) {
    MessageActionInput in;
    in.kind = kind_;
    in.saved = savedIds_.contains(chat::messageId(record));
    for (const SlashCommand& app : slash_->messageApps()) in.apps.append(MessageActionInput::App{app.name, app.bot});
    return in;
  });
  spinner_ = new Spinner(32, messageArea_);
  emptyLabel_ = new QLabel(L10n::t(QStringLiteral("no_messages")), messageArea_);
  emptyLabel_->setObjectName(QStringLiteral("noMessages"));
  emptyLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().onSurfaceVariant.name()));
  emptyLabel_->setAlignment(Qt::AlignCenter);
  // The layers stack bottom to top: the list with the jump control standing
  // over its rows, then the drop overlay.
  dropOverlay_ = new QLabel(QStringLiteral("⇪\n") + L10n::t(QStringLiteral("drop_to_upload")), messageArea_);
  dropOverlay_->setObjectName(QStringLiteral("dropOverlay"));
  dropOverlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
  static_cast<QLabel*>(dropOverlay_)->setAlignment(Qt::AlignCenter);
  static_cast<QLabel*>(dropOverlay_)->setTextFormat(Qt::PlainText);
  QColor tint = kBrand();
  tint.setAlpha(40);
  dropOverlay_->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); font-weight: bold; font-size: 16px;")
                                  .arg(tint.red()).arg(tint.green()).arg(tint.blue()).arg(tint.alpha()));
  dropOverlay_->hide();
  latest_ = new JumpToLatestButton(list_->verticalScrollBar(), messageArea_);
  list_->standOver(latest_);
  messageArea_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);

  connect(list_, &MessageListView::atBottomChanged, latest_, &JumpToLatestButton::setAtBottom);
  connect(list_, &MessageListView::actionChosen, this, &TextChannelPage::runMessageAction);
  connect(list_, &MessageListView::linkActivated, this, [this](const QString& url) {
    // A bot's install link opens its add dialog here; any other link outside.
    if (const std::optional<QString> bot = botOfInstallLink(url, ServerConfig::apiBase())) {
      Q_EMIT pushRequested(QStringLiteral("/add-bot/") + *bot);
      return;
    }
    openOutsideLinkLater(this, url);
  });
  connect(list_, &MessageListView::reactionClicked, this, &TextChannelPage::react);
  connect(list_, &MessageListView::reactorsRequested, this,
          [this](qint64 id, const QString& emoji) { showReactors(this, ops_, id, emoji); });
  connect(list_, &MessageListView::authorClicked, this, [this](const QString& username) {
    const bool inChannel = kind_ == ConversationKind::Channel;
    Q_EMIT profileRequested(username, inChannel ? params_.channelId : QString());
  });
  connect(list_, &MessageListView::replyClicked, this, [this](qint64 id) {
    if (id != 0) model_->jumpToMessage(id);
  });
  connect(list_, &MessageListView::componentPressed, this, &TextChannelPage::pressComponent);
  connect(list_, &MessageListView::pollTapped, this, [this](const PollTap& tap) { tapPoll(tap); });
  return messageArea_;
}

void TextChannelPage::refreshState() {
  const bool empty = model_->messages().isEmpty();
  list_->setVisible(!empty);
  spinner_->setVisible(empty && !model_->loaded());
  emptyLabel_->setVisible(empty && model_->loaded());
  latest_->setCount(model_->newBelowCount());
  typingLabel_->setText(typingLine(model_->typing()));
  typingLabel_->setVisible(!model_->typing().isEmpty());
  refreshHeaderTools();
  placeOverlays();
}

void TextChannelPage::refreshReplyBar() {
  const auto& target = composer_->replyTo();
  replyBar_->setVisible(target.has_value());
  if (!target) return;
  replyLabel_->setText(L10n::t(QStringLiteral("replying_to_w")) + QLatin1Char(' ') +
                       chat::textOf(*target, QLatin1StringView("username")) + QStringLiteral(": ") +
                       chat::textOf(*target, QLatin1StringView("text")).simplified());
}

void TextChannelPage::placeOverlays() {
  if (!messageArea_) return;
  const QRect r = messageArea_->rect();
  list_->setGeometry(r);
  dropOverlay_->setGeometry(r);
  emptyLabel_->setGeometry(r);
  spinner_->move(r.center() - QPoint(spinner_->width() / 2, spinner_->height() / 2));
  placeJumpControl();
}

void TextChannelPage::placeJumpControl() {
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // The jump control stands in the list's viewport, at its corner beside the
  // scroll bar: the viewport takes its size from the list's own layout (the
  // bar shown or not), later than the list takes the area's.
  const QRect v = list_->viewport()->rect();
  const int latestX = rtl ? 10 : v.width() - latest_->width() - 10;
  latest_->move(latestX, v.height() - latest_->height() - 12);
  latest_->setAtBottom(list_->atBottom());
}

void TextChannelPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeOverlays();
}

void TextChannelPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // An opened conversation is ready for typing, wherever it was opened from.
  if (!shownOnce_ && composerRow_) composerRow_->field()->setFocus(Qt::OtherFocusReason);
  shownOnce_ = true;
}

bool TextChannelPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == messageArea_ && event->type() == QEvent::Resize) placeOverlays();
  if (watched == list_->viewport() && event->type() == QEvent::Resize) placeJumpControl();
  if (composerRow_ && watched == composerRow_->field() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The list scrolls from the keyboard while the composer has the focus.
    if (list_->scrollByKey(key->key(), key->modifiers())) return true;
    if (!key->isAutoRepeat() && handleComposerKey(key->key(), key->modifiers())) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TextChannelPage::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  dropOverlay_->show();
}

void TextChannelPage::dragLeaveEvent(QDragLeaveEvent*) { dropOverlay_->hide(); }

void TextChannelPage::dropEvent(QDropEvent* event) {
  dropOverlay_->hide();
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  event->acceptProposedAction();
  if (!paths.isEmpty()) actions_->sendFiles(paths);
}

void TextChannelPage::showNotice(const QString& textKey) { showSnack(this, L10n::t(textKey)); }


}  // namespace tavrune
