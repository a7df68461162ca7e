#include "features/home/shell/presentation/pages/channel_pane.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/community/channels/presentation/channel_page_ports.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/domain/composer_lock_reason.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/home/shell/shell_providers.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "features/home/shell/domain/onboarding.h"
#include "features/home/shell/presentation/widgets/channel_tile.h"
#include "features/home/shell/presentation/widgets/onboarding_checklist.h"
#include "features/store/cosmetics/presentation/views/daily_reward_card.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Without an app container the list is simply empty, so the panes can still be built and fall back
// to their placeholder content.
QList<Guild> paneGuildList() {
  if (!hasAppContainer()) return {};
  return appContainer().read(guildsControllerProvider)->currentGuilds();
}

// Used when no factory is installed for the channel's kind. The equal stretches above and below
// the guild name keep it in the middle of the space under the header and topic.
QWidget* channelStandIn(const Guild& guild, const GuildChannel& channel, QWidget* parent) {
  const Theme& theme = currentTheme();
  auto* page = new QWidget(parent);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 12, 16, 12);
  auto* header = new QHBoxLayout();
  header->addWidget(materialIconLabel(channelGlyph(channel.kind()), 22, theme.onSurfaceVariant, page));
  auto* title = plainLabel(channel.name(), page);
  title->setObjectName(QStringLiteral("channel_pane_title"));
  QFont f = title->font();
  f.setBold(true);
  f.setPixelSize(16);
  title->setFont(f);
  header->addWidget(title, 1);
  column->addLayout(header);
  if (!channel.topic().isEmpty()) {
    auto* topic = plainLabel(channel.topic(), page);
    topic->setWordWrap(true);
    topic->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
    column->addWidget(topic);
  }
  column->addStretch(1);
  auto* hint = plainLabel(guild.name(), page);
  hint->setAlignment(Qt::AlignCenter);
  hint->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
  column->addWidget(hint);
  column->addStretch(1);
  return page;
}

}  // namespace

// The whole text must be a number that fits 64 bits: "42" gives 42, while "", "12a" and an
// overlong number give none. Negative numbers pass.
std::optional<qint64> jumpTargetFromQuery(const QString& value) {
  bool ok = false;
  const qint64 id = value.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return id;
}

ChannelPane::ChannelPane(QString guildId, QString channelId, std::optional<qint64> msg, QString username,
                         QWidget* parent)
    : QWidget(parent),
      guildId_(std::move(guildId)),
      channelId_(std::move(channelId)),
      msg_(msg),
      username_(std::move(username)) {
  setObjectName(QStringLiteral("channel_pane"));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  if (hasAppContainer()) {
    auto controller = appContainer().read(guildsControllerProvider);
    connect(controller.get(), &GuildsController::changed, this, &ChannelPane::rebuild);
  }
  // The first page is made here; page_ is still null, so the early return for an unchanged page
  // cannot apply.
  rebuild();
}

// A change of name or topic alone does not remake the page, because only the key and the lock are
// compared.
void ChannelPane::rebuild() {
  std::optional<Guild> guild;
  std::optional<GuildChannel> channel;
  for (const Guild& g : paneGuildList()) {
    if (g.id() != guildId_) continue;
    // Copied out because the list being walked is a temporary that is gone after the loop.
    guild = g;
    for (const GuildChannel& c : g.channels()) {
      if (c.id() == channelId_) channel = c;
    }
  }
  // Stays empty when the channel is not found. The kind is part of the key, so channel "7" turning
  // from text to voice goes from "text-7" to "voice-7" and gets a new page.
  QString key;
  if (channel) {
    key = channel->isVoice()   ? QStringLiteral("voice-") + channelId_
          : channel->isForum() ? QStringLiteral("forum-") + channelId_
                               : QStringLiteral("text-") + channelId_;
  }
  // A channel is only found inside a matching guild, so the guild is set whenever the channel is.
  const std::optional<QString> lock = channel ? composerLockReason(*channel, &*guild) : std::nullopt;
  // The same page keeps its state across guild list reloads, unless the
  // right to write changed (rules accepted, a role given or taken).
  if (page_ && key == shownKey_ && lock == shownLock_) return;
  // Deleted at once rather than later, which also takes it out of the layout before the new page
  // is added. On the first run the pointer is null and this does nothing.
  delete page_;
  shownKey_ = key;
  shownLock_ = lock;
  if (channel && channel->isForum() && forumPageFactory()) {
    page_ = forumPageFactory()(ForumPageArgs{channelId_, channel->name(), username_, guild->canManage()}, this);
  } else if (channel && channel->isVoice() && voicePageFactory()) {
    page_ = voicePageFactory()(VoicePageArgs{guildId_, channelId_, channel->name(), guild->name(), username_,
                                             guild->afkChannel(), guild->afkTimeout(), channel->isStage()},
                               this);
  } else if (channel && !channel->isVoice() && !channel->isForum() && textPageFactory()) {
    page_ = textPageFactory()(TextPageArgs{channelId_, channel->name(), channel->topic(), username_, msg_, lock}, this);
  } else {
    page_ = channel ? channelStandIn(*guild, *channel, this) : new PanePlaceholder(this);
  }
  page_->setObjectName(key.isEmpty() ? QStringLiteral("pane_placeholder") : key);
  layout()->addWidget(page_);
}

PanePlaceholder::PanePlaceholder(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pane_placeholder"));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(24, 24, 24, 24);
  if (hasAppContainer()) {
    auto controller = appContainer().read(guildsControllerProvider);
    connect(controller.get(), &GuildsController::changed, this, &PanePlaceholder::rebuild);
  }
  rebuild();
}

// Deleting the old content widget takes all its children with it, so each run starts from an empty
// pane.
void PanePlaceholder::rebuild() {
  delete content_;
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  // Also true while the list is still loading, which is why the checklist needs the separate test
  // for known data.
  const bool none = paneGuildList().isEmpty();
  // The checklist decides only once the guild list is known.
  const bool listKnown = hasAppContainer() && appContainer().read(guildsControllerProvider)->state().hasData();
  if (listKnown && onboarding::shouldShow(!none)) {
    const ShellPorts& ports = appShellPorts();
    // The port may not be installed; that counts as having no friends yet.
    const bool friends = ports.hasFriends && ports.hasFriends();
    QPointer<PanePlaceholder> self(this);
    // A rebuild deletes the checklist, so it must not run inside the checklist's own callback. The
    // zero timer moves it to the next turn of the event loop, and the guarded pointer covers a
    // placeholder destroyed before then.
    auto* checklist = new OnboardingChecklist(!none, friends, [self] {
      if (self) QTimer::singleShot(0, self, [self] { if (self) self->rebuild(); });
    }, content_);
    connect(checklist, &OnboardingChecklist::goRequested, this, &PanePlaceholder::goRequested);
    column->addWidget(checklist, 1);
    layout()->addWidget(content_);
    return;
  }
  column->addStretch(1);
  // Today's reward, when it can be claimed, stands above the hint.
  column->addWidget(new DailyRewardCard(content_), 0, Qt::AlignHCenter);
  column->addSpacing(16);
  // With no guilds the hint is about servers, otherwise about picking a channel. While the list is
  // not yet known it counts as empty.
  auto* hint = new QLabel(L10n::t(none ? QStringLiteral("no_server_hint") : QStringLiteral("join_a_channel")), content_);
  hint->setObjectName(QStringLiteral("pane_hint"));
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  QFont f = hint->font();
  f.setPixelSize(18);
  hint->setFont(f);
  hint->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
  column->addWidget(hint);
  column->addStretch(1);
  layout()->addWidget(content_);
}

}  // namespace tavrune
