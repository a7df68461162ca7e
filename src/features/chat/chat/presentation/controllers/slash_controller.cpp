#include "features/chat/chat/presentation/controllers/slash_controller.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "core/json/json_read.h"
#include "core/time/clock.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "core/di/provider_container.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"
#include "features/chat/messages/domain/entities/chat_message.h"

#include <QPointer>

namespace tavrune {

namespace {

QString optionName(const QJsonObject& option) { return option.value(QLatin1StringView("name")).toString(); }

}  // namespace

SlashController::SlashController(ChatPageModel& page, ChatComposerModel& composer, QObject* parent)
    : QObject(parent), page_(page), composer_(composer) {
  acTimer_ = Clock::instance().createTimer(this);
  acTimer_->setSingleShot(true);
  connect(acTimer_, &Timer::timeout, this, [this] { requestAutocomplete(acPendingValue_); });
  page_.setAutocompleteSink([this](const QJsonObject& payload) { return takeAutocomplete(payload); });
}

QString SlashController::channelId() const { return page_.channelId(); }

void SlashController::setIndex(int index) {
  index_ = index;
  emit changed();
}

QString SlashController::composerHint() const {
  if (slash_) {
    if (const std::optional<QJsonObject> option = slash_->current()) {
      QString hint = optionName(*option);
      if (!json::isTrue(option->value(QLatin1StringView("required")))) {
        hint += QStringLiteral(" (") + L10n::t(QStringLiteral("optional_w")) + QStringLiteral(" · ") +
                L10n::t(QStringLiteral("enter_to_skip")) + QLatin1Char(')');
      }
      return hint;
    }
  }
  return QStringLiteral("Enter · ") + L10n::t(QStringLiteral("run_command"));
}

bool SlashController::handOver() {
  if (!page_.isChannelMsg()) return false;
  if (slash_) {
    refreshItems();
    scheduleAutocomplete();
    return true;
  }
  if (slash::slashQueryOf(composer_.text())) {
    loadChannelCommands();
    refreshItems();
    return true;
  }
  if (!items_.isEmpty()) {
    items_.clear();
    index_ = 0;
    emit changed();
  }
  return false;
}

QCoro::Task<> SlashController::loadChannelCommands() {
  if (!page_.isChannelMsg()) co_return;
  const qint64 now = Clock::instance().nowMs();
  if (commandsLoadedAtMs_ && now - *commandsLoadedAtMs_ < kCommandsFreshMs) co_return;
  // Stamped before the request, so a failure also waits out the 60 s.
  commandsLoadedAtMs_ = now;
  QPointer<SlashController> self(this);
  QList<SlashCommand> list;
  try {
    const auto developers = appContainer().read(developersControllerProvider);
    QCoro::Task<QList<SlashCommand>> listing = developers->getCommands(page_.channelId());
    list = co_await std::move(listing);
  } catch (...) {
    co_return;
  }
  if (!self) co_return;
  messageApps_.clear();
  slashCommands_.clear();
  for (const SlashCommand& c : list) {
    if (c.type == 3) messageApps_.append(c);
    else if (c.type == 1) slashCommands_.append(c);
  }
  emit changed();
  if (!items_.isEmpty() || slash::slashQueryOf(composer_.text())) refreshItems();
}

void SlashController::refreshItems() {
  QList<SlashPickerItem> rows;
  if (!slash_) {
    if (const std::optional<QString> q = slash::slashQueryOf(composer_.text())) rows = slash::commandRows(slashCommands_, *q);
  } else if (const std::optional<QJsonObject> option = slash_->current()) {
    rows = slash::optionRows(*option, composer_.text(), rowSources());
  }
  items_ = std::move(rows);
  index_ = 0;
  emit changed();
}

slash::SlashRowSources SlashController::rowSources() const {
  slash::SlashRowSources sources;
  sources.autocompleteChoices = acChoices_;
  sources.members = members_;
  const MessageRecords& records = page_.messages();
  for (qsizetype i = 0; i < records.size(); ++i) sources.authors.append(records.author(i));
  if (guild_.guildId && guild_.guildId() && guild_.channels) sources.channels = guild_.channels();
  sources.roles = roles_;
  return sources;
}

void SlashController::commitItem(const SlashPickerItem& item) {
  if (!slash_) {
    if (item.command) pickCommand(*item.command);
    return;
  }
  advance(item.value);
}

void SlashController::pickCommand(const SlashCommand& command) {
  composer_.placeText(QString());
  AppSettings::drafts.remove(page_.conversationKey());
  clearAutocomplete();
  slash_.emplace(command);
  error_.reset();
  refreshItems();
  prepareOptionData();
}

void SlashController::enter() {
  if (!slash_) return;
  const std::optional<QJsonObject> option = slash_->current();
  if (!option) {
    submit();
    return;
  }
  if (!items_.isEmpty() && index_ >= 0 && index_ < items_.size()) {
    advance(items_[index_].value);
    return;
  }
  const QString typed = composer_.text().trimmed();
  if (!typed.isEmpty()) {
    const int type = slash::slashOptionType(option->value(QLatin1StringView("type")));
    const std::optional<QJsonValue> value = slash::coerceSlashValue(type, typed);
    if (!value) {
      error_ = optionName(*option) + QStringLiteral(": ") + L10n::t(QStringLiteral("invalid_value"));
      emit changed();
      return;
    }
    advance(value);
    return;
  }
  if (json::isTrue(option->value(QLatin1StringView("required")))) {
    error_ = optionName(*option) + QStringLiteral(": ") + L10n::t(QStringLiteral("required_field"));
    emit changed();
    return;
  }
  advance(std::nullopt);
}

void SlashController::advance(const std::optional<QJsonValue>& value) {
  if (!slash_) return;
  slash_->commit(value);
  composer_.placeText(QString());
  acTimer_->stop();
  clearAutocomplete();
  error_.reset();
  refreshItems();
  prepareOptionData();
}

void SlashController::back() {
  if (!slash_) return;
  if (!slash_->back()) {
    exit(QLatin1Char('/') + slash_->command().name);
    return;
  }
  acTimer_->stop();
  clearAutocomplete();
  error_.reset();
  refreshItems();
  prepareOptionData();
}

void SlashController::exit(const QString& keepText) {
  acTimer_->stop();
  clearAutocomplete();
  slash_.reset();
  items_.clear();
  index_ = 0;
  error_.reset();
  emit changed();
  composer_.placeText(keepText);
  // What the composer keeps is the channel's draft now: an escaped "/p" must
  // not come back when the channel opens again.
  if (keepText.isEmpty()) AppSettings::drafts.remove(page_.conversationKey());
  else AppSettings::drafts.insert(page_.conversationKey(), keepText);
  composer_.computeSuggestions();
}

QCoro::Task<> SlashController::submit() {
  if (!slash_) co_return;
  if (!slash_->requiredFilled()) {
    error_ = L10n::t(QStringLiteral("required_field"));
    emit changed();
    co_return;
  }
  const QString name = slash_->command().name;
  const QJsonObject values = slash_->valuesObject();
  exit();
  QCoro::Task<> running = run(name, values);
  co_await std::move(running);
}

QCoro::Task<> SlashController::run(QString name, QJsonObject values) {
  const QString label = QLatin1Char('/') + name;
  emit running(label + QStringLiteral(" — ") + L10n::t(QStringLiteral("running_cmd")));
  QCoro::Task<PostJsonResult> call =
      appContainer().read(developersControllerProvider)->invokeCommand(page_.channelId(), name, values);
  QCoro::Task<> follow = followInvocation(std::move(call), label);
  co_await follow;
}

QCoro::Task<> SlashController::runMessageApp(QString appName, qint64 messageId) {
  if (messageId == 0 || !page_.isChannelMsg()) co_return;
  emit running(appName + QStringLiteral(" — ") + L10n::t(QStringLiteral("running_cmd")));
  QCoro::Task<PostJsonResult> call = appContainer().read(developersControllerProvider)
                                         ->invokeCommand(page_.channelId(), appName, QJsonObject{}, std::nullopt, messageId);
  QCoro::Task<> follow = followInvocation(std::move(call), appName);
  co_await follow;
}

QCoro::Task<> SlashController::followInvocation(QCoro::Task<PostJsonResult> call, QString label) {
  QPointer<SlashController> self(this);
  const PostJsonResult reply = co_await call;
  if (!self) co_return;
  const QString interaction = json::text(reply.json.value(QLatin1StringView("id")));
  if (reply.status != 200 || interaction.isEmpty()) {
    emit failed(tServerError(json::text(reply.json.value(QLatin1StringView("error"))), QStringLiteral("an_error")));
    co_return;
  }
  emit interactionStarted(interaction, label);
}

void SlashController::prepareOptionData() {
  if (!slash_) return;
  const std::optional<QJsonObject> option = slash_->current();
  if (!option) return;
  if (json::isTrue(option->value(QLatin1StringView("autocomplete")))) requestAutocomplete(QString());
  const std::optional<QString> guildId = guild_.guildId ? guild_.guildId() : std::nullopt;
  if (!guildId) return;
  const int type = slash::slashOptionType(option->value(QLatin1StringView("type")));
  if (type == 6 && members_.isEmpty() && guild_.members) loadMembers(*guildId);
  if (type == 8 && roles_.isEmpty() && guild_.roles) loadRoles(*guildId);
}

QCoro::Task<> SlashController::loadMembers(QString guildId) {
  if (membersLoading_) co_return;
  membersLoading_ = true;
  QPointer<SlashController> self(this);
  QStringList names;
  try {
    names = co_await guild_.members(guildId);
  } catch (...) {
  }
  if (!self) co_return;
  membersLoading_ = false;
  names.removeAll(QString());
  members_ = names;
  refreshItems();
}

QCoro::Task<> SlashController::loadRoles(QString guildId) {
  if (rolesLoading_) co_return;
  rolesLoading_ = true;
  QPointer<SlashController> self(this);
  QList<QPair<QString, QString>> roles;
  try {
    roles = co_await guild_.roles(guildId);
  } catch (...) {
  }
  if (!self) co_return;
  rolesLoading_ = false;
  roles_ = roles;
  refreshItems();
}

void SlashController::scheduleAutocomplete() {
  if (!slash_) return;
  const std::optional<QJsonObject> option = slash_->current();
  if (!option || !json::isTrue(option->value(QLatin1StringView("autocomplete")))) return;
  acPendingValue_ = composer_.text().trimmed();
  acTimer_->start(kAutocompleteDebounceMs);
}

QCoro::Task<> SlashController::requestAutocomplete(QString value) {
  if (!slash_) co_return;
  const std::optional<QJsonObject> option = slash_->current();
  if (!option) co_return;
  QPointer<SlashController> self(this);
  QCoro::Task<PostJsonResult> call =
      appContainer().read(developersControllerProvider)
          ->autocomplete(page_.channelId(), slash_->command().name, optionName(*option), value);
  const PostJsonResult reply = co_await call;
  if (!self) co_return;
  const QString id = json::text(reply.json.value(QLatin1StringView("id")));
  if (reply.status == 200 && !id.isEmpty()) acInteraction_ = id;
}

bool SlashController::takeAutocomplete(const QJsonObject& payload) {
  if (acInteraction_.isEmpty() || json::text(payload.value(QLatin1StringView("interaction"))) != acInteraction_) return false;
  acChoices_ = json::objects(payload.value(QLatin1StringView("choices")));
  refreshItems();
  return true;
}

void SlashController::clearAutocomplete() {
  acChoices_.clear();
  acInteraction_.clear();
}

}  // namespace tavrune
