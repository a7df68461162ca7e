// The media room's two readings of a signed identity claim: the own token
// the service handed out, and a publisher's display checked against it for
// the room and the feed the media server reports. The input: the token line,
// then the display line, then the room and the feed as two numbers.
#include "fuzz_target.h"

#include "core/media_webrtc/media_identity.h"

#include <QStringList>

using namespace tavrune;

TAVRUNE_FUZZ_TARGET(media_identity) {
  const QStringList lines = fuzz::textOf(data, size).split(QLatin1Char('\n'));
  const std::optional<MediaIdentityClaim> own = readMediaIdentityClaim(lines.value(0));
  const QByteArray key = own ? own->serviceKey : QByteArray(32, '\x01');
  const qint64 room = lines.value(2).toLongLong();
  const qint64 feed = lines.value(3).toLongLong();
  vouchedClaim(lines.value(1), key, room, feed);
  if (own) vouchedClaim(own->claimText, own->serviceKey, own->room, own->firstFeed + 1);
}
