/*
 * Replaces a live voice session with public fields that a test sets directly and the overrides
 * read back at each call. Messages the overlay publishes are not sent anywhere but kept in order
 * in `published`.
 */
#pragma once

#include "core/overlay/overlay_voice_source.h"

namespace tavrune::testing {

// A voice session as the overlays see it, set by the test.
class FakeOverlayVoice : public OverlayVoiceSource {
 public:
  bool room = false;
  QString channel = QStringLiteral("General");
  QString guild = QStringLiteral("Guild");
  QList<OverlaySpeaker> people;
  QString user = QStringLiteral("me");
  bool sharing = false;
  bool window = false;
  QString source = QStringLiteral("0");
  QList<QVariantMap> published;

  bool inRoom() const override { return room; }
  QString channelName() const override { return channel; }
  QString guildName() const override { return guild; }
  QList<OverlaySpeaker> members() const override { return people; }
  QString username() const override { return user; }
  bool sharingScreen() const override { return sharing; }
  bool sourceIsWindow() const override { return window; }
  QString sourceId() const override { return source; }
  void publishActivityData(const QVariantMap& message) override { published.append(message); }

  // Setting a field signals nothing by itself; call this afterwards when the service under test
  // should react at once.
  void change() { Q_EMIT changed(); }
};

}  // namespace tavrune::testing
