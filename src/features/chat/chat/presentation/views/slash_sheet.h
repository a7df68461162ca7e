#pragma once

#include "features/chat/chat/presentation/controllers/slash_sheet_model.h"

#include <QDialog>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;

namespace tavrune {

class GatewayClient;
class SlashController;

// The bottom sheet's list of the channel's slash commands, in the service's
// order; tapping a row hands its command on.
class SlashCommandList : public QWidget {
  Q_OBJECT
 public:
  SlashCommandList(const QList<SlashCommand>& commands, std::function<void(const SlashCommand&)> picked,
                   QWidget* parent = nullptr);
};

// The options dialog of the picked command: one control per option, the
// error under them, "cancel" and "run_command". Running checks the required
// options first and stays open on the first one left empty.
class SlashOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  SlashOptionsDialog(const SlashSheetModel& model, GatewayClient* gateway, QWidget* parent = nullptr);

  QList<SlashSheetModel::Input> inputs() const;
  // The options map to send, once the dialog was accepted.
  const QJsonObject& values() const { return values_; }
  void tryRun();

 private:
  QWidget* fieldFor(const SlashSheetModel::Field& f, GatewayClient* gateway, QWidget* parent);

  const SlashSheetModel& model_;
  QLabel* error_ = nullptr;
  // One reader per option, in option order.
  QList<std::function<SlashSheetModel::Input()>> readers_;
  QJsonObject values_;
};

// Loads the channel's slash commands ("no_commands" when there are none),
// offers them in a bottom sheet, asks the picked one's options in a dialog
// (a command without options runs at once) and runs it. Completes when the
// command was sent, the user backed out, or there was nothing to run.
QCoro::Task<> showSlashSheet(QWidget* context, SlashController& slash);

}  // namespace tavrune
