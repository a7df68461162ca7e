#pragma once

#include "features/chat/chat/domain/slash/slash_command.h"

#include <QJsonValue>
#include <QList>
#include <QWidget>

#include <optional>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace tavrune {

class SlashAutocompleteModel;

// A member, channel or role option of the command sheet: a field that
// filters the guild's entries as the user types (all of them, in a list that
// lays out only the rows in view), or takes a name typed by hand.
class SlashPickerField : public QWidget {
  Q_OBJECT
 public:
  SlashPickerField(const QList<SlashPickerItem>& entries, const QString& name, QWidget* parent = nullptr);

  QLineEdit* edit() const { return edit_; }
  QCompleter* completer() const { return completer_; }
  // The picked entry's value, while the field still shows its label.
  std::optional<QJsonValue> chosen() const;
  QString typed() const;

 private:
  QList<SlashPickerItem> entries_;
  QLineEdit* edit_ = nullptr;
  QStringListModel* labels_ = nullptr;
  QCompleter* completer_ = nullptr;
  int chosen_ = -1;
};

// An option the bot completes: the text field, and under it up to ten of the
// bot's suggestions as chips; a tapped chip fills the field.
class SlashAutocompleteField : public QWidget {
  Q_OBJECT
 public:
  SlashAutocompleteField(SlashAutocompleteModel* model, const QString& name, bool numeric, QWidget* parent = nullptr);

  QLineEdit* edit() const { return edit_; }

 private:
  void showSuggestions();

  SlashAutocompleteModel* model_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QWidget* chips_ = nullptr;
};

}  // namespace tavrune
