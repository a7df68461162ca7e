#include "features/chat/chat/presentation/controllers/slash_sheet_model.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "features/chat/chat/domain/slash/slash_rules.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"

#include <QPointer>

namespace tavrune {

namespace {

bool needsMembers(int type) { return type == 6 || type == 9; }
bool needsRoles(int type) { return type == 8 || type == 9; }
bool isPicker(int type) { return type >= 6 && type <= 9; }

}  // namespace

SlashSheetModel::SlashSheetModel(SlashController& slash, QObject* parent) : QObject(parent), slash_(slash) {}

QList<SlashCommand> SlashSheetModel::commands(const QString& filter) const {
  return slash::filterSlashCommands(slash_.slashCommands(), filter.trimmed().toLower());
}

bool SlashSheetModel::hasCommands() const { return !slash::filterSlashCommands(slash_.slashCommands(), {}).isEmpty(); }

QString SlashSheetModel::channelId() const { return slash_.channelId(); }

void SlashSheetModel::pick(const SlashCommand& command) {
  picked_ = command;
  ++picks_;
  bool members = false;
  bool roles = false;
  const SlashSession session(command);  // held: the loop reads its options
  for (const QJsonObject& option : session.options()) {
    if (!json::objects(option.value(QLatin1StringView("choices"))).isEmpty()) continue;
    const int type = slash::slashOptionType(option.value(QLatin1StringView("type")));
    members = members || (needsMembers(type) && !members_);
    roles = roles || (needsRoles(type) && !roles_);
  }
  const SlashController::GuildLookup& guild = slash_.guildLookup();
  const std::optional<QString> guildId = guild.guildId ? guild.guildId() : std::nullopt;
  // Without the channel's guild (its list still loading, say) such options are typed.
  members = members && guildId && guild.members;
  roles = roles && guildId && guild.roles;
  if (members || roles) {
    loading_ = true;
    fields_.clear();
    loadGuildData(*guildId, members, roles);
    return;
  }
  loading_ = false;
  buildFields();
}

QCoro::Task<> SlashSheetModel::loadGuildData(QString guildId, bool members, bool roles) {
  QPointer<SlashSheetModel> self(this);
  const quint64 pick = picks_;
  const SlashController::GuildLookup guild = slash_.guildLookup();
  QStringList names;
  QList<QPair<QString, QString>> roleList;
  // A failed load leaves the option typed, and is not asked again in this sheet.
  if (members) {
    try {
      QCoro::Task<QStringList> fetching = guild.members(guildId);
      names = co_await std::move(fetching);
    } catch (...) {
    }
    if (!self) co_return;
    names.removeAll(QString());
    members_ = names;
  }
  if (roles) {
    try {
      QCoro::Task<QList<QPair<QString, QString>>> fetching = guild.roles(guildId);
      roleList = co_await std::move(fetching);
    } catch (...) {
    }
    if (!self) co_return;
    roles_ = roleList;
  }
  if (pick != picks_ || !picked_) co_return;
  loading_ = false;
  buildFields();
  emit formReady();
}

void SlashSheetModel::buildFields() {
  fields_.clear();
  if (!picked_) return;
  slash::SlashRowSources sources;
  sources.members = members_.value_or(QStringList{});
  sources.roles = roles_.value_or(QList<QPair<QString, QString>>{});
  const SlashController::GuildLookup& guild = slash_.guildLookup();
  if (guild.guildId && guild.guildId() && guild.channels) sources.channels = guild.channels();
  const SlashSession session(*picked_);  // its options are those with a text name
  for (const QJsonObject& option : session.options()) {
    Field f;
    f.option = option;
    f.name = json::text(option.value(QLatin1StringView("name")));
    f.description = json::text(option.value(QLatin1StringView("description")));
    f.required = json::isTrue(option.value(QLatin1StringView("required")));
    f.type = slash::slashOptionType(option.value(QLatin1StringView("type")));
    f.numeric = f.type == 4 || f.type == 10;
    const bool autocomplete = json::isTrue(option.value(QLatin1StringView("autocomplete")));
    if (!json::objects(option.value(QLatin1StringView("choices"))).isEmpty()) {
      f.control = Field::Control::Choices;
      f.choices = slash::optionRows(option, QString(), sources);
    } else if (isPicker(f.type) && !(f.choices = slash::pickerEntries(f.type, sources)).isEmpty()) {
      f.control = Field::Control::Picker;
    } else if (f.type == 5) {
      f.control = Field::Control::Switch;
    } else if (autocomplete) {
      f.control = Field::Control::Autocomplete;
    }
    fields_.append(f);
  }
}

void SlashSheetModel::back() {
  picked_.reset();
  ++picks_;
  loading_ = false;
  fields_.clear();
}

SlashSheetModel::Collected SlashSheetModel::collect(const QList<Input>& inputs) const {
  Collected out;
  for (qsizetype i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    const Input in = inputs.value(i);
    if (f.control == Field::Control::Switch) {
      // Always sent: a switch left alone says false.
      out.values.insert(f.name, in.chosen && in.chosen->isBool() ? *in.chosen : QJsonValue(false));
      continue;
    }
    std::optional<QJsonValue> value = in.chosen;
    const QString typed = in.typed.trimmed();
    if (!value && !typed.isEmpty()) {
      value = f.control == Field::Control::Picker ? slash::pickerValue(f.choices, f.type, typed)
                                                  : slash::coerceSlashValue(f.type, typed);
      if (!value) {
        out.error = f.name + QStringLiteral(": ") + L10n::t(QStringLiteral("invalid_value"));
        return out;
      }
    }
    if (!value) {
      if (f.required) {
        out.error = f.name + QStringLiteral(": ") + L10n::t(QStringLiteral("required_field"));
        return out;
      }
      continue;
    }
    out.values.insert(f.name, *value);
  }
  return out;
}

bool SlashSheetModel::submit(const QList<Input>& inputs) {
  if (!picked_) return false;
  const Collected c = collect(inputs);
  if (c.error) return false;
  slash_.run(picked_->name, c.values);
  return true;
}

}  // namespace tavrune
