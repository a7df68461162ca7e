#include "shared/profile/remote_image.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace tavrune {

namespace {

QNetworkAccessManager& imageNetwork() {
  static QNetworkAccessManager* nam = [] {
    auto* n = new QNetworkAccessManager;
    n->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    return n;
  }();
  return *nam;
}

}  // namespace

QCoro::Task<QImage> fetchRemoteImage(QUrl url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) co_return QImage();
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(imageNetwork().get(QNetworkRequest(url)),
                                                                  [](QNetworkReply* r) { r->deleteLater(); });
  co_await reply.get();
  if (reply->error() != QNetworkReply::NoError) co_return QImage();
  co_return QImage::fromData(reply->readAll());
}

}  // namespace tavrune
