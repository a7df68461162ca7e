#include "features/voice/voice/presentation/pages/voice_channel_page.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "core/di/provider_container.h"
#include "core/error/ignore_errors.h"
#include "core/realtime/gateway_client.h"
#include "core/voice_session/voice_session.h"
#include "features/games/platform/presentation/channel_game_host.h"
#include "features/games/platform/presentation/voice_activity_area.h"
#include "features/voice/voice/domain/page/voice_captions.h"
#include "features/voice/voice/domain/page/voice_soundboard.h"
#include "features/voice/voice/presentation/controllers/voice_control_controller.h"
#include "features/voice/voice/presentation/controllers/voice_soundboard_play.h"
#include "features/voice/voice/presentation/views/voice_caption_strip.h"
#include "features/voice/voice/presentation/views/voice_chat_divider.h"
#include "features/voice/voice/presentation/views/voice_chip_look.h"
#include "features/voice/voice/presentation/views/voice_controls_bar.h"
#include "features/voice/voice/presentation/views/voice_member_bar.h"
#include "features/voice/voice/presentation/views/voice_member_menu.h"
#include "features/voice/voice/presentation/views/voice_side_chat.h"
#include "features/voice/voice/presentation/views/voice_soundboard_sheet.h"
#include "features/voice/voice/presentation/views/voice_video_area.h"
#include "features/voice/voice/presentation/views/voice_view_claim.h"
#include "features/voice/voice/presentation/views/voice_whiteboard_layer.h"
#include "features/voice/voice/presentation/views/watch_together_panel.h"
#include "features/voice/voice/voice_providers.h"
#include "shared/dialogs/text_prompt.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The host's stop; the activity ends when the service says so.
QCoro::Task<> stopWatchActivity(QPointer<VoiceSession> session) {
  if (!session) co_return;
  QCoro::Task<bool> stopping = session->stopActivity();
  co_await std::move(stopping);
}

}  // namespace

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

  // The main row: the channel's open game or the video, beside the
  // channel's text chat (over which the video moves while a game is open).
  mainRow_ = new QHBoxLayout();
  mainRow_->setContentsMargins(0, 0, 0, 0);
  mainRow_->setSpacing(0);
  game_ = new ChannelGameHost(params_.channelId, session, this);
  connect(game_, &ChannelGameHost::gameChanged, this, &VoiceChannelPage::layoutPanes);
  mainRow_->addWidget(game_, 1);
  video_ = new VoiceVideoArea(session, this);
  mainRow_->addWidget(video_, 1);
  chatDivider_ = new VoiceChatDivider(this);
  connect(chatDivider_, &VoiceChatDivider::dragged, this, &VoiceChannelPage::dragChatDivider);
  mainRow_->addWidget(chatDivider_);
  chatPane_ = new QWidget(this);
  chatPane_->setObjectName(QStringLiteral("voiceChatPane"));
  paneColumn_ = new QVBoxLayout(chatPane_);
  paneColumn_->setContentsMargins(0, 0, 0, 0);
  paneColumn_->setSpacing(0);
  paneVideoLine_ = new QFrame(chatPane_);
  paneVideoLine_->setFrameShape(QFrame::HLine);
  paneVideoLine_->setFixedHeight(1);
  paneVideoLine_->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().outlineVariant.name()));
  paneColumn_->addWidget(paneVideoLine_);
  mainRow_->addWidget(chatPane_, 1);
  column->addLayout(mainRow_, 1);
  TextChannelPage::Params chat;
  chat.channelId = params_.channelId;
  chat.name = params_.channelName;
  chat.username = params_.username;
  chat.token = params_.token;
  chat.gateway = gateway;
  sideChat_ = new VoiceSideChat(std::move(chat), this);
  connect(sideChat_, &VoiceSideChat::profileRequested, this, &VoiceChannelPage::profileRequested);
  connect(sideChat_, &VoiceSideChat::pushRequested, this, &VoiceChannelPage::pushRequested);
  connect(sideChat_, &VoiceSideChat::cameHome, this, &VoiceChannelPage::layoutPanes);

  // The running activities under a divider: watch together, then the
  // channel's games (the activity's card and the open game of the slot).
  activityDivider_ = new QFrame(this);
  activityDivider_->setObjectName(QStringLiteral("voiceActivityDivider"));
  activityDivider_->setFrameShape(QFrame::HLine);
  activityDivider_->setFixedHeight(1);
  activityDivider_->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().outlineVariant.name()));
  column->addWidget(activityDivider_);
  auto* activities = new QVBoxLayout();
  activities->setContentsMargins(12, 8, 12, 0);
  activities->setSpacing(8);
  watchPanel_ = new WatchTogetherPanel(this);
  connect(watchPanel_, &WatchTogetherPanel::toggleRequested, this, [this] {
    if (session_ && session_->watchActivity()) ignoreErrors(session_->setActivityPlaying(!session_->watchActivity()->playing));
  });
  connect(watchPanel_, &WatchTogetherPanel::stopRequested, this, [this] {
    ignoreErrors(stopWatchActivity(session_));
  });
  connect(watchPanel_, &WatchTogetherPanel::seekRequested, this, [this](double seconds) {
    if (session_) ignoreErrors(session_->seekActivity(seconds));
  });
  activities->addWidget(watchPanel_);
  activityArea_ = new VoiceActivityArea(params_.channelId, session, this);
  activities->addWidget(activityArea_);
  column->addLayout(activities);

  controls_ = new VoiceControlsBar(session, this);
  connect(controls_, &VoiceControlsBar::soundboardRequested, this, &VoiceChannelPage::openSoundboard);
  connect(controls_, &VoiceControlsBar::watchTogetherRequested, this, [this] { ignoreErrors(startWatchTogether()); });
  connect(controls_, &VoiceControlsBar::whiteboardRequested, this, &VoiceChannelPage::openWhiteboard);
  connect(controls_, &VoiceControlsBar::activitiesRequested, activityArea_,
          [area = activityArea_] { ignoreErrors(area->startGame()); });
  connect(controls_, &VoiceControlsBar::videoPaneToggled, this, &VoiceChannelPage::toggleVideoPane);
  connect(controls_, &VoiceControlsBar::chatPaneToggled, this, &VoiceChannelPage::toggleChatPane);
  connect(controls_, &VoiceControlsBar::chatSheetRequested, this, [this] { sideChat_->openSheet(this); });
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

  // The room's video is on screen only while the page is: a page covered by
  // another route, or hidden with its pane, lets the floating window show it.
  new VoiceViewClaim(session, this);

  connect(&session, &VoiceSession::changed, this, &VoiceChannelPage::onSession);
  joinChannel();
  refresh();
}

void VoiceChannelPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutPanes();
}

bool VoiceChannelPage::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // A caption line or a banner above the row changes the row's height and
  // not the page's: the panes are laid out again for the new height.
  if (event->type() == QEvent::LayoutRequest && mainRow_->geometry().height() > 0 &&
      mainRow_->geometry().height() != laidOutRowHeight_) {
    layoutPanes();
  }
  return handled;
}

void VoiceChannelPage::layoutPanes() {
  VoicePageWants wants{showVideo_, showChat_, chatWidth_, game_->holdsGame(),
                       session_ && room().ours && !session_->videoTiles().isEmpty()};
  // The row's own height once laid out (the page's before the first layout).
  const int rowHeight = mainRow_->geometry().height() > 0 ? mainRow_->geometry().height() : height();
  laidOutRowHeight_ = mainRow_->geometry().height();
  const VoicePageLayout layout = voicePageLayout(width(), rowHeight, wants);
  game_->setVisible(layout.gameInRow);
  // The one video area sits in the row, or over the chat beside a game.
  if (layout.videoInPane && video_->parentWidget() != chatPane_) {
    video_->setParent(chatPane_);
    paneColumn_->insertWidget(0, video_);
  } else if (!layout.videoInPane && video_->parentWidget() != this) {
    video_->setParent(this);
    mainRow_->insertWidget(1, video_, 1);
  }
  if (layout.videoInPane) {
    video_->setFixedHeight(layout.paneVideoHeight);
  } else {
    video_->setMinimumHeight(0);
    video_->setMaximumHeight(QWIDGETSIZE_MAX);
  }
  video_->setVisible(layout.videoInRow || layout.videoInPane);
  paneVideoLine_->setVisible(layout.videoInPane);
  chatDivider_->setVisible(layout.divider);
  chatPane_->setVisible(layout.chatShown);
  if (layout.chatWidth > 0) {
    chatPane_->setFixedWidth(layout.chatWidth);
  } else {
    chatPane_->setMinimumWidth(0);
    chatPane_->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  if (layout.chatShown) {
    // A page grown wide takes its chat back from the sheet.
    sideChat_->closeSheet();
    sideChat_->placeIn(chatPane_);
  } else {
    sideChat_->park();
  }
  if (controls_) controls_->setPanes(layout.wide, showVideo_, showChat_);
}

void VoiceChannelPage::toggleVideoPane() {
  showVideo_ = toggledVideoPane(showVideo_, showChat_);
  layoutPanes();
}

void VoiceChannelPage::toggleChatPane() {
  showChat_ = toggledChatPane(showChat_, showVideo_);
  layoutPanes();
}

void VoiceChannelPage::dragChatDivider(int dx) {
  // The pane sits at the trailing edge: a move towards the main area widens it.
  const int towardsMain = isRightToLeft() ? dx : -dx;
  chatWidth_ = clampVoiceChatWidth(chatWidth_ + towardsMain, width());
  layoutPanes();
}

// The guild's sounds as they stand now; a pick plays and leaves the sheet open.
void VoiceChannelPage::openSoundboard() {
  auto* sheet = new VoiceSoundboardSheet(soundboardSoundsOf(AppSettings::guildSounds));
  connect(sheet, &VoiceSoundboardSheet::soundPicked, this, [this](const SoundboardSound& sound) {
    std::shared_ptr<VoiceControlController> controls =
        hasAppContainer() ? appContainer().read(voiceControlControllerProvider) : nullptr;
    ignoreErrors(playSoundboardSound(sound, params_.channelId, std::move(controls)));
  });
  BottomSheet::open(this, sheet);
}

void VoiceChannelPage::openWhiteboard() {
  if (!session_) return;
  // Over the whole window; it goes away by itself when closed.
  new VoiceWhiteboardLayer(*session_, this);
}

QCoro::Task<> VoiceChannelPage::startWatchTogether() {
  if (!session_ || askingWatch_) co_return;
  if (session_->watchActivity()) {
    showSnack(this, t("watch_already_running"));
    co_return;
  }
  askingWatch_ = true;
  QPointer<VoiceChannelPage> self(this);
  QCoro::Task<std::optional<QString>> asking =
      promptText(this, t("watch_together"), t("watch_url_hint"), QString(), QStringLiteral("watch_start"),
                 QStringLiteral("https://example.com/watch?v=…"));
  const std::optional<QString> link = co_await std::move(asking);
  if (!self) co_return;
  askingWatch_ = false;
  if (!link || link->trimmed().isEmpty() || !session_) co_return;
  QCoro::Task<std::optional<QString>> starting = session_->startActivity(link->trimmed());
  const std::optional<QString> error = co_await std::move(starting);
  if (self && error) showSnack(self, tServerError(*error));
}

VoicePageRoom VoiceChannelPage::room() const {
  return session_ ? voicePageRoom(params_.channelId, *session_) : VoicePageRoom{};
}

void VoiceChannelPage::joinChannel() {
  if (!session_ || !params_.joinable) return;
  ignoreErrors(session_->join(params_.channelId, params_.channelName, params_.guildName, params_.token,
                              params_.username, params_.isStage, params_.afkChannelId, params_.afkTimeoutMin));
}

void VoiceChannelPage::onSession() {
  const VoicePageRoom r = room();
  if (r.ours && r.hasRoom) wasInChannel_ = true;
  // The session moved into another room (a match opened from this page, a
  // call): no hang-up, so the page stays for the user to come back to, and
  // that room's end later is not this channel's.
  if (wasInChannel_ && !r.ours && !session_->channelId().isEmpty()) wasInChannel_ = false;
  if (wasInChannel_ && !r.ours && params_.embedded) {
    wasInChannel_ = false;
    leaveEmbedded();
    return;
  }
  refresh();
}

void VoiceChannelPage::leaveEmbedded() {
  if (leaveQueued_) return;
  leaveQueued_ = true;
  QPointer<VoiceChannelPage> self(this);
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
  memberBar_->setMembers(r.ours ? voiceChipLooks(*session_) : QList<VoiceChipLook>(),
                         r.ours ? session_->status() : t("disconnected"));
  rejoin_->setVisible(!r.live && params_.joinable);
  // The controls act on the session's room, so they show only for this one.
  controls_->setVisible(r.live);
  video_->setTiles(r.ours ? session_->videoTiles() : QList<VoiceTile>());
  const std::optional<WatchActivity> watch = r.ours ? session_->watchActivity() : std::nullopt;
  if (watch) watchPanel_->setActivity(*watch, session_->watchPosition(), session_->amActivityHost());
  watchPanel_->setVisible(watch.has_value());
  activityDivider_->setVisible(watch.has_value() || (r.ours && session_->gameActivity().has_value()));
  layoutPanes();
}

}  // namespace tavrune
