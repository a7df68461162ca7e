// The chat page's bot side: the slash picker and command bar over the
// composer, presses on bot components, the poll cards in the list and the
// report of a message. Kept apart from the page's layout.
#include "core/di/kept_value.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/format_helpers/report_context.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/user_cosmetics_family.h"
#include "features/store/cosmetics/presentation/views/name_look.h"
#include "core/realtime/gateway_client.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/chat/presentation/controllers/poll_cards.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"
#include "features/chat/chat/presentation/controllers/slash_guild_lookup.h"
#include "features/chat/chat/presentation/pages/chat_composer_row.h"
#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "features/chat/chat/presentation/views/slash_command_bar.h"
#include "features/chat/chat/presentation/views/slash_picker_panel.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/chat/messages/domain/entities/chat_message.h"
#include "features/chat/messages/messages_providers.h"
#include "features/chat/messages/presentation/controllers/component_interactions.h"
#include "features/chat/messages/presentation/views/bot_interaction_dialogs.h"
#include "features/chat/messages/presentation/views/component_press.h"
#include "features/chat/messages/presentation/views/poll_voters_dialog.h"
#include "features/chat/messages/presentation/views/report_category_dialog.h"
#include "features/admin/moderation/moderation_providers.h"
#include "features/admin/moderation/presentation/controllers/moderation_controller.h"
#include "features/admin/roles/presentation/controllers/roles_controller.h"
#include "features/admin/roles/roles_providers.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/views/safe_launch.h"
#include "shared/views/show_api_error.h"
#include "shared/widgets/snack_bar.h"

#include <QMenu>
#include <QPointer>

namespace tavrune {

namespace {

// Thirty seconds in milliseconds. The notice of a running command stays up that long unless a
// failure removes it sooner.
constexpr int kSlashRunningNoticeMs = 30'000;

}  // namespace

// Wires the bot features into parts that already exist: the slash controller, the composer model
// and the list view are all dereferenced here, so they must be created first. Controllers announce
// changes by signal, while the delegate pulls the current state through lookups when it needs it.
void TextChannelPage::buildBotParts() {
  QPointer<TextChannelPage> self(this);
  // Only a guild channel has members to offer, so other conversations keep both controllers
  // without a lookup.
  if (kind_ == ConversationKind::Channel) {
    // The slash options and the "@" suggestions read the same guild members.
    const SlashController::GuildLookup lookup = slashGuildLookup(params_.channelId);
    slash_->setGuildLookup(lookup);
    // The lookup is copied into the callback, and the guild id is asked for on each fetch rather
    // than now, so a guild that becomes known later is picked up. No value means that no fetch can
    // be made.
    composer_->setMemberFetch([lookup]() -> std::optional<QCoro::Task<QStringList>> {
      if (!lookup.guildId || !lookup.members) return std::nullopt;
      const std::optional<QString> guildId = lookup.guildId();
      if (!guildId) return std::nullopt;
      return lookup.members(*guildId);
    });
  }
  // The composer model learns of slash mode only through these two hooks, which ask the slash
  // controller at the time of the call.
  composer_->setSlashHooks([this] { return slash_->active(); }, [this] { return slash_->handOver(); });
  slashPicker_ = new SlashPickerPanel(*slash_, this);
  slashBar_ = new SlashCommandBar(*slash_, this);
  connect(slash_.get(), &SlashController::changed, this, &TextChannelPage::refreshSlashHint);
  connect(slash_.get(), &SlashController::running, this,
          [this](const QString& text) { showSnack(this, text, std::nullopt, kSlashRunningNoticeMs); });
  connect(slash_.get(), &SlashController::failed, this, [this](const QString& text) {
    // The notice of the running command may still be up with most of its thirty seconds left, so
    // it is cleared before the failure is shown.
    hideCurrentSnack(this);
    showSnack(this, text);
  });
  connect(slash_.get(), &SlashController::interactionStarted, this, [self](const QString& id, const QString& label) {
    if (!self) return;
    // A slash command turns on polling and the timeout notice, while a component press below sets
    // only the initial wait and leaves those two at their defaults.
    BotReplyOptions options;
    options.poll = true;
    options.notifyTimeout = true;
    resolveBotInteraction(self, id, label, options);
  });

  components_ = new ComponentInteractions(this);
  // This coroutine lambda has a capture, which lives in the lambda object and not in the coroutine
  // frame. It is read only before the first wait; code added after the wait should use a local
  // copy.
  components_->setResolver([self](QString interactionId) -> QCoro::Task<> {
    if (!self) co_return;
    BotReplyOptions options;
    options.initialMs = ComponentInteractions::kReplyWaitMs;
    QCoro::Task<> resolving = resolveBotInteraction(self, interactionId, L10n::t(QStringLiteral("bot_reply")), options);
    co_await std::move(resolving);
  });
  connect(components_, &ComponentInteractions::failed, this, [this](const QString& text) { showSnack(this, text); });
  // Works together with the busy lookup set on the delegate below: the signal says which message
  // changed, and the lookup supplies its busy controls.
  connect(components_, &ComponentInteractions::busyChanged, this, [this](qint64 id) { list_->listModel()->touch(id); });

  // A gateway given by the page's creator wins; otherwise the app's shared one is used. With
  // neither, the pointer stays null and is passed on as such.
  GatewayClient* gateway = params_.gateway;
  if (!gateway && hasAppContainer()) gateway = keptValue(appContainer(), gatewayClientProvider);
  polls_ = new PollCards(hasAppContainer() ? appContainer().read(pollsControllerProvider) : nullptr, gateway, this);
  connect(polls_, &PollCards::pollChanged, this, [this](qint64 pollId) { list_->listModel()->touchPoll(pollId); });
  MessageDelegate* delegate = list_->messageDelegate();
  QPointer<PollCards> polls(polls_);
  QPointer<ComponentInteractions> components(components_);
  // The delegate keeps these callbacks, so they hold weak pointers and answer with an empty result
  // once the object behind them is gone.
  delegate->setPollLookup([polls](qint64 pollId) { return polls ? polls->poll(pollId) : std::nullopt; });
  delegate->setBusyLookup([components](qint64 id) { return components ? components->busyOf(id) : QSet<QString>{}; });
  if (hasAppContainer()) {
    // Each author is looked up once; a filled entry redraws only their rows.
    QPointer<UserCosmeticsFamily> worn(keptValue(appContainer(), userCosmeticsProvider));
    delegate->setNameLookLookup([worn](const QString& username) {
      return worn ? nameLookOf(worn->lookup(username)) : CosmeticNameLook{};
    });
    connect(worn.data(), &UserCosmeticsFamily::filled, this, [this](const QString& key) {
      list_->listModel()->touchAuthor(key);
    });
  }
}

// Runs on each change of the slash controller, which can happen before the composer row is built,
// hence the early return. Outside slash mode the usual hint is restored, in the form
// "write_message (Shift+Enter: newline_word)" with both keys translated.
void TextChannelPage::refreshSlashHint() {
  if (!composerRow_) return;
  if (slash_->active()) {
    composerRow_->setHint(slash_->composerHint());
  } else {
    composerRow_->setHint(L10n::t(QStringLiteral("write_message")) + QStringLiteral(" (Shift+Enter: ") +
                          L10n::t(QStringLiteral("newline_word")) + QLatin1Char(')'));
  }
}

void TextChannelPage::pressComponent(const ComponentPress& press) { pressBotComponent(this, *components_, press); }

// The tap is taken by value so that it outlives the caller across the waits. Weak pointers to the
// page and the poll cards are made before the first wait, because afterwards this may no longer be
// valid and members must not be read through it.
QCoro::Task<> TextChannelPage::tapPoll(PollTap tap) {
  QPointer<TextChannelPage> self(this);
  QPointer<PollCards> polls(polls_);
  switch (tap.kind) {
    case PollTap::Kind::Vote: {
      QCoro::Task<int> voting = polls_->vote(tap.pollId, tap.optionId);
      const int status = co_await std::move(voting);
      // Any status other than 200 is shown as an API error; success adds no message here.
      if (self && status != 200) showApiError(self, status);
      break;
    }
    case PollTap::Kind::Voters: {
      QCoro::Task<QStringList> loading = polls_->voters(tap.pollId, tap.optionId);
      const QStringList voters = co_await std::move(loading);
      if (self) openPollVotersDialog(self, tap.optionText, voters);
      break;
    }
    case PollTap::Kind::Close: {
      QCoro::Task<bool> asking = confirmAction(this, L10n::t(QStringLiteral("close_w")) + QLatin1Char('?'));
      const bool confirmed = co_await std::move(asking);
      // After the question both objects are tested, and the local pointer is used from here on.
      // Reading polls_ would go through a page that may have been destroyed while the dialog was
      // open.
      if (!self || !polls || !confirmed) co_return;
      QCoro::Task<int> closing = polls->close(tap.pollId);
      const int status = co_await std::move(closing);
      if (self && status != 200) showApiError(self, status);
      break;
    }
  }
}

// Asks for a category and sends the report with the surrounding messages as evidence. The record
// is a copy, since the caller's reference need not last through the dialog.
QCoro::Task<> TextChannelPage::reportMessage(QJsonObject record) {
  if (!hasAppContainer()) co_return;
  QPointer<TextChannelPage> self(this);
  const QString user = chat::textOf(record, QLatin1StringView("username"));
  // The context is built before the dialog opens, so the evidence shows the conversation as it was
  // when the user chose to report, even if messages change meanwhile.
  const QString context = buildReportContext(model_->messages().toList(), record);
  QCoro::Task<std::optional<QString>> asking = askReportCategory(this, user, context);
  const std::optional<QString> category = co_await std::move(asking);
  // Closing the dialog without a category sends nothing and shows nothing.
  if (!self || !category) co_return;
  auto moderation = appContainer().read(moderationControllerProvider);
  // The same context shown to the user is sent, with a fixed heading line in front and the channel
  // id alongside.
  QCoro::Task<bool> sending =
      moderation->report(user, *category, QStringLiteral("[Channel evidence]\n") + context, params_.channelId);
  const bool ok = co_await std::move(sending);
  if (self) showSnack(self, L10n::t(ok ? QStringLiteral("report_sent") : QStringLiteral("error_short")));
}

}  // namespace tavrune
