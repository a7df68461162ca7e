#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tavrune {

class RegionPingController;
class ServerPingCard;

// Shows how far the user is from the selected region's voice servers;
// measures once on opening and again on demand.
class ServerPingDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ServerPingDialog(QWidget* parent = nullptr);

  RegionPingController* controller() const { return controller_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();

  RegionPingController* controller_ = nullptr;
  ServerPingCard* card_ = nullptr;
  QLabel* line_ = nullptr;
  QPushButton* remeasure_ = nullptr;
  bool measuredOnce_ = false;
};

// Opens the dialog over the context's window (the home shell's first visit,
// or on demand).
void showServerPingDialog(QWidget* context);

}  // namespace tavrune
