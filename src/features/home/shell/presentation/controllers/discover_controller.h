#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

class ProviderContainer;

// The public server directory behind the discover page: the last loaded
// entries, whether a load runs or failed, and one join at a time.
class DiscoverController : public QObject {
  Q_OBJECT
 public:
  explicit DiscoverController(ProviderContainer* container, QObject* parent = nullptr);

  const QList<QJsonObject>& results() const { return results_; }
  bool loading() const { return loading_; }
  bool loadFailed() const { return loadFailed_; }
  bool joining() const { return joining_; }

  // The directory for the query (trimmed; blanks search everything). A
  // failure keeps the previous entries but reports the failure.
  QCoro::Task<> load(QString query);
  // Joins with the entry's invite code; a second join while one runs is
  // ignored. Emits joined() on success, and "bad_invite" on any failure.
  QCoro::Task<> join(QString inviteCode);

 Q_SIGNALS:
  void changed();
  void joined();
  void snackRequested(const QString& text);

 private:
  ProviderContainer* container_ = nullptr;
  QList<QJsonObject> results_;
  bool loading_ = true;
  bool loadFailed_ = false;
  bool joining_ = false;
  int loadSerial_ = 0;
};

}  // namespace tavrune
