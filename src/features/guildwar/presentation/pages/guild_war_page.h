#pragma once

#include "features/guildwar/domain/guild_war_board.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace tavrune {

class HttpClient;

// The guild war leaderboard, this week or all time. Loads over the shared
// request client; a reply after the page closed changes nothing.
class GuildWarPage : public QWidget {
  Q_OBJECT
 public:
  explicit GuildWarPage(std::shared_ptr<HttpClient> http, QWidget* parent = nullptr);

  const GuildWarBoard& board() const { return board_; }
  bool weekly() const { return weekly_; }
  bool loading() const { return loading_; }
  void setWeekly(bool weekly);
  void load();

 Q_SIGNALS:
  void backRequested();

 private:
  void redraw();

  std::shared_ptr<HttpClient> http_;
  GuildWarBoard board_;
  bool weekly_ = false;
  bool loading_ = true;
  QPointer<QVBoxLayout> rows_;
};

}  // namespace tavrune
