#pragma once

#include "features/chat/chat/domain/slash/slash_command.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

class SlashController;

// The command sheet of the composer's slash tool: the channel's slash
// commands under a filter, then a form with one field per option of the
// picked command; running it goes through the slash controller like a
// command filled in the composer. A command with a member, role or
// mentionable option loads the guild's members and roles first, all of
// them, once per sheet.
class SlashSheetModel : public QObject {
  Q_OBJECT
 public:
  struct Field {
    enum class Control {
      Choices,       // the bot's fixed choices
      Switch,        // a boolean, off until touched
      Picker,        // members, channels or roles, filtered as typed
      Autocomplete,  // the bot suggests values as the user types
      Text,
    };
    QJsonObject option;
    QString name;
    QString description;
    bool required = false;
    int type = 3;
    Control control = Control::Text;
    bool numeric = false;  // integer and number options
    // The fixed choices or the picker's entries.
    QList<SlashPickerItem> choices;
  };
  // What the user gave for one field: a chosen value, or typed text.
  struct Input {
    std::optional<QJsonValue> chosen;
    QString typed;
  };

  explicit SlashSheetModel(SlashController& slash, QObject* parent = nullptr);

  // Slash commands only, ranked by the filter as in the composer, all of them.
  QList<SlashCommand> commands(const QString& filter) const;
  bool hasCommands() const;

  // Picks a command; its form is ready at once, or after the guild's
  // members and roles have come (loading() meanwhile, then formReady).
  void pick(const SlashCommand& command);
  const std::optional<SlashCommand>& picked() const { return picked_; }
  bool loading() const { return loading_; }
  const QList<Field>& fields() const { return fields_; }
  void back();
  QString channelId() const;

  // The values by option name, or the first error ("<name>: <reason>").
  struct Collected {
    QJsonObject values;
    std::optional<QString> error;
  };
  Collected collect(const QList<Input>& inputs) const;
  // Collects and runs; false (nothing sent) when a value is missing or invalid.
  bool submit(const QList<Input>& inputs);

 Q_SIGNALS:
  void formReady();

 private:
  void buildFields();
  QCoro::Task<> loadGuildData(QString guildId, bool members, bool roles);

  SlashController& slash_;
  std::optional<SlashCommand> picked_;
  QList<Field> fields_;
  bool loading_ = false;
  quint64 picks_ = 0;  // a load answering an earlier pick builds nothing
  std::optional<QStringList> members_;
  std::optional<QList<QPair<QString, QString>>> roles_;
};

}  // namespace tavrune
