#pragma once

#include "features/identity/developers/domain/entities/developer_reads.h"

#include <QWidget>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace tavrune {

// The public bot directory with its search, a page pushed over the one that
// opened it. "add" on a bot closes it with that bot. Only the latest
// search's answer is shown: an older one that comes back later is dropped.
class BotDirectoryPage : public QWidget {
  Q_OBJECT
 public:
  explicit BotDirectoryPage(QWidget* parent = nullptr);

  void search();
  bool loading() const { return loading_; }
  const QList<DirectoryBot>& bots() const { return bots_; }
  const std::optional<DirectoryBot>& picked() const { return picked_; }

  // Pushes the directory and completes with the bot chosen, if any.
  static QCoro::Task<std::optional<DirectoryBot>> pick(QWidget* context);

 Q_SIGNALS:
  // The page is done: with the bot whose "add" was pressed, or none.
  void closed();

 private:
  QCoro::Task<> load(QString query);
  void redraw();

  QLineEdit* field_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QList<DirectoryBot> bots_;
  bool loading_ = true;
  quint64 latest_ = 0;
  std::optional<DirectoryBot> picked_;
};

// The service's own bots (the directory's verified ones), each added from
// here to the guild the page was opened for; a page pushed over the opener.
class TavruneBotsPage : public QWidget {
  Q_OBJECT
 public:
  TavruneBotsPage(QString guildId, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  const QList<DirectoryBot>& bots() const { return bots_; }
  // Pushes the page for `guildId` and completes when it has closed.
  static QCoro::Task<> show(QWidget* context, QString guildId);

 private:
  QCoro::Task<> load();
  void redraw();

  QString guildId_;
  QVBoxLayout* list_ = nullptr;
  QList<DirectoryBot> bots_;
  bool loading_ = true;
};

// One bot's card: avatar, name with its badge, the subtitle, and actions.
QWidget* directoryBotCard(const DirectoryBot& bot, bool alwaysVerified, QWidget* parent);

}  // namespace tavrune
