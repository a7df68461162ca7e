#include "features/chat/chat/presentation/controllers/slash_sheet_model.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "features/chat/chat/domain/slash/slash_rules.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"

namespace tavrune {

SlashSheetModel::SlashSheetModel(SlashController& slash, QObject* parent) : QObject(parent), slash_(slash) {}

QList<SlashCommand> SlashSheetModel::commands(const QString& filter) const {
  return slash::filterSlashCommands(slash_.slashCommands(), filter.trimmed().toLower());
}

bool SlashSheetModel::hasCommands() const { return !slash::filterSlashCommands(slash_.slashCommands(), {}).isEmpty(); }

void SlashSheetModel::pick(const SlashCommand& command) {
  picked_ = command;
  fields_.clear();
  const slash::SlashRowSources sources = slash_.rowSources();
  const SlashSession session(command);  // its options are those with a text name
  for (const QJsonObject& option : session.options()) {
    Field f;
    f.option = option;
    f.name = json::text(option.value(QLatin1StringView("name")));
    f.description = json::text(option.value(QLatin1StringView("description")));
    f.required = json::isTrue(option.value(QLatin1StringView("required")));
    f.type = slash::slashOptionType(option.value(QLatin1StringView("type")));
    // Choices a bot computes while typing need the composer's live form;
    // here such an option is typed.
    // A boolean is a switch, off until touched, not a list to pick from.
    if (f.type != 5 && !json::isTrue(option.value(QLatin1StringView("autocomplete")))) {
      f.choices = slash::optionRows(option, QString(), sources);
    }
    fields_.append(f);
  }
}

void SlashSheetModel::back() {
  picked_.reset();
  fields_.clear();
}

SlashSheetModel::Collected SlashSheetModel::collect(const QList<Input>& inputs) const {
  Collected out;
  for (qsizetype i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    const Input in = inputs.value(i);
    if (f.type == 5) {
      // Always sent: a switch left alone says false.
      out.values.insert(f.name, in.chosen && in.chosen->isBool() ? *in.chosen : QJsonValue(false));
      continue;
    }
    std::optional<QJsonValue> value = in.chosen;
    const QString typed = in.typed.trimmed();
    if (!value && !typed.isEmpty()) {
      value = slash::coerceSlashValue(f.type, typed);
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
