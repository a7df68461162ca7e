/*
 * Holds decoded pictures in memory and fetches the ones it lacks. picture answers at once from
 * entries_; on a miss it notes the address in loading_, fetches in the background, files the
 * result through store or fail and then emits settled. load instead lets a coroutine wait for one
 * picture in a box of its own, and keeps no record of a failure. Both share entries_, the use
 * counter tick_ and the caps that evict applies.
 */
#include "shared/pictures/picture_cache.h"

#include "core/server/server_config.h"
#include "core/time/clock.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavrune {

namespace {

// scheme://host:port with the scheme's own port filled in, so
// "https://h" and "https://h:443" are one origin.
QString originOf(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
  return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

constexpr int kMaxRememberedFailures = 2000;

}  // namespace

QSize PictureCacheOptions::rowPictureBox(qreal devicePixelRatio) {
  // Fractions round up: 1.5 counts as 2 and gives 800 by 800, 1 gives 400 by 800, and 3 gives 1200
  // by 1200.
  const int density = std::max(1, static_cast<int>(std::ceil(devicePixelRatio)));
  return QSize(400 * density, std::max(800, 400 * density));
}

PictureCacheOptions PictureCacheOptions::forService() {
  PictureCacheOptions o;
  o.serviceBases = {ServerConfig::apiBase(), ServerConfig::filesBase()};
  // Decoded pixels past what the screen shows are memory for nothing: a
  // 640-pixel photo in a 340-pixel box held four times its shown size.
  if (qGuiApp) {
    // Without an application object there are no screens to ask, and the default box stays.
    qreal density = 1;
    for (const QScreen* screen : QGuiApplication::screens()) density = std::max(density, screen->devicePixelRatio());
    o.limits.fitInside = rowPictureBox(density);
  }
  return o;
}

PictureCache::PictureCache(PictureCacheOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {
  for (const QString& base : options_.serviceBases) {
    const QUrl url(base);
    if (url.isValid() && !url.host().isEmpty()) serviceOrigins_.append(originOf(url));
  }
}

bool PictureCache::allowed(const QUrl& url, PictureSource source) const {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return false;
  }
  // The origin includes scheme and port, so an http address does not match an https base on the
  // same host.
  return source == PictureSource::Web || serviceOrigins_.contains(originOf(url));
}

PictureCache::State PictureCache::state(const QString& url) const {
  if (entries_.contains(url)) return State::Loaded;
  if (loading_.contains(url)) return State::Loading;
  if (const auto it = failedAt_.constFind(url); it != failedAt_.constEnd()) {
    // An old failure stays in the table but stops counting: with the default 300000 ms, an address
    // is Failed at 299999 ms and Missing at 300000, so picture tries it again.
    if (Clock::instance().nowMs() - *it < options_.retryAfterMs) return State::Failed;
  }
  return State::Missing;
}

QImage PictureCache::picture(const QString& url, PictureSource source) {
  if (auto it = entries_.find(url); it != entries_.end()) {
    it->lastUse = ++tick_;
    return it->image;
  }
  switch (state(url)) {
    case State::Loading:
    case State::Failed: return {};
    case State::Loaded:
    case State::Missing: break;
  }
  if (!allowed(QUrl(url), source)) {
    // Remembered like a failed fetch, so the row shows its broken mark.
    fail(url);
    // No settled signal follows a refusal; the caller has its answer already, and state says
    // Failed from here on.
    return {};
  }
  // Must come before the coroutine starts: it runs at once up to its first wait, and if it
  // finished there, a later insert would leave the address loading for good.
  loading_.insert(url);
  // Everything is passed as a parameter, which the coroutine's frame keeps; captures would die
  // with the temporary lambda at the first suspension.
  [](QPointer<PictureCache> self, QString address, PictureLimits limits) -> QCoro::Task<> {
    QCoro::Task<QImage> fetching = fetchPicture(QUrl(address), limits);
    const QImage image = co_await std::move(fetching);
    if (!self) co_return;
    self->loading_.remove(address);
    if (image.isNull()) {
      self->fail(address);
    } else {
      self->store(address, image);
    }
    // Sent last, so a handler that calls picture again finds the new state.
    Q_EMIT self->settled(address);
  }(QPointer<PictureCache>(this), url, options_.limits);
  return {};
}

QCoro::Task<QImage> PictureCache::load(QString url, PictureSource source, QSize fitInside) {
  // The box is part of the key, as in "address#340x200", so one address can be held at several
  // sizes beside picture's plain entry.
  const QString key = url + QStringLiteral("#%1x%2").arg(fitInside.width()).arg(fitInside.height());
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->lastUse = ++tick_;
    // A copy: the task's promise moves from a named value handed to
    // co_return, which would leave the stored picture empty for the next ask.
    co_return std::as_const(it->image);
  }
  if (!allowed(QUrl(url), source)) co_return QImage();
  PictureLimits limits = options_.limits;
  limits.fitInside = fitInside;
  QPointer<PictureCache> self(this);
  QCoro::Task<QImage> fetching = fetchPicture(QUrl(url), limits);
  const QImage image = co_await std::move(fetching);
  if (self && !image.isNull()) self->store(key, image);
  co_return image;
}

void PictureCache::fail(const QString& url) {
  // At the limit all failures are forgotten together, which only means those addresses may be
  // tried again early.
  if (failedAt_.size() >= kMaxRememberedFailures) failedAt_.clear();
  failedAt_.insert(url, Clock::instance().nowMs());
}

void PictureCache::store(const QString& url, const QImage& image) {
  failedAt_.remove(url);
  entries_.insert(url, Entry{image, ++tick_});
  bytes_ += image.sizeInBytes();
  evict();
}

void PictureCache::evict() {
  // Each round scans all entries for the smallest lastUse; a picture just stored has the highest,
  // so it is the last to go.
  while (!entries_.isEmpty() && (entries_.size() > options_.maxEntries || bytes_ > options_.maxBytes)) {
    auto oldest = entries_.begin();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->lastUse < oldest->lastUse) oldest = it;
    }
    bytes_ -= oldest->image.sizeInBytes();
    entries_.erase(oldest);
  }
}

}  // namespace tavrune
