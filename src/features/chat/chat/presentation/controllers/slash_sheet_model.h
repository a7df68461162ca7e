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

// The composer's command sheet: the channel's slash commands in the
// service's order, and for the picked one the option fields of its dialog,
// their check and the values sent. Running goes through the slash
// controller like a command filled in the composer. A command with a member
// or role option loads the guild's members or roles before its dialog.
class SlashSheetModel : public QObject {
  Q_OBJECT
 public:
  struct Field {
    enum class Control {
      Choices,       // the bot's fixed choices, in a dropdown
      Picker,        // members, channels or roles, in a dropdown
      Switch,        // a boolean, off until touched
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
    // The dropdown's entries: the fixed choices or the picker's entries.
    QList<SlashPickerItem> choices;

    // The name, with " *" when the option is required.
    QString label() const;
    bool dropdown() const { return control == Control::Choices || control == Control::Picker; }
  };
  // What the user gave for one field: the value picked in a dropdown or set
  // on a switch, or the text typed.
  struct Input {
    std::optional<QJsonValue> picked;
    QString text;
  };

  explicit SlashSheetModel(SlashController& slash, QObject* parent = nullptr);

  // Asks the service for the channel's commands and keeps the slash ones in
  // its order; a failure keeps none.
  QCoro::Task<> load();
  const QList<SlashCommand>& commands() const { return commands_; }
  QString channelId() const;

  // The command's options that have a text name, in order.
  static QList<QJsonObject> optionsOf(const SlashCommand& command);
  // Picks a command and makes its fields, after the guild's members and
  // roles when an option needs them (loading() meanwhile).
  QCoro::Task<> pick(SlashCommand command);
  const std::optional<SlashCommand>& picked() const { return picked_; }
  bool loading() const { return loading_; }
  const QList<Field>& fields() const { return fields_; }

  // The first required field left empty, as "<name>: " and the text of
  // "required_field"; none when the command may run.
  std::optional<QString> check(const QList<Input>& inputs) const;
  // The options map sent: switches always, a dropdown's value when one was
  // picked, a text when it is not blank (integers and numbers as such).
  QJsonObject collect(const QList<Input>& inputs) const;
  // Runs the picked command with these values (the running notice, the
  // request, the bot's answer).
  void run(const QJsonObject& values);

 private:
  void buildFields();

  SlashController& slash_;
  QList<SlashCommand> commands_;
  std::optional<SlashCommand> picked_;
  QList<Field> fields_;
  bool loading_ = false;
  quint64 picks_ = 0;  // a load answering an earlier pick builds nothing
  QStringList members_;
  QList<QPair<QString, QString>> roles_;
};

}  // namespace tavrune
