#pragma once

#include "features/chat/chat/presentation/controllers/slash_sheet_model.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tavrune {

class SlashController;

// The content of the composer's slash tool sheet: the channel's commands
// under a filter, then a form for the picked one. `done` runs when a command
// was sent, so the sheet can close.
class SlashSheet : public QWidget {
  Q_OBJECT
 public:
  SlashSheet(SlashController& slash, std::function<void()> done, QWidget* parent = nullptr);
  ~SlashSheet() override;

  SlashSheetModel& model() { return *model_; }
  // Opens the command's form (after its members and roles, when it needs them).
  void pick(const SlashCommand& command);

 private:
  void rebuild();
  void buildList();
  void buildForm();
  void buildLoading(QVBoxLayout* column);
  void fillList();
  void runForm();

  std::unique_ptr<SlashSheetModel> model_;
  std::function<void()> done_;
  QVBoxLayout* column_ = nullptr;
  QWidget* body_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QVBoxLayout* listRows_ = nullptr;
  QLabel* error_ = nullptr;
  // One reader per option field, in option order.
  QList<std::function<SlashSheetModel::Input()>> inputs_;
};

// Opens the sheet over `context` once the channel's commands are known;
// "no_commands" when there are none. Completes when the sheet has closed.
QCoro::Task<> showSlashSheet(QWidget* context, SlashController& slash);

}  // namespace tavrune
