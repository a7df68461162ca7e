#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace tavrune {

class HttpClient;

// The user's achievements with their progress, read once on opening; the
// title counts the earned ones.
class AchievementsPage : public QWidget {
  Q_OBJECT
 public:
  AchievementsPage(std::shared_ptr<HttpClient> http, std::function<void()> back, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  const QList<QJsonObject>& achievements() const { return achievements_; }

 private:
  void load();
  void redraw();
  QWidget* card(const QJsonObject& achievement, QWidget* host);

  std::shared_ptr<HttpClient> http_;
  bool loading_ = true;
  QList<QJsonObject> achievements_;
  QPointer<QWidget> bar_;
  QPointer<QVBoxLayout> list_;
  QPointer<QScrollArea> scroll_;
};

}  // namespace tavrune
