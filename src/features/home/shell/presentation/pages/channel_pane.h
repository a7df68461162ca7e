#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace tavrune {

class GuildChannel;

// The content pane of a channel route. It picks the page by the channel's
// kind (voice and stage, forum, or chat) from the factory each feature
// installs, keyed "voice-", "forum-" or "text-" and the channel id so the
// page restarts when the channel changes; without a factory a kind shows a
// stand-in titled with the channel.
// The user name is the signed-in user's, handed in by the frame's builder.
class ChannelPane : public QWidget {
  Q_OBJECT
 public:
  ChannelPane(QString guildId, QString channelId, std::optional<qint64> msg, QString username,
              QWidget* parent = nullptr);

  const QString& username() const { return username_; }
  std::optional<qint64> jumpTo() const { return msg_; }
  // The page shown: the stand-in of a kind, or the placeholder.
  QWidget* page() const { return page_; }

 private:
  void rebuild();

  QString guildId_;
  QString channelId_;
  std::optional<qint64> msg_;
  QString username_;
  QWidget* page_ = nullptr;
  QString shownKey_;
  std::optional<QString> shownLock_;
};

// The content pane with no channel open: the first-run checklist while it
// is due, else a hint to join a server or pick a channel.
class PanePlaceholder : public QWidget {
  Q_OBJECT
 public:
  explicit PanePlaceholder(QWidget* parent = nullptr);

 Q_SIGNALS:
  // Replace the current location (the checklist's steps).
  void goRequested(const QString& location);

 private:
  void rebuild();
  QWidget* content_ = nullptr;
};

// The "msg" query value as a message id; none when absent or not a number.
std::optional<qint64> jumpTargetFromQuery(const QString& value);

}  // namespace tavrune
