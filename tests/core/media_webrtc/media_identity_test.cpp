// Who a publisher of the media server is: only what the service signed, for
// the room and the feed the server reports, names a participant.
#include "core/media_webrtc/media_identity.h"

#include "support/media_room_tokens.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace tavrune;
using tavrune::testing::MediaRoomTokens;

namespace {

// Checks how claim texts are signed, split and verified. MediaRoomTokens plays the signing
// service, readMediaIdentityClaim takes apart a client's own token, and vouchedClaim checks the
// display of a publisher against the key found in that token. The table drives one parameterized
// test, in which each row builds a display and gives the room and feed the server is said to
// report. The two MediaToken tests follow an issued token through the same two calls, the second
// one with metadata that is then altered.
constexpr qint64 kClaimRoom = 1234;
constexpr qint64 kFirstFeed = 9000;

struct DisplayCase {
  const char* name;
  // Called inside the test body rather than while the table is built, because the signing services
  // exist only there. A row picks which of the two signs, or ignores both and returns fixed text.
  std::function<QString(const MediaRoomTokens& service, const MediaRoomTokens& other)> display;
  // Room and feed as the server reports them, kept apart from those inside the signed claim so
  // that a row can make the two disagree.
  qint64 room;
  qint64 feed;
  const char* identity;  // "" for none
};

// Works on its own copy of the text, which must hold at least six characters. Swapping to B when
// the letter is already A guarantees a real change.
QString tampered(QString claim) {
  // One letter of the payload changed, the signature kept.
  claim[5] = claim[5] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  return claim;
}

// A claim signed for first feed 9000 is expected to cover 9000 to 9002: the rows accept 9000 and
// 9002 and refuse 8999 and 9003.
const DisplayCase kDisplayCases[] = {
    {"signed_microphone_feed", [](const auto& s, const auto&) { return s.sign("alice", kClaimRoom, kFirstFeed); },
     kClaimRoom, kFirstFeed, "alice"},
    {"signed_screen_feed", [](const auto& s, const auto&) { return s.sign("alice", kClaimRoom, kFirstFeed); },
     kClaimRoom, kFirstFeed + 2, "alice"},
    {"another_feed", [](const auto& s, const auto&) { return s.sign("alice", kClaimRoom, kFirstFeed); }, kClaimRoom,
     kFirstFeed + 3, ""},
    {"feed_below", [](const auto& s, const auto&) { return s.sign("alice", kClaimRoom, kFirstFeed); }, kClaimRoom,
     kFirstFeed - 1, ""},
    {"another_room", [](const auto& s, const auto&) { return s.sign("alice", kClaimRoom, kFirstFeed); }, 99,
     kFirstFeed, ""},
    {"tampered", [](const auto& s, const auto&) { return tampered(s.sign("alice", kClaimRoom, kFirstFeed)); },
     kClaimRoom, kFirstFeed, ""},
    {"signed_by_someone_else", [](const auto&, const auto& o) { return o.sign("alice", kClaimRoom, kFirstFeed); },
     kClaimRoom, kFirstFeed, ""},
    {"plain_name", [](const auto&, const auto&) { return QStringLiteral("alice"); }, kClaimRoom, kFirstFeed, ""},
    {"empty", [](const auto&, const auto&) { return QString(); }, kClaimRoom, kFirstFeed, ""},
    {"dots_only", [](const auto&, const auto&) { return QStringLiteral("a.b.c"); }, kClaimRoom, kFirstFeed, ""},
    // Feed and room numbers past what a JSON number holds exactly are no claim:
    // the feed range of such a claim would run past the int limit.
    {"last_feeds_that_fit",
     [](const auto& s, const auto&) { return s.sign("alice", kClaimRoom, kMaxMediaNumber - kFeedsPerClaim); },
     kClaimRoom, kMaxMediaNumber - 1, "alice"},
    {"feeds_past_the_limit",
     [](const auto& s, const auto&) { return s.sign("alice", kClaimRoom, kMaxMediaNumber - kFeedsPerClaim + 1); },
     kClaimRoom, kMaxMediaNumber, ""},
    {"feed_at_the_int_limit",
     [](const auto& s, const auto&) { return s.sign("alice", kClaimRoom, std::numeric_limits<qint64>::max()); },
     kClaimRoom, std::numeric_limits<qint64>::max(), ""},
    {"room_at_the_int_limit",
     [](const auto& s, const auto&) { return s.sign("alice", std::numeric_limits<qint64>::max(), kFirstFeed); },
     std::numeric_limits<qint64>::max(), kFirstFeed, ""},
};

class MediaDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(MediaDisplay, NamesOnlyWhomTheServiceSignedFor) {
  const MediaRoomTokens service;
  const MediaRoomTokens other;
  // A claim without a secret is not read as a token, so ":s" is added to complete it. Only the
  // service key is used from the result; bob's name and feed 100 play no part in the rows.
  const std::optional<MediaIdentityClaim> own = readMediaIdentityClaim(service.sign("bob", kClaimRoom, 100) + ":s");
  ASSERT_TRUE(own.has_value());
  const std::optional<MediaIdentityClaim> vouched =
      vouchedClaim(GetParam().display(service, other), own->serviceKey, GetParam().room, GetParam().feed);
  // Reduced to the name alone, so a refused claim stays distinct from a claim with an empty name.
  const std::optional<QString> identity = vouched ? std::optional<QString>(vouched->identity) : std::nullopt;
  if (QString::fromLatin1(GetParam().identity).isEmpty()) {
    EXPECT_FALSE(identity.has_value()) << identity.value_or(QString()).toStdString();
  } else {
    // Compares the optional itself, so a refused claim fails the check instead of being
    // dereferenced.
    EXPECT_EQ(identity, QString::fromLatin1(GetParam().identity));
  }
}

// The row's name becomes part of the test name, so it must be unique and hold only ASCII letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Displays, MediaDisplay, ::testing::ValuesIn(kDisplayCases),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

TEST(MediaToken, TheOwnTokenSplitsIntoAPublicClaimAndASecret) {
  MediaRoomTokens service;
  const std::optional<QString> token = service.issue("bob", "vc1", kClaimRoom);
  // ASSERT rather than EXPECT, since the lines below dereference the optional.
  ASSERT_TRUE(token.has_value());
  const std::optional<MediaIdentityClaim> claim = readMediaIdentityClaim(*token);
  ASSERT_TRUE(claim.has_value());
  EXPECT_EQ(claim->identity, QStringLiteral("bob"));
  EXPECT_EQ(claim->room, kClaimRoom);
  EXPECT_GT(claim->firstFeed, 0);
  EXPECT_EQ(claim->serviceKey.size(), 32);
  // Joining both halves with the colon must give back the whole token, so the split loses nothing.
  EXPECT_EQ(claim->claimText + ":" + claim->serverToken, *token);
  EXPECT_FALSE(claim->claimText.contains(claim->serverToken)) << "the public display carries the secret";
  const std::optional<MediaIdentityClaim> vouched = vouchedClaim(claim->claimText, claim->serviceKey, kClaimRoom, claim->firstFeed);
  ASSERT_TRUE(vouched.has_value());
  EXPECT_EQ(vouched->identity, QStringLiteral("bob"));
  // No metadata was passed to issue; a null and an empty QString compare equal, so either passes.
  EXPECT_EQ(vouched->metadata, QString());
  // Tokens of other services and claims without a secret are no claims.
  EXPECT_FALSE(readMediaIdentityClaim(QStringLiteral("t")).has_value());
  // Has the colon of a token, but its left half is no signed claim.
  EXPECT_FALSE(readMediaIdentityClaim(QStringLiteral("bob:vc1")).has_value());
  EXPECT_FALSE(readMediaIdentityClaim(claim->claimText).has_value());
}

// The flags the others see come with the signed claim: what a publisher
// writes beside it counts for nothing.
TEST(MediaToken, TheMetadataTheServiceSignedComesWithTheClaim) {
  MediaRoomTokens service;
  const QString metadata = QStringLiteral(R"({"bot":true,"premium":true})");
  const std::optional<QString> token = service.issue("bob", "vc1", kClaimRoom, metadata);
  ASSERT_TRUE(token.has_value());
  const std::optional<MediaIdentityClaim> own = readMediaIdentityClaim(*token);
  ASSERT_TRUE(own.has_value());
  // Compared as exact text, so reordered keys or added spaces would fail here.
  EXPECT_EQ(own->metadata, metadata);
  const std::optional<MediaIdentityClaim> vouched = vouchedClaim(own->claimText, own->serviceKey, kClaimRoom, own->firstFeed);
  ASSERT_TRUE(vouched.has_value());
  EXPECT_EQ(vouched->metadata, metadata);
  // The same claim with other metadata put in is no claim at all.
  QJsonObject payload = QJsonDocument::fromJson(QByteArray::fromBase64(own->claimText.section('.', 0, 0).toLatin1(),
                                                                       QByteArray::Base64UrlEncoding))
                            .object();
  // The value is JSON held in a string, not a nested object; insert replaces an "m" that is
  // already there.
  payload.insert("m", R"({"premium":true,"bot":false})");
  // Encoded again as unpadded base64url with the old remainder after the first dot, so the text
  // keeps the shape of a claim while its signature belongs to the earlier payload.
  const QString forged =
      QString::fromLatin1(QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64(
          QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
      '.' + own->claimText.section('.', 1);
  // Same key, room and feed as the accepted call above; only the claim text differs.
  EXPECT_FALSE(vouchedClaim(forged, own->serviceKey, kClaimRoom, own->firstFeed).has_value());
}

}  // namespace
