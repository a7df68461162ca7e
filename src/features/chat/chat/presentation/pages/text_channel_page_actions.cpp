// The operations the chat page's controls run: message actions, composer
// tools and keys. Kept apart from the page's layout.
#include "features/chat/chat/presentation/pages/text_channel_page.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/chat_source/chat_source.h"
#include "core/di/provider_container.h"
#include "core/network/http_client.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/controllers/chat_page_actions.h"
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/chat/presentation/controllers/clipboard_image_paste.h"
#include "features/chat/chat/presentation/controllers/forward_and_remind.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"
#include "features/chat/chat/presentation/controllers/sticker_picks.h"
#include "features/chat/chat/presentation/controllers/voice_note_controller.h"
#include "features/chat/chat/presentation/pages/chat_composer_row.h"
#include "features/chat/chat/presentation/pages/chat_page_dialogs.h"
#include "features/chat/chat/presentation/pages/poll_create_dialog.h"
#include "features/chat/chat/presentation/pages/scheduled_sheet.h"
#include "features/chat/chat/presentation/views/emoji_sheet.h"
#include "features/chat/chat/presentation/views/gif_picker.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "features/chat/chat/presentation/views/slash_sheet.h"
#include "features/chat/chat/presentation/views/sticker_sheet.h"
#include "features/chat/chat/presentation/views/suggestion_panel.h"
#include "features/chat/chat/presentation/views/voice_recording_bar.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/chat/message_ops/presentation/controllers/message_ops_controller.h"
#include "features/chat/messages/domain/entities/chat_message.h"
#include "features/chat/reminders/reminders_providers.h"
#include "features/chat/reminders/presentation/controllers/reminders_controller.h"
#include "features/chat/saved/saved_providers.h"
#include "features/chat/saved/presentation/controllers/saved_controller.h"
#include "shared/desktop/desktop_shell.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Writes answer true only for exactly 200; a transport error counts as a refusal.
QCoro::Task<bool> sourceWrite(QCoro::Task<bool> task) {
  // The await sits inside the try, so an exception raised at any point of the request ends up
  // here, not in the calling coroutine. Only types derived from std::exception are caught;
  // anything else still propagates.
  try {
    co_return co_await std::move(task);
  } catch (const std::exception&) {
    // Folding the exception into false gives reportOutcome a single failure path: the failure
    // message, then the follow-up callback.
    co_return false;
  }
}

// Callers start this and drop the returned task. QCoro tasks run at once and go on without their
// handle, so everything needed after the wait is a by-value parameter kept in the coroutine frame.
// An empty key means no message for that outcome. After the wait the order is message, onSuccess
// (on true only), then after (on either outcome).
QCoro::Task<> reportOutcome(QPointer<QWidget> page, QCoro::Task<bool> task, QString okKey, QString failKey,
                            std::function<void()> after = {}, std::function<void()> onSuccess = {}) {
  const bool ok = co_await std::move(task);
  // The page can be destroyed while the request is running. In that case nothing is shown and
  // neither callback runs, though the request itself has already been answered.
  if (!page) co_return;
  if (ok && !okKey.isEmpty()) showSnack(page, L10n::t(okKey));
  if (!ok && !failKey.isEmpty()) showSnack(page, L10n::t(failKey));
  // State that must change only when the server agreed belongs in onSuccess. Saving a message uses
  // it for savedIds_.
  if (ok && onSuccess) onSuccess();
  // This runs after a refusal too, so a reload passed here brings the list back to what the source
  // holds whichever way the write went.
  if (after) after();
}

}  // namespace

// Dispatches on the action name, and a name that matches no branch does nothing. The id and text
// are read once up front, since the record is only borrowed for the call while several branches
// finish later. Those branches capture copies and weak pointers rather than this or the record.
void TextChannelPage::runMessageAction(const QString& action, const QJsonObject& record) {
  const qint64 id = chat::messageId(record);
  const QString text = chat::textOf(record, QLatin1StringView("text"));
  QPointer<QWidget> self(this);
  QPointer<ChatPageModel> model(model_.get());
  // The reload can run long after this method has returned, so it holds a weak pointer to the
  // model and does nothing once the model is gone.
  auto reload = [model] {
    if (model) model->load();
  };
  if (action == QLatin1String("reply")) {
    composer_->setReplyTo(QJsonObject(record));
    // The reply is written next: the composer takes the keys.
    if (composerRow_) composerRow_->field()->setFocus(Qt::OtherFocusReason);
  } else if (action == QLatin1String("react")) {
    pickReaction(id);
  } else if (action == QLatin1String("pin")) {
    // Pin is a toggle: the request asks for the opposite of the record's flag. A record with
    // pinned true sends setPinned(id, false). Success has an empty key and stays silent, because
    // the reload shows the new state; a refusal shows the short error.
    const bool pin = !chat::flagOf(record, QLatin1StringView("pinned"));
    reportOutcome(self, sourceWrite(model_->source().setPinned(id, pin)), {}, QStringLiteral("error_short"), reload);
  } else if (action == QLatin1String("edit")) {
    editMessage(id, text);
  } else if (action == QLatin1String("delete")) {
    // The lambda captures nothing and takes its state as parameters. Captures live in the lambda
    // object, which is gone after this statement, while parameters are copied into the coroutine
    // frame and survive the wait for the answer. The shared source handle keeps the source alive
    // for as long as the question is open.
    [](QPointer<QWidget> page, std::shared_ptr<ChatSource> source, qint64 messageId,
       std::function<void()> after) -> QCoro::Task<> {
      QCoro::Task<bool> asking = confirmAction(page, L10n::t(QStringLiteral("delete")) + QLatin1Char('?'));
      // The wait comes first in the condition, so the page is tested after the dialog has closed.
      // A declined question or a vanished page ends here, before deleteMessage is called.
      if (!co_await std::move(asking) || !page) co_return;
      QCoro::Task<> reporting = reportOutcome(page, sourceWrite(source->deleteMessage(messageId)), QString(),
                                              QStringLiteral("error_short"), after);
      co_await std::move(reporting);
    }(self, model_->sourceHandle(), id, reload);
  } else if (action == QLatin1String("copy")) {
    QApplication::clipboard()->setText(text);
    showNotice(QStringLiteral("copied"));
  } else if (action == QLatin1String("translate")) {
    showTranslation(this, text, L10n::lang());
  } else if (action == QLatin1String("selecttext")) {
    showSelectableText(this, L10n::t(QStringLiteral("select_text")), text);
  } else if (action == QLatin1String("copylink")) {
    // A link that opens in the web app, not a bare path.
    QApplication::clipboard()->setText(ServerConfig::webBase() + QStringLiteral("/channels/") + model_->conversationKey() +
                                       QLatin1Char('/') + QString::number(id));
    showNotice(QStringLiteral("link_copied"));
  } else if (action == QLatin1String("forward")) {
    forwardMessage(id);
  } else if (action == QLatin1String("unread")) {
    actions_->markUnread(id);
  } else if ((action == QLatin1String("remind") || action == QLatin1String("save")) && !hasAppContainer()) {
    // Both actions read their controllers from the app container, so this branch has to stay ahead
    // of the two that follow. Without a container they do nothing.
    return;
  } else if (action == QLatin1String("remind")) {
    // A reminder is stored against a channel and a message, so the sheet does not open when either
    // is missing.
    if (id == 0 || model_->channelId().isEmpty()) return;
    // The label is the trimmed message text, so "  buy milk " becomes "buy milk". A message with
    // only whitespace, or with no text at all, gets the translated "remind_me" wording instead.
    const QString label = text.trimmed().isEmpty() ? L10n::t(QStringLiteral("remind_me")) : text.trimmed();
    const QString channel = model_->channelId();
    showReminderSheet(this, [self, channel, id, label](const QDateTime& at) {
      // The time is picked later, when the page or the container may no longer exist, so both are
      // tested again before the controller is read.
      if (!self || !hasAppContainer()) return;
      auto reminders = appContainer().read(remindersControllerProvider);
      reportOutcome(self, reminders->create(channel, id, ChatPageActions::sendAtText(at), label),
                    QStringLiteral("reminder_set"), QStringLiteral("error_short"));
    });
  } else if (action == QLatin1String("save")) {
    auto saved = appContainer().read(savedControllerProvider);
    // The direction is fixed before the request starts. The message key and the later change to
    // savedIds_ both follow this value, so they agree with the request sent even if the set
    // changes while it is running.
    const bool wasSaved = savedIds_.contains(id);
    // A second weak pointer with the full page type is needed because the callback touches
    // savedIds_, which the QWidget pointer given to reportOutcome cannot reach.
    QPointer<TextChannelPage> page(this);
    reportOutcome(self, wasSaved ? saved->remove(id) : saved->save(id),
                  wasSaved ? QStringLiteral("message_unsaved") : QStringLiteral("message_saved"),
                  QStringLiteral("error_short"), {}, [page, id, wasSaved] {
                    // A refusal leaves the message as it was, and the menus with it.
                    if (!page) return;
                    if (wasSaved) page->savedIds_.remove(id);
                    else page->savedIds_.insert(id);
                  });
  } else if (action == QLatin1String("report")) {
    reportMessage(record);
  } else if (action.startsWith(QLatin1String("app:"))) {
    // The first four characters are the "app:" prefix and the rest is handed on unchanged:
    // "app:42" runs the message app "42" on this message.
    slash_->runMessageApp(action.mid(4), id);
  }
}

// Loads the guilds, turns them into a flat list of targets, lets the user pick a row and forwards
// to that row's channel. It needs a message id, the message controller and an app container, and
// quietly does nothing if one is absent.
void TextChannelPage::forwardMessage(qint64 id) {
  if (id == 0 || !ops_ || !hasAppContainer()) return;
  [](QPointer<TextChannelPage> page, std::shared_ptr<MessageOpsController> ops, qint64 messageId) -> QCoro::Task<> {
    QList<Guild> guilds;
    try {
      // Afresh: a channel made since the list was last loaded is a target too.
      QCoro::Task<QList<Guild>> loading = appContainer().read(guildsControllerProvider)->fetchFresh();
      guilds = co_await std::move(loading);
    } catch (...) {
      co_return;  // no list, no dialog, nothing to say
    }
    // Loading took time, so the page is tested before it becomes the parent of the sheet.
    if (!page) co_return;
    const QList<ForwardTarget> targets = forwardTargets(guilds);
    QList<QPair<QString, QString>> rows;
    // Rows are appended in the order of targets, one for each, and the callback relies on that:
    // the chosen row number is used directly as an index into targets. Filtering or sorting one
    // list without the other would forward to the wrong channel.
    for (const ForwardTarget& target : targets) rows.append({target.label, QString()});
    QPointer<QWidget> where(page.data());
    // The callback owns copies of targets and ops, because this coroutine's locals may be gone by
    // the time a row is chosen.
    showRowsSheet(page, L10n::t(QStringLiteral("forward_where")), rows, QString(), [where, ops, messageId, targets](int row) {
      reportOutcome(where, ops->forward(targets.at(row).channelId, messageId), QStringLiteral("forwarded"),
                    QStringLiteral("error_short"));
    });
  }(this, ops_, id);
}

// Fills savedIds_ so that the save action knows which messages to unsave. It reads the app
// container without testing for it, so call it only when one exists. Ids are added to the set and
// not cleared first, so a repeated call merges and duplicates have no effect.
void TextChannelPage::loadSavedIds() {
  QPointer<TextChannelPage> self(this);
  [](QPointer<TextChannelPage> page, std::shared_ptr<SavedController> saved, QString channelId) -> QCoro::Task<> {
    QCoro::Task<std::optional<QList<SavedMessage>>> loading = saved->getSaved();
    const std::optional<QList<SavedMessage>> list = co_await std::move(loading);
    // A missing list means the load gave no result, and the set is then left as it was.
    if (!page || !list) co_return;
    for (const SavedMessage& m : *list) {
      // The saved list can span channels, while savedIds_ is looked up by message id alone, so
      // only entries of this page's channel go in.
      if (m.channelId == channelId) page->savedIds_.insert(m.messageId);
    }
  }(self, appContainer().read(savedControllerProvider), params_.channelId);
}

void TextChannelPage::pickReaction(qint64 messageId) {
  if (messageId == 0) return;
  // Opened from the keyboard, the sheet comes up at the control that opened it.
  const QWidget* from = QApplication::focusWidget();
  // Keyboard use is recognised by the focus lying inside the list's hover bar. With no focused
  // widget or no hover bar this is false and the mouse position is used.
  const bool byKey = from && list_->hoverBar() && list_->hoverBar()->isAncestorOf(from);
  // The point (0, 0) is the top left corner of the focused control, converted to screen
  // coordinates.
  const QPoint at = byKey ? from->mapToGlobal(QPoint(0, 0)) : QCursor::pos();
  EmojiSheet::popUp(EmojiSheet::Kind::Reaction, this, at, [this, messageId](const QString& e) { react(messageId, e); });
}

void TextChannelPage::react(qint64 messageId, QString emoji) {
  if (messageId == 0) return;
  QPointer<ChatPageModel> model(model_.get());
  // A refused reaction says nothing: the reload shows the chips as they are.
  reportOutcome(this, sourceWrite(model_->source().react(messageId, emoji)), {}, {}, [model] {
    // Passed as the callback for either outcome, not the success one, so the chips are refreshed
    // after a refusal as well.
    if (model) model->load();
  });
}

// Builds the edit dialog and returns without waiting; the new text is submitted from the accepted
// signal. Both the message menu and the key that edits the user's last own message come through
// here.
void TextChannelPage::editMessage(qint64 messageId, const QString& text) {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("editDialog"));
  // The dialog frees itself once closed. Qt defers that deletion to the event loop, so the field
  // is still readable while accepted is being handled.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(L10n::t(QStringLiteral("edit_msg")));
  auto* column = new QVBoxLayout(dialog);
  auto* field = new QPlainTextEdit(text, dialog);
  field->setObjectName(QStringLiteral("editField"));
  column->addWidget(field);
  // The app's own words, not the toolkit's stock buttons.
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* cancel = buttons->addButton(L10n::t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("editCancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  QPushButton* save = buttons->addButton(L10n::t(QStringLiteral("save")), QDialogButtonBox::AcceptRole);
  save->setObjectName(QStringLiteral("editSave"));
  connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
  field->setFocus(Qt::OtherFocusReason);
  QPointer<ChatComposerModel> composer(composer_.get());
  connect(dialog, &QDialog::accepted, this, [composer, field, messageId] {
    // The text goes to the composer model as typed, with no trimming or emptiness test here. The
    // weak pointer covers the model going away while the dialog is open.
    if (composer) composer->submitEdit(messageId, field->toPlainText());
  });
  dialog->resize(440, 200);
  // Unlike exec(), open() does not start a nested event loop, so page updates carry on and the
  // outcome arrives by signal.
  dialog->open();
}

void TextChannelPage::runTool(ComposerTool::Id tool) {
  switch (tool) {
    case ComposerTool::Id::AskAssistant: {
      const QString current = composer_->text();
      // The mention is added once only. The test ignores case and leading spaces, so "  @AI hi"
      // stays as it is, while "hello" becomes "@ai hello".
      const QString next = current.trimmed().toLower().startsWith(QLatin1String("@ai")) ? current
                                                                                         : QStringLiteral("@ai ") + current;
      // The cursor goes to the end, position 9 for "@ai hello", so the user can go on typing after
      // the existing draft.
      composer_->placeText(next, static_cast<int>(next.size()));
      break;
    }
    case ComposerTool::Id::Attach: {
      const QString path = QFileDialog::getOpenFileName(this, L10n::t(QStringLiteral("attach")));
      // A cancelled file dialog gives an empty path, and then nothing is sent.
      if (!path.isEmpty()) actions_->sendFiles({path});
      break;
    }
    case ComposerTool::Id::Schedule: scheduleMessage(); break;
    case ComposerTool::Id::Scheduled: viewScheduled(); break;
    case ComposerTool::Id::Gif: sendPickedGif(); break;
    case ComposerTool::Id::Stickers: sendPickedSticker(); break;
    case ComposerTool::Id::VoiceNote:
      if (voice_) voice_->toggle();
      break;
    case ComposerTool::Id::Slash: showSlashSheet(this, *slash_); break;
    default:
      // A tool without a flow of its own on this page.
      showNotice(QStringLiteral("coming_soon"));
      break;
  }
}

void TextChannelPage::sendPickedGif() {
  QPointer<TextChannelPage> self(this);
  // The page is passed as a weak parameter because the picker may stay open longer than the page
  // lives. Each use after a wait has to be preceded by a test of it.
  [](QPointer<TextChannelPage> page) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> picking = pickGif(page.data());
    const std::optional<QString> url = co_await std::move(picking);
    // No value means nothing was picked; an empty address is treated the same way.
    if (!page || !url || url->isEmpty()) co_return;
    QCoro::Task<bool> sending = page->actions_->sendAttachment(*url);
    co_await std::move(sending);
  }(self);
}

void TextChannelPage::sendPickedSticker() {
  QPointer<TextChannelPage> self(this);
  // The sheet works on the sticker list as it is when it opens.
  [](QPointer<TextChannelPage> page, QList<StickerCell> cells) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> picking = pickSticker(page.data(), cells);
    const std::optional<QString> path = co_await std::move(picking);
    if (!page || !path) co_return;
    // The model is passed by reference from the page, which is valid here because the page was
    // tested just above with no wait in between.
    QCoro::Task<bool> sending = sendSticker(*page->model_, *path);
    const bool ok = co_await std::move(sending);
    // Sending is a second wait, so the page is tested again before the error is shown on it.
    // Success needs no notice.
    if (page && !ok) page->showNotice(QStringLiteral("error_short"));
  }(self, stickerCells(AppSettings::guildStickers));
}

// Does nothing when the clipboard yields no usable image, so the paste key can call it without
// checking first. The current time is passed in from the shared clock rather than read inside the
// conversion.
void TextChannelPage::pasteImage() {
  const std::optional<PastedImage> upload =
      pastedImageUpload(DesktopShell::readClipboardImage(), Clock::instance().nowMs());
  if (upload) actions_->uploadBytesAndSend(upload->bytes, upload->fileName);
}

// Swaps the composer row and the recording bar so that exactly one of them is set visible. It may
// be called before the voice controller or the composer row exists and then returns. The recording
// bar is not tested, so it must exist whenever the other two do.
void TextChannelPage::refreshRecording() {
  if (!voice_ || !composerRow_) return;
  const bool recording = voice_->recording();
  composerRow_->setVisible(!recording);
  recordingBar_->setVisible(recording);
}

void TextChannelPage::scheduleMessage() {
  // A draft of only whitespace counts as empty, and the user is asked to type before any dialog is
  // created.
  if (composer_->text().trimmed().isEmpty()) {
    showNotice(QStringLiteral("type_first"));
    return;
  }
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("scheduleDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(L10n::t(QStringLiteral("schedule_msg")));
  auto* column = new QVBoxLayout(dialog);
  auto* picker = new QDateTimeEdit(QDateTime::currentDateTime(), dialog);
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
  // The picker starts at the current moment and takes dates from today up to 365 days ahead.
  picker->setMinimumDate(QDate::currentDate());
  picker->setMaximumDate(QDate::currentDate().addDays(365));
  column->addWidget(picker);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
  QPointer<ChatPageActions> actions(actions_.get());
  // Only the chosen moment is handed over; the draft text is not captured here. The picker belongs
  // to the dialog, whose deferred deletion keeps it readable in this handler.
  connect(dialog, &QDialog::accepted, this, [actions, picker] {
    QDateTime moment = picker->dateTime();
    // The picker starts from the current time, and its format hides the seconds. Rebuilding the
    // time from hour and minute drops them, so 14:05:37 is scheduled as 14:05:00, which is what
    // the user saw.
    moment.setTime(QTime(moment.time().hour(), moment.time().minute()));
    if (actions) actions->scheduleAt(moment);
  });
  dialog->open();
}

void TextChannelPage::viewScheduled() {
  if (!ops_) return;
  QPointer<TextChannelPage> self(this);
  [](QPointer<TextChannelPage> page, std::shared_ptr<MessageOpsController> ops, QString channelId) -> QCoro::Task<> {
    QCoro::Task<std::optional<QList<QJsonObject>>> loading = ops->getScheduled(channelId);
    const std::optional<QList<QJsonObject>> list = co_await std::move(loading);
    // Only a missing list stops here. An empty list is a valid answer and still opens the sheet.
    if (!page || !list) co_return;
    showScheduledSheet(page, ops, *list);
  }(self, ops_, params_.channelId);
}

void TextChannelPage::createPoll() {
  auto* dialog = new PollCreateDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<TextChannelPage> self(this);
  // The dialog is captured as a plain pointer, which holds because it is the sender and is not
  // deleted before the handler returns.
  connect(dialog, &QDialog::accepted, this, [self, dialog] {
    if (!self) return;
    const std::optional<PollDraft> draft =
        pollDraftFrom(dialog->question(), dialog->optionFields(), dialog->multi(), dialog->anonymous());
    // The fields are judged once the dialog has been accepted. If they do not make a poll, a
    // notice says so and no request is made.
    if (!draft) {
      self->showNotice(QStringLiteral("poll_need"));
      return;
    }
    // Success and failure look the same: the poll message comes with the reload
    // or the gateway.
    QPointer<ChatPageModel> model(self->model_.get());
    reportOutcome(self.data(),
                  sourceWrite(self->model_->source().createPoll(draft->question, draft->options, draft->multi,
                                                                draft->anonymous)),
                  {}, {}, [model] {
                    if (model) model->load();
                  });
  });
  dialog->open();
}

// Returns true when the key has been used up and false when the text field should handle it as
// usual. The page state is gathered into a snapshot first, and composerKeyAction decides from that
// alone; this method then carries out the decision.
bool TextChannelPage::handleComposerKey(int key, Qt::KeyboardModifiers modifiers) {
  ComposerKeyState state;
  state.slashRows = static_cast<int>(slash_->items().size());
  state.slashActive = slash_->active();
  // Suggestions nobody can see take no keys.
  state.suggestions = suggestionPanel_->shownCount();
  // This tests for an empty draft without trimming, so a single space already counts as text.
  state.composerEmpty = composer_->text().isEmpty();
  state.replying = composer_->replyTo().has_value();
  switch (composerKeyAction(key, modifiers, state)) {
    case ComposerKeyAction::Send: composer_->send(); return true;
    case ComposerKeyAction::SlashHighlightUp:
    case ComposerKeyAction::SlashHighlightDown: {
      const int count = static_cast<int>(slash_->items().size());
      // Both directions share this body, so the action is worked out again from the same unchanged
      // inputs to tell them apart. Up raises the index and Down lowers it, the same convention as
      // the suggestion cases below.
      const int delta = composerKeyAction(key, modifiers, state) == ComposerKeyAction::SlashHighlightUp ? 1 : -1;
      slash_->setIndex(wrappedIndex(slash_->index(), delta, count));
      return true;
    }
    case ComposerKeyAction::SlashExit: slash_->exit(); return true;
    case ComposerKeyAction::SlashEnter: slash_->enter(); return true;
    case ComposerKeyAction::SlashCommitRow:
      // The index is checked at both ends because there may be no highlighted row, or the list may
      // have become shorter. With no valid row nothing is committed, but the key is still used up.
      if (slash_->index() >= 0 && slash_->index() < slash_->items().size()) slash_->commitItem(slash_->items()[slash_->index()]);
      return true;
    case ComposerKeyAction::SlashBack: slash_->back(); return true;
    case ComposerKeyAction::SuggestionUp: composer_->moveSuggestion(1); return true;
    case ComposerKeyAction::SuggestionDown: composer_->moveSuggestion(-1); return true;
    case ComposerKeyAction::SuggestionApply:
      // Reading through value() gives a default entry for an index outside the list instead of
      // failing.
      composer_->applySuggestion(composer_->suggestions().value(composer_->suggestionIndex()));
      return true;
    case ComposerKeyAction::SuggestionsClose: composer_->clearSuggestions(); return true;
    case ComposerKeyAction::CancelReply: composer_->setReplyTo(std::nullopt); return true;
    case ComposerKeyAction::EditLastOwn: {
      const std::optional<QJsonObject> own = composer_->lastEditableOwnMessage();
      // With no own message to edit, or one whose id is 0 or below, the key goes back to the field
      // and keeps its normal effect.
      if (!own || chat::messageId(*own) <= 0) return false;
      editMessage(chat::messageId(*own), chat::textOf(*own, QLatin1StringView("text")));
      return true;
    }
    case ComposerKeyAction::PasteImageThenPass:
      pasteImage();
      return false;  // the field pastes any text as well
    default: return false;
  }
}

}  // namespace tavrune
