#pragma once

#include <QFrame>
#include <QHash>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tavrune {

class CaravanController;
class ToggleSwitch;

// The lobby: who joined, this client's own settings (sent only with its
// start), join or leave, start from three players.
class CaravanLobbyCard final : public QFrame {
  Q_OBJECT
 public:
  CaravanLobbyCard(CaravanController& controller, QWidget* parent = nullptr);
  void refresh();
  // On a short page the title scrolls with the roster and the settings, so
  // the buttons keep their height.
  void setShort(bool isShort);

 private:
  void addStepRow(QVBoxLayout* column, const QString& key, const QString& labelKey, std::function<void(int)> step);
  void addToggleRow(QVBoxLayout* column, const QString& key, const QString& labelKey, std::function<void(bool)> set);

  CaravanController& c_;
  QVBoxLayout* column_ = nullptr;
  QVBoxLayout* inner_ = nullptr;
  QWidget* header_ = nullptr;
  bool short_ = false;
  QLabel* heading_ = nullptr;
  QVBoxLayout* roster_ = nullptr;
  QStringList shownRoster_;
  QHash<QString, QLabel*> values_;
  QHash<QString, ToggleSwitch*> toggles_;
  QPushButton* join_ = nullptr;
  QPushButton* start_ = nullptr;
  QLabel* need_ = nullptr;
  QLabel* startingIn_ = nullptr;
};

}  // namespace tavrune
