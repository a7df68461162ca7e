#pragma once

#include "features/chat/chat/domain/slash/slash_command.h"

#include <QJsonValue>
#include <QList>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace tavrune {

class SlashAutocompleteModel;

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
