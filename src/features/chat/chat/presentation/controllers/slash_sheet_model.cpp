#include "features/chat/chat/presentation/controllers/slash_sheet_model.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/json/json_read.h"
#include "features/chat/chat/domain/slash/slash_rules.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"

#include <QPointer>

namespace tavrune {

QString SlashSheetModel::Field::label() const { return required ? name + QStringLiteral(" *") : name; }

SlashSheetModel::SlashSheetModel(SlashController& slash, QObject* parent) : QObject(parent), slash_(slash) {}

QCoro::Task<> SlashSheetModel::load() {
  QPointer<SlashSheetModel> self(this);
  QList<SlashCommand> all;
  try {
    QCoro::Task<QList<SlashCommand>> listing =
        appContainer().read(developersControllerProvider)->getCommands(slash_.channelId());
    all = co_await std::move(listing);
  } catch (...) {
    all.clear();
  }
  if (!self) co_return;
  commands_.clear();
  for (const SlashCommand& c : all) {
    if (c.type == 1) commands_.append(c);
  }
}

QString SlashSheetModel::channelId() const { return slash_.channelId(); }

QList<QJsonObject> SlashSheetModel::optionsOf(const SlashCommand& command) { return SlashSession(command).options(); }

QCoro::Task<> SlashSheetModel::pick(SlashCommand command) {
  QPointer<SlashSheetModel> self(this);
  picked_ = command;
  const quint64 pick = ++picks_;
  fields_.clear();
  bool members = false;
  bool roles = false;
  for (const QJsonObject& option : optionsOf(command)) {
    const int type = slash::slashOptionType(option.value(QLatin1StringView("type")));
    members = members || type == 6;
    roles = roles || type == 8;
  }
  const SlashController::GuildLookup guild = slash_.guildLookup();
  const std::optional<QString> guildId = guild.guildId ? guild.guildId() : std::nullopt;
  members_.clear();
  roles_.clear();
  loading_ = guildId && ((members && guild.members) || (roles && guild.roles));
  if (loading_) {
    QStringList names;
    QList<QPair<QString, QString>> roleList;
    // A failed load leaves that option a text field.
    if (members && guild.members) {
      try {
        QCoro::Task<QStringList> fetching = guild.members(*guildId);
        names = co_await std::move(fetching);
      } catch (...) {
        names.clear();
      }
      if (!self) co_return;
    }
    if (roles && guild.roles) {
      try {
        QCoro::Task<QList<QPair<QString, QString>>> fetching = guild.roles(*guildId);
        roleList = co_await std::move(fetching);
      } catch (...) {
        roleList.clear();
      }
      if (!self) co_return;
    }
    if (pick != picks_) co_return;
    names.removeAll(QString());
    members_ = names;
    roles_ = roleList;
    loading_ = false;
  }
  buildFields();
}

void SlashSheetModel::buildFields() {
  fields_.clear();
  if (!picked_) return;
  slash::SlashRowSources sources;
  sources.members = members_;
  sources.roles = roles_;
  const SlashController::GuildLookup& guild = slash_.guildLookup();
  // Without the channel's guild (its list still loading, say) such options are typed.
  if (guild.guildId && guild.guildId() && guild.channels) sources.channels = guild.channels();
  for (const QJsonObject& option : optionsOf(*picked_)) {
    Field f;
    f.option = option;
    f.name = json::text(option.value(QLatin1StringView("name")));
    f.description = json::text(option.value(QLatin1StringView("description")));
    f.required = json::isTrue(option.value(QLatin1StringView("required")));
    f.type = slash::slashOptionType(option.value(QLatin1StringView("type")));
    f.numeric = f.type == 4 || f.type == 10;
    const QList<QJsonObject> choices = json::objects(option.value(QLatin1StringView("choices")));
    if (!choices.isEmpty()) {
      f.control = Field::Control::Choices;
      f.choices = slash::optionRows(option, QString(), sources);
    } else if (slash::isSheetPicker(f.type) && !(f.choices = slash::pickerEntries(f.type, sources)).isEmpty()) {
      f.control = Field::Control::Picker;
    } else if (f.type == 5) {
      f.control = Field::Control::Switch;
    } else if (json::isTrue(option.value(QLatin1StringView("autocomplete")))) {
      f.control = Field::Control::Autocomplete;
    }
    fields_.append(f);
  }
}

std::optional<QString> SlashSheetModel::check(const QList<Input>& inputs) const {
  for (qsizetype i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    if (!f.required || f.control == Field::Control::Switch) continue;
    const Input in = inputs.value(i);
    const bool empty = f.dropdown() ? !in.picked.has_value() : in.text.trimmed().isEmpty();
    if (empty) return f.name + QStringLiteral(": ") + L10n::t(QStringLiteral("required_field"));
  }
  return std::nullopt;
}

QJsonObject SlashSheetModel::collect(const QList<Input>& inputs) const {
  QJsonObject values;
  for (qsizetype i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    const Input in = inputs.value(i);
    if (f.control == Field::Control::Switch) {
      values.insert(f.name, in.picked && in.picked->isBool() && in.picked->toBool());
      continue;
    }
    if (f.dropdown()) {
      if (in.picked) values.insert(f.name, *in.picked);
      continue;
    }
    const QString text = in.text.trimmed();
    if (!text.isEmpty()) values.insert(f.name, slash::sheetOptionValue(f.type, text));
  }
  return values;
}

void SlashSheetModel::run(const QJsonObject& values) {
  if (picked_) slash_.run(picked_->name, values);
}

}  // namespace tavrune
