/*
 * Stacks a voice channel's widgets in one column and keeps them in step with the shared
 * VoiceSession. The constructor joins the channel; from then on each session change goes through
 * onSession, which either ends an embedded page or calls refresh to reread the room. The session
 * may be on another channel or gone, so room() is asked anew each time. Showing the page claims
 * the session's video view and hiding or destroying it gives the view back, with viewClaimed_
 * pairing the two.
 */
#include "features/voice/presentation/pages/voice_channel_page.h"

#include "core/app_kernel/l10n.h"
#include "core/error/ignore_errors.h"
#include "core/realtime/gateway_client.h"
#include "core/voice_session/voice_session.h"
#include "features/activities/presentation/voice_activity_area.h"
#include "features/voice/domain/page/voice_captions.h"
#include "features/voice/presentation/views/voice_caption_strip.h"
#include "features/voice/presentation/views/voice_controls_bar.h"
#include "features/voice/presentation/views/voice_member_bar.h"
#include "features/voice/presentation/views/voice_member_menu.h"
#include "features/voice/presentation/views/voice_video_area.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

VoiceChannelPage::VoiceChannelPage(Params params, VoiceSession& session, GatewayClient* gateway, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), session_(&session) {
  setObjectName(QStringLiteral("voiceChannelPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  memberBar_ = new VoiceMemberBar(this);
  connect(memberBar_, &VoiceMemberBar::profileRequested, this,
          [this](const QString& name) { Q_EMIT profileRequested(name, params_.channelId); });
  column->addWidget(memberBar_);
  memberMenu_ = new VoiceMemberMenu(this, session, params_.channelId, params_.isStage);
  memberBar_->setMenuAvailable(true);
  connect(memberBar_, &VoiceMemberBar::menuRequested, memberMenu_, &VoiceMemberMenu::open);
  connect(memberMenu_, &VoiceMemberMenu::profileRequested, this,
          [this](const QString& name) { Q_EMIT profileRequested(name, params_.channelId); });
  connect(memberMenu_, &VoiceMemberMenu::pushRequested, this, &VoiceChannelPage::pushRequested);

  captions_ = new VoiceCaptions(params_.channelId, this);
  captionStrip_ = new VoiceCaptionStrip(this);
  connect(captions_, &VoiceCaptions::changed, this, [this] { captionStrip_->setLines(captions_->lines()); });
  // Without a gateway the caption strip stays in the column but is fed no events.
  if (gateway) connect(gateway, &GatewayClient::event, captions_, &VoiceCaptions::onEvent);
  column->addWidget(captionStrip_);

  // Not in this channel's room (never joined, refused, lost, or the session
  // went elsewhere): joining again is one click away.
  auto* rejoinRow = new QHBoxLayout();
  rejoinRow->setContentsMargins(12, 4, 12, 4);
  rejoin_ = new QPushButton(t("rejoin"), this);
  rejoin_->setObjectName(QStringLiteral("voiceRejoin"));
  rejoin_->setProperty("variant", QStringLiteral("filled"));
  connect(rejoin_, &QPushButton::clicked, this, &VoiceChannelPage::joinChannel);
  rejoinRow->addStretch(1);
  rejoinRow->addWidget(rejoin_);
  rejoinRow->addStretch(1);
  column->addLayout(rejoinRow);

  video_ = new VoiceVideoArea(session, this);
  column->addWidget(video_, 1);

  // The channel's games: the activity's card and the open game of the slot.
  column->addWidget(new VoiceActivityArea(params_.channelId, session, this));

  controls_ = new VoiceControlsBar(session, this);
  connect(controls_, &VoiceControlsBar::settingsRequested, this,
          [this] { Q_EMIT pushRequested(QStringLiteral("/settings")); });
  connect(controls_, &VoiceControlsBar::left, this, [this] {
    if (params_.embedded) {
      leaveEmbedded();
    } else {
      Q_EMIT closeRequested();
    }
  });
  column->addWidget(controls_);

  // Connected before joining, so a change the join causes at once is not missed; the widgets it
  // refreshes all exist by now. The refresh at the end covers a join that reports nothing yet.
  connect(&session, &VoiceSession::changed, this, &VoiceChannelPage::onSession);
  joinChannel();
  refresh();
}

// Needed for a page destroyed while shown: once this destructor has run, the hideEvent override is
// no longer reached.
VoiceChannelPage::~VoiceChannelPage() { releaseView(); }

// The room's video is on screen only while the page is: a page covered by
// another route, or hidden with its pane, lets the floating window show it.
void VoiceChannelPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // After the frame that shows it, as the views it covers are hidden first.
  QPointer<VoiceChannelPage> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        // By now the page may be deleted, hidden again or already claimed. Claiming while hidden
        // would last until the next hide, since the hideEvent that passed found nothing to
        // release.
        if (!self || !self->isVisible() || self->viewClaimed_ || !self->session_) return;
        self->viewClaimed_ = true;
        self->session_->claimView();
      },
      Qt::QueuedConnection);
}

void VoiceChannelPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  releaseView();
}

void VoiceChannelPage::releaseView() {
  if (!viewClaimed_) return;
  // Cleared first, so a hide followed by the destructor releases once.
  viewClaimed_ = false;
  if (session_) session_->releaseView();
}

VoicePageRoom VoiceChannelPage::room() const {
  return session_ ? voicePageRoom(params_.channelId, *session_) : VoicePageRoom{};
}

// Serves both the constructor and the rejoin button. A failed join is not reported here; refresh
// keeps the button visible while the room is not live.
void VoiceChannelPage::joinChannel() {
  if (!session_ || !params_.joinable) return;
  ignoreErrors(session_->join(params_.channelId, params_.channelName, params_.guildName, params_.token,
                              params_.username, params_.isStage, params_.afkChannelId, params_.afkTimeoutMin));
}

void VoiceChannelPage::onSession() {
  const VoicePageRoom r = room();
  // Remembers that the room was really entered. Changes that arrive before that also find the
  // channel not ours, and must not count as its end.
  if (r.ours && r.hasRoom) wasInChannel_ = true;
  if (wasInChannel_ && !r.ours && params_.embedded) {
    wasInChannel_ = false;
    leaveEmbedded();
    return;
  }
  refresh();
}

void VoiceChannelPage::leaveEmbedded() {
  // The leave button and onSession can both ask, for one and the same leave. The flag is not
  // reset, so onLeave runs at most once for a page.
  if (leaveQueued_) return;
  leaveQueued_ = true;
  QPointer<VoiceChannelPage> self(this);
  // Queued because the callback may delete this page, which is still handling a signal here.
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self && self->params_.onLeave) self->params_.onLeave();
      },
      Qt::QueuedConnection);
}

void VoiceChannelPage::refresh() {
  if (!session_) return;
  const VoicePageRoom r = room();
  QList<VoiceChipLook> looks;
  // When the session is in another channel the lists stay empty, so its people and pictures do not
  // appear on this page.
  if (r.ours) {
    for (const VoiceMember& m : session_->members()) {
      // Server deafening is looked up by lower-case name, the local mute by the name as it is; the
      // listener's own chip never shows a local mute.
      looks.append(VoiceChipLook{m, session_->serverDeafened().contains(m.name.toLower()),
                                 !m.me && session_->isLocallyMuted(m.name)});
    }
  }
  memberBar_->setMembers(looks, r.ours ? session_->status() : t("disconnected"));
  // The rejoin button and the controls are never visible together. On a page that is not joinable
  // both stay hidden until the room is live.
  rejoin_->setVisible(!r.live && params_.joinable);
  // The controls act on the session's room, so they show only for this one.
  controls_->setVisible(r.live);
  video_->setTiles(r.ours ? session_->videoTiles() : QList<VoiceTile>());
}

}  // namespace tavrune
