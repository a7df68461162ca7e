#pragma once

#include "shared/pictures/picture_fetch.h"
#include "shared/pictures/picture_source.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tavrune {

struct PictureCacheOptions {
  // The service's own addresses (API and file host); Service pictures are
  // fetched only from their origins.
  QStringList serviceBases;
  int maxEntries = 300;
  qint64 maxBytes = 96 * 1024 * 1024;  // decoded pixels held
  // Twice the largest box a chat row shows a picture in, for high-density screens.
  PictureLimits limits{10 * 1024 * 1024, 10000, QSize(800, 800)};
  // A picture that failed is asked for again only after this long.
  qint64 retryAfterMs = 5 * 60 * 1000;

  // The addresses the application was started with; pictures decoded for the
  // densest screen attached.
  static PictureCacheOptions forService();
  // What a chat row's pictures are decoded to fit at a density: its widest
  // box (400) in device pixels, and at least 800 tall, so a tall picture
  // cropped into a card's full width is blown up no more than before.
  static QSize rowPictureBox(qreal devicePixelRatio);
};

// Pictures of the chat rows, by address. A row asks while it is laid out and
// gets what is there; a miss starts one fetch (never two for one address) and
// `settled` tells when the address has a picture or has failed, so the rows
// showing it can be laid out again. Least recently used pictures go first
// when the count or the byte cap is reached.
class PictureCache : public QObject {
  Q_OBJECT
 public:
  enum class State { Missing, Loading, Loaded, Failed };

  explicit PictureCache(PictureCacheOptions options = PictureCacheOptions::forService(), QObject* parent = nullptr);

  // The picture when loaded (null otherwise); starts a fetch when the address
  // is allowed, neither loading nor failed recently.
  QImage picture(const QString& url, PictureSource source);
  State state(const QString& url) const;
  // For a widget that waits for one picture: the address under the host rule
  // of `source`, decoded to fit `fitInside`; kept by address and box. Null
  // when refused or failed.
  QCoro::Task<QImage> load(QString url, PictureSource source, QSize fitInside);
  bool allowed(const QUrl& url, PictureSource source) const;

  int count() const { return static_cast<int>(entries_.size()); }
  qint64 bytes() const { return bytes_; }

 Q_SIGNALS:
  void settled(const QString& url);

 private:
  struct Entry {
    QImage image;
    quint64 lastUse = 0;
  };
  void store(const QString& url, const QImage& image);
  void fail(const QString& url);
  void evict();

  PictureCacheOptions options_;
  QStringList serviceOrigins_;
  QHash<QString, Entry> entries_;
  QSet<QString> loading_;
  QHash<QString, qint64> failedAt_;
  qint64 bytes_ = 0;
  quint64 tick_ = 0;
};

}  // namespace tavrune
