#pragma once

#include "core/error/result.h"
#include "features/admin/guild_assets/domain/entities/guild_asset.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// One REST call per asset operation; throws ServerException or
// NetworkException. The guild id travels as "guild" everywhere here, and the
// file was uploaded before: only its URL and a name are sent.
class GuildAssetsRemoteDataSource final {
 public:
  explicit GuildAssetsRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<QList<Emoji>> getEmojis(QString guildId);
  QCoro::Task<QList<Sticker>> getStickers(QString guildId);
  QCoro::Task<QList<Sound>> getSounds(QString guildId);
  QCoro::Task<Unit> createEmoji(QString guildId, QString name, QString url);
  QCoro::Task<Unit> createSticker(QString guildId, QString name, QString url);
  QCoro::Task<Unit> createSound(QString guildId, QString name, QString url);
  QCoro::Task<Unit> deleteEmoji(qint64 emojiId);
  QCoro::Task<Unit> deleteSticker(QString stickerId);
  QCoro::Task<Unit> deleteSound(QString soundId);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
