#pragma once

#include "features/identity/developers/domain/entities/developer_reads.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace tavrune {

// The bots of one guild: listed with their descriptions, added (typed by
// name, from the service's own bots or from the directory) with a chosen
// permission set, re-permissioned and removed. The service decides who may;
// a refusal shows as "no_perm" or the service's error. Embedded in the
// server settings it has no title bar and its add action sits above the list.
class GuildBotsPage : public QWidget {
  Q_OBJECT
 public:
  GuildBotsPage(QString guildId, bool embedded, QWidget* parent = nullptr);

  const QList<GuildBot>& bots() const { return bots_; }
  bool loading() const { return loading_; }

  void add();
  void editPermissions(const GuildBot& bot);
  void remove(const QString& bot);

 Q_SIGNALS:
  void backRequested();

 private:
  QCoro::Task<> load();
  QCoro::Task<> runAdd();
  QCoro::Task<> runEdit(GuildBot bot);
  QCoro::Task<> runRemove(QString bot);
  void redraw();
  QWidget* card(const GuildBot& bot, QWidget* parent);

  QString guildId_;
  bool embedded_;
  QVBoxLayout* list_ = nullptr;
  QList<GuildBot> bots_;
  bool loading_ = true;
};

}  // namespace tavrune
