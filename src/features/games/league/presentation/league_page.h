#pragma once

#include "features/games/gamehub/domain/latest_load.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace tavrune {

class HttpClient;

// The user's weekly league: the tier, last week's outcome and the standings
// with the promotion and relegation zones. Loaded on opening and on refresh;
// only the latest load's reply counts.
class LeaguePage : public QWidget {
  Q_OBJECT
 public:
  LeaguePage(std::shared_ptr<HttpClient> http, std::function<void()> back, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  const std::optional<QJsonObject>& league() const { return league_; }
  void load();

 private:
  void redraw();
  QWidget* header(const QJsonObject& league, QWidget* host);
  QWidget* lastResult(const QJsonObject& last, QWidget* host);
  QWidget* standings(const QJsonObject& league, QWidget* host);

  std::shared_ptr<HttpClient> http_;
  bool loading_ = true;
  std::optional<QJsonObject> league_;
  LatestLoad loads_;
  QPointer<QVBoxLayout> body_;
};

}  // namespace tavrune
