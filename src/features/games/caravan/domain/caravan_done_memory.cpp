#include "features/games/caravan/domain/caravan_done_memory.h"

#include <QHash>

namespace tavrune {

namespace {

struct CvDoneRecord {
  QStringList roster;
  QStringList tasks;
  QSet<QString> done;
};

QHash<QString, CvDoneRecord>& cvDoneRecords() {
  static QHash<QString, CvDoneRecord> records;
  return records;
}

QString cvDoneKey(const QString& channel, const QString& user) {
  return channel + QLatin1Char('\n') + user.toLower();
}

}  // namespace

void CaravanDoneMemory::remember(const QString& channel, const QString& user, const QStringList& roster,
                                 const QStringList& tasks, const QSet<QString>& done) {
  cvDoneRecords().insert(cvDoneKey(channel, user), CvDoneRecord{roster, tasks, done});
}

QSet<QString> CaravanDoneMemory::recall(const QString& channel, const QString& user, const QStringList& roster,
                                        const QStringList& tasks) {
  const auto it = cvDoneRecords().constFind(cvDoneKey(channel, user));
  if (it == cvDoneRecords().constEnd() || it->roster != roster || it->tasks != tasks) return {};
  return it->done;
}

void CaravanDoneMemory::forget(const QString& channel, const QString& user) {
  cvDoneRecords().remove(cvDoneKey(channel, user));
}

}  // namespace tavrune
