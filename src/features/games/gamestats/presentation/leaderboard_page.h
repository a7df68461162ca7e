#pragma once

#include "features/games/gamehub/domain/latest_load.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace tavrune {

class HttpClient;

// One ranking per rated game, chosen with a strip of chips (chess first).
// Each choice loads again; only the reply to the latest load is drawn, so a
// quick switch never shows one game's rows under another's chip.
class LeaderboardPage : public QWidget {
  Q_OBJECT
 public:
  LeaderboardPage(std::shared_ptr<HttpClient> http, std::function<void()> back, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  const QString& game() const { return game_; }
  const QList<QJsonObject>& rows() const { return rows_; }
  // Makes `key` the current game (the current one too) and loads it.
  void choose(const QString& key);

 private:
  void load();
  void redraw();
  static QWidget* row(const QJsonObject& entry, int place, QWidget* host);

  std::shared_ptr<HttpClient> http_;
  bool loading_ = true;
  QString game_;
  QList<QJsonObject> rows_;
  LatestLoad loads_;
  QPointer<QWidget> chips_;
  QPointer<QVBoxLayout> list_;
  QPointer<QScrollArea> scroll_;
};

}  // namespace tavrune
