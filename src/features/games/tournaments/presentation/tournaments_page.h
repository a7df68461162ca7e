#pragma once

#include "features/games/gamehub/domain/latest_load.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace tavrune {

class HttpClient;

// A guild's tournaments. With the manage flag (only from the route's
// "?manage=1") the bar offers creating one; a card opens its bracket sheet,
// and closing the sheet reloads the list. Only the latest load's reply is
// drawn.
class TournamentsPage : public QWidget {
  Q_OBJECT
 public:
  TournamentsPage(std::shared_ptr<HttpClient> http, QString guildId, bool manage, std::function<void()> back,
                  QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  const QList<QJsonObject>& tournaments() const { return tournaments_; }
  void load();
  QCoro::Task<> create();
  QCoro::Task<> openBracket(int id);

 private:
  void redraw();
  QWidget* card(const QJsonObject& item, QWidget* host);

  std::shared_ptr<HttpClient> http_;
  QString guildId_;
  bool manage_;
  bool loading_ = true;
  QList<QJsonObject> tournaments_;
  LatestLoad loads_;
  QPointer<QVBoxLayout> list_;
  QPointer<QScrollArea> scroll_;
};

}  // namespace tavrune
