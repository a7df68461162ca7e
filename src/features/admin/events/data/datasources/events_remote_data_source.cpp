#include "features/admin/events/data/datasources/events_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/network/post_or_throw.h"
#include "core/network/query_encoding.h"
#include "features/community/channels/data/datasources/guild_admin_requests.h"

namespace tavrune {

EventsRemoteDataSource::EventsRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QList<GuildEvent>> EventsRemoteDataSource::getEvents(QString guildId) {
  // Kept in the service's order: the page sorts by start time if it wants.
  return getRecords<GuildEvent>(client_, QStringLiteral("/events"), QStringLiteral("events"),
                                encodedQuery({{QStringLiteral("guildId"), guildId}}));
}

QCoro::Task<Unit> EventsRemoteDataSource::create(QString guildId, QString title, QString description,
                                                     QString startsAt) {
  return postOrThrow(client_, QStringLiteral("/events/create"),
                     {{"guildId", guildId}, {"title", title}, {"description", description}, {"startsAt", startsAt}});
}

QCoro::Task<Unit> EventsRemoteDataSource::edit(qint64 eventId, QString title, QString description,
                                                   QString startsAt) {
  // All three texts every time, changed or not.
  return postOrThrow(client_, QStringLiteral("/events/edit"),
                     {{"id", eventId}, {"title", title}, {"description", description}, {"startsAt", startsAt}});
}

QCoro::Task<Unit> EventsRemoteDataSource::deleteEvent(qint64 eventId) {
  return postOrThrow(client_, QStringLiteral("/events/delete"), {{"id", eventId}});
}

QCoro::Task<Unit> EventsRemoteDataSource::rsvp(qint64 eventId) {
  // No yes or no: the service decides what the answer changes, and the
  // caller reads "going" and "mine" from the next list.
  return postOrThrow(client_, QStringLiteral("/events/rsvp"), {{"id", eventId}});
}

}  // namespace tavrune
