#pragma once

#include "features/identity/developers/domain/entities/developer_reads.h"
#include "features/identity/developers/presentation/pages/bots/app_detail_page.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QStackedWidget;
class QVBoxLayout;

namespace tavrune {

// The developer's applications: created here (the new bot's token and client
// secret shown once), each opening its settings page over the list, and each
// bot added to a guild from its card. The list is read on opening, after a
// create and after an application page closes.
class DeveloperPortalPage : public QWidget {
  Q_OBJECT
 public:
  explicit DeveloperPortalPage(QString sessionToken, QWidget* parent = nullptr);

  const QList<DeveloperApp>& apps() const { return apps_; }
  bool loading() const { return loading_; }
  void create();
  void open(const DeveloperApp& app);
  AppDetailPage* detail() const { return detail_; }

 Q_SIGNALS:
  void backRequested();

 private:
  QCoro::Task<> load();
  QCoro::Task<> runCreate();
  void redraw();
  QWidget* card(const DeveloperApp& app, QWidget* parent);

  QString token_;
  QStackedWidget* stack_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QPointer<AppDetailPage> detail_;
  QList<DeveloperApp> apps_;
  bool loading_ = true;
};

}  // namespace tavrune
