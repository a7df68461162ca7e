#pragma once

#include "core/error/result.h"
#include "features/admin/events/domain/entities/guild_event.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// One REST call per event operation; throws ServerException or
// NetworkException. Event ids go out as JSON numbers.
class EventsRemoteDataSource final {
 public:
  explicit EventsRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<QList<GuildEvent>> getEvents(QString guildId);
  QCoro::Task<Unit> create(QString guildId, QString title, QString description, QString startsAt);
  QCoro::Task<Unit> edit(qint64 eventId, QString title, QString description, QString startsAt);
  QCoro::Task<Unit> deleteEvent(qint64 eventId);
  QCoro::Task<Unit> rsvp(qint64 eventId);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
