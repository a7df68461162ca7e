#include "core/chat_source/chat_source.h"

namespace tavrune {

// The defaults of a conversation kind that has no such endpoint.

QCoro::Task<QList<QJsonObject>> ChatSource::loadOlder(qint64) { co_return QList<QJsonObject>{}; }

QCoro::Task<QList<QJsonObject>> ChatSource::search(QString) { co_return QList<QJsonObject>{}; }

QCoro::Task<bool> ChatSource::markUnread(qint64) { co_return false; }

QCoro::Task<bool> ChatSource::createPoll(QString, QStringList, bool, bool) { co_return false; }

}  // namespace tavrune
