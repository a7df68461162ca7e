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

// The matchmade matches being played now, each with a watch button that
// opens the game's page on its room without joining it. Loaded on opening
// and on refresh (the bar's action or F5); only the latest load's reply
// counts.
class LiveMatchesPage : public QWidget {
  Q_OBJECT
 public:
  LiveMatchesPage(std::shared_ptr<HttpClient> http, std::function<void()> back, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  const QList<QJsonObject>& matches() const { return matches_; }
  void load();

 private:
  void redraw();
  QWidget* row(const QJsonObject& match, QWidget* host);
  void watch(const QJsonObject& match);

  std::shared_ptr<HttpClient> http_;
  bool loading_ = true;
  QList<QJsonObject> matches_;
  QPointer<QVBoxLayout> rows_;
  QPointer<QScrollArea> scroll_;
};

}  // namespace tavrune
