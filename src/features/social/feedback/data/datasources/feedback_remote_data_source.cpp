#include "features/social/feedback/data/datasources/feedback_remote_data_source.h"

#include "core/network/post_or_throw.h"

namespace tavrune {

QCoro::Task<Unit> FeedbackRemoteDataSource::submitFeedback(QString category, QString message, QString appVersion,
                                                               QString platform) {
  QJsonObject body;
  body.insert(QStringLiteral("category"), category);
  body.insert(QStringLiteral("message"), message);
  body.insert(QStringLiteral("app_version"), appVersion);
  body.insert(QStringLiteral("platform"), platform);
  return postOrThrow(client_, QStringLiteral("/feedback"), body);
}

}  // namespace tavrune
