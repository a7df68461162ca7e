#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace tavrune {

class HttpClient;

// A user's short record per game on the profile card: reads GET
// "/games/stats" once when made, and takes no space until it has rows (none
// yet, a failed read, or a user without games).
class ProfileGameStats : public QWidget {
  Q_OBJECT
 public:
  ProfileGameStats(std::shared_ptr<HttpClient> http, QString username, QWidget* parent = nullptr);

  const QList<QJsonObject>& stats() const { return stats_; }

 Q_SIGNALS:
  // The rows arrived and changed the block's size.
  void statsShown();

 private:
  void redraw();

  QString username_;
  QList<QJsonObject> stats_;
  QPointer<QVBoxLayout> lines_;
};

}  // namespace tavrune
