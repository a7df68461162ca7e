#pragma once

#include <QWidget>

#include <functional>

namespace tavrune {

// The first-run card in the empty content pane: four steps with a progress
// bar, and skip (or, all done, finish). Its progress lives in preferences;
// the guild and friend steps tick from what the placeholder hands in.
class OnboardingChecklist : public QWidget {
  Q_OBJECT
 public:
  OnboardingChecklist(bool hasGuilds, bool hasFriends, std::function<void()> onDismissed, QWidget* parent = nullptr);

  // Opens the feature tour; marks the tour step done first.
  void showTour();
  void skip();

 Q_SIGNALS:
  // Replace the current location with the route.
  void goRequested(const QString& route);

 private:
  void rebuild();

  bool hasGuilds_;
  bool hasFriends_;
  std::function<void()> onDismissed_;
  QWidget* content_ = nullptr;
};

}  // namespace tavrune
