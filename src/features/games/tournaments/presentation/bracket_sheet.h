#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace tavrune {

class HttpClient;

// One tournament in a bottom sheet: its name, joining, leaving and (for a
// manager) starting while it is open, the champion, the entrants while it is
// open and, once it runs, the bracket's rounds. A match card lets its
// player start the match and anyone watch a match in play. Each action
// reloads the sheet; nothing listens for others' progress.
class BracketSheet : public QWidget {
  Q_OBJECT
 public:
  BracketSheet(std::shared_ptr<HttpClient> http, int tournamentId, bool manage, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  const std::optional<QJsonObject>& tournament() const { return tournament_; }
  // Whether a match start is under way (its button is disabled meanwhile).
  bool starting() const { return starting_; }

  // Tall enough for the bracket from the start: the sheet takes its height
  // when it opens, before the tournament has been read. The height is the
  // sheet's own, never its content's for a width: the entrants of an open
  // cup flow would answer a few lines, and a cup started under them would
  // have its bracket cut.
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return false; }

  QCoro::Task<> load();
  QCoro::Task<> act(QString verb);
  QCoro::Task<> startMatch(QJsonObject match);
  void watch(const QString& room);

 private:
  void redraw();
  void setStarting(bool starting);
  QWidget* header(const QJsonObject& tour);
  QWidget* entrants(const QJsonObject& tour);
  QWidget* bracket(const QJsonObject& tour);
  QWidget* matchCard(const QJsonObject& match, const QString& game, QWidget* parent);
  QString game() const;

  std::shared_ptr<HttpClient> http_;
  int id_;
  bool manage_;
  bool loading_ = true;
  bool starting_ = false;
  std::optional<QJsonObject> tournament_;
  QPointer<QVBoxLayout> body_;
};

}  // namespace tavrune
