/*
 * Builds the side panel of the current guild: banner, title bar with actions, counts, channel
 * list, party and voice bars, and the user bar. The constructor reads the shell controller once
 * and lays the parts out from top to bottom, so the panel is a snapshot of that moment. User
 * actions leave as signals or as calls on the shell, which in turn notifies its views. A mere
 * change of the open channel can be applied in place by followOpenChannel, which relies on the
 * tiles and row list recorded while the body was built.
 */
#include "features/home/shell/presentation/pages/channel_panel.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/di/kept_value.h"
#include "core/realtime/identity_store.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_session.h"
#include "features/community/channels/presentation/channel_page_ports.h"
#include "features/games/party/party_providers.h"
#include "features/games/party/presentation/party_bar.h"
#include "features/home/shell/domain/channel_grouping.h"
#include "features/home/shell/domain/create_channel_form.h"
#include "features/home/shell/domain/guild_actions.h"
#include "features/home/shell/domain/member_sections.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"
#include "features/home/shell/presentation/widgets/channel_tile.h"
#include "features/home/shell/shell_providers.h"
#include "shared/profile/banner_picture.h"
#include "shared/theme/theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kGuildBannerHeight = 80;

// Null when there is no app container; the code below then falls back to the guild's own figures
// or to plain initials.
IdentityStore* panelIdentity() {
  return hasAppContainer() ? keptValue(appContainer(), identityStoreProvider) : nullptr;
}

QLabel* mutedLabel(const QString& text, QWidget* parent, int px = 12) {
  auto* label = plainLabel(text, parent);
  QFont f = label->font();
  f.setPixelSize(px);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
  return label;
}

}  // namespace

// The width is passed in because the title bar must decide how many action buttons fit before any
// layout has taken place.
ChannelPanel::ChannelPanel(std::shared_ptr<HomeShellController> shell, bool compact, int width, QWidget* parent)
    : QWidget(parent), shell_(std::move(shell)) {
  setObjectName(QStringLiteral("channel_panel"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, currentTheme().dark ? QColor(0xFF2B2D31) : QColor(0xFFF2F3F5));
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Without a banner nothing is added, so the title bar moves to the top.
  if (QWidget* top = banner()) column->addWidget(top);
  column->addWidget(titleBar(compact, width));
  column->addWidget(countRow());
  column->addWidget(body(), 1);
  if (hasAppContainer()) {
    auto* party = new PartyBar(appContainer().read(partyControllerProvider), this);
    connect(party, &PartyBar::openRequested, this, [this] { Q_EMIT pushRequested(QStringLiteral("/party")); });
    column->addWidget(party);
  }
  if (voiceBarFactory()) {
    QPointer<ChannelPanel> self(this);
    // The voice bar asks to open a channel and learns from the result whether a route was found.
    // The guarded pointer makes the answer false if the panel is gone by the time the callback
    // runs.
    column->addWidget(voiceBarFactory()(this, [self](const QString& channelId) {
      if (!self) return false;
      const std::optional<QString> route = self->shell_->voiceRouteFor(channelId);
      if (route) Q_EMIT self->goRequested(*route);
      return route.has_value();
    }));
  }
  column->addWidget(userBar());
}

// Returns null when no guild is open or it has no banner address, and the constructor skips the
// row.
QWidget* ChannelPanel::banner() {
  const std::optional<Guild> guild = shell_->currentGuild();
  if (!guild || guild->bannerUrl().isEmpty()) return nullptr;
  auto* picture = new BannerPicture(guild->bannerUrl(), kGuildBannerHeight, 0, BannerPicture::OnFailure::Hide, this);
  picture->setObjectName(QStringLiteral("guild_banner"));
  return picture;
}

QWidget* ChannelPanel::titleBar(bool compact, int width) {
  const std::optional<Guild> guild = shell_->currentGuild();
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("channel_title_bar"));
  const bool railShown = shell_->railVisible();
  const int left = railShown ? 16 : 6;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(left, 16, 8, 16);
  row->setSpacing(4);
  // The button brings back a hidden server rail. In the compact form it is left out even when the
  // rail is hidden.
  const bool showRailButton = !railShown && !compact;
  if (showRailButton) {
    auto* show = shellIconButton(QStringLiteral("chevron_right"), L10n::t(QStringLiteral("toggle_servers")), bar);
    show->setObjectName(QStringLiteral("rail_show"));
    connect(show, &QToolButton::clicked, this, [this] { shell_->setRailVisible(true); });
    row->addWidget(show);
  }
  // A long name ends in an ellipsis rather than mid-letter.
  auto* title = new ElidedLabel(guild ? guild->name() : QStringLiteral("—"), bar);
  title->setObjectName(QStringLiteral("channel_panel_title"));
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  title->setMinimumWidth(20);
  // With an ignored size hint the title takes only the width left over, so a long guild name
  // shortens instead of pushing the panel wider.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(title, 1);
  if (guild && guild->boostCount() > 0) {
    // A guild with boosts but still at level 0 shows the bare mark; level 2 shows "✨ Lv2".
    auto* boost = plainLabel(guild->boostLevel() >= 1 ? QStringLiteral("✨ Lv%1").arg(guild->boostLevel())
                                                      : QStringLiteral("✨"),
                             bar);
    boost->setObjectName(QStringLiteral("boost_mark"));
    boost->setStyleSheet(QStringLiteral("color:#F47FFF;"));
    row->addWidget(boost);
  }
  if (guild) {
    QList<GuildAction> actions = guildActionsFor(*guild);
    // Actions without a route are operations and stay. Those with a route go if the shell does not
    // offer it; this must come before the fitting below, or dropped actions would take up button
    // places.
    actions.removeIf([](const GuildAction& a) { return !a.route.isEmpty() && !routeOffered(appShellPorts(), a.route); });
    // At a panel width of 240 with the rail shown this gives 240 - 16 - 8 - 64 = 152. With the
    // rail hidden and its button present it gives 240 - 6 - 8 - 40 - 64 = 122.
    const double stripWidth = width - left - 8 - (showRailButton ? 40 : 0) - 64;
    const StripFit fit = fitGuildStrip(stripWidth, static_cast<int>(actions.size()));
    auto* strip = new QWidget(bar);
    strip->setObjectName(QStringLiteral("guild_action_strip"));
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    // An action is either a page to push or an operation to carry out, and the route decides
    // which. The strip buttons and the menu items both use this, so they behave alike.
    const auto run = [this](const GuildAction& a) {
      if (!a.route.isEmpty()) {
        Q_EMIT pushRequested(a.route);
      } else {
        Q_EMIT guildOperationRequested(a.operation);
      }
    };
    for (int i = 0; i < fit.buttons; ++i) {
      // Copied, because the list is local and the click handler outlives it.
      const GuildAction a = actions[i];
      auto* b = shellIconButton(a.glyph, L10n::t(a.labelKey), strip, 20, a.pink ? QColor(0xFFF47FFF) : QColor());
      b->setObjectName(QStringLiteral("strip_") + a.labelKey);
      connect(b, &QToolButton::clicked, this, [run, a] { run(a); });
      line->addWidget(b);
    }
    if (fit.more) {
      auto* more = shellIconButton(QStringLiteral("more_vert"), L10n::t(QStringLiteral("more")), strip);
      more->setObjectName(QStringLiteral("strip_more"));
      more->setFixedSize(40, 40);
      auto* menu = new QMenu(more);
      menu->setObjectName(QStringLiteral("strip_more_menu"));
      // Starts where the buttons stopped, so each action appears once: with seven actions and
      // three buttons, the menu holds the last four.
      for (int i = fit.buttons; i < actions.size(); ++i) {
        const GuildAction a = actions[i];
        QAction* item = menu->addAction(materialIcon(a.glyph, a.pink ? QColor(0xFFF47FFF) : QColor(0xFFB5BAC1), 18),
                                        L10n::t(a.labelKey));
        connect(item, &QAction::triggered, this, [run, a] { run(a); });
      }
      more->setMenu(menu);
      more->setPopupMode(QToolButton::InstantPopup);
      // The icon already says there is more, so the small arrow Qt draws for a button with a menu
      // is hidden.
      more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;}"));
      line->addWidget(more);
    }
    row->addWidget(strip);
  }
  return bar;
}

// With no guild open the row only carries the word for channels; otherwise it shows the member
// total and the online count.
QWidget* ChannelPanel::countRow() {
  const std::optional<Guild> guild = shell_->currentGuild();
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 0, 8, 4);
  QString text = L10n::t(QStringLiteral("channels"));
  if (guild) {
    IdentityStore* identity = panelIdentity();
    // With an identity store the count is worked out from the loaded members and live presence;
    // without one the guild's own figure is used.
    const int online = identity ? liveOnlineCount(shell_->members(), guild->onlineCount(), *identity) : guild->onlineCount();
    text = QString::number(guild->memberCount()) + QLatin1Char(' ') + L10n::t(QStringLiteral("members_word")) +
           QStringLiteral(" · 🟢 ") + QString::number(online);
  }
  auto* label = mutedLabel(text, bar);
  label->setObjectName(QStringLiteral("channel_count_row"));
  row->addWidget(label, 1);
  if (guild && broadcastPaneParts().goLiveButton) {
    // The factory may return null for a guild, and then no button is added.
    if (QWidget* goLive = broadcastPaneParts().goLiveButton(bar, guild->id())) row->addWidget(goLive);
  }
  if (guild && mayAddChannel(shell_->username(), *guild)) {
    auto* add = new QToolButton(bar);
    add->setObjectName(QStringLiteral("add_channel"));
    add->setIcon(materialIcon(QStringLiteral("add"), currentTheme().onSurfaceVariant, 18));
    setPlainToolTip(add, L10n::t(QStringLiteral("add_channel")));
    add->setAutoRaise(true);
    // Sent through the same signal as the guild actions, so whoever handles those operations also
    // opens the add-channel dialog.
    connect(add, &QToolButton::clicked, this, [this] { Q_EMIT guildOperationRequested(QStringLiteral("add_channel")); });
    row->addWidget(add);
  }
  return bar;
}

// Picks one of three bodies: a spinner while loading, an error with a retry button, or the channel
// list. Only the last fills tiles_ and listed_.
QWidget* ChannelPanel::body() {
  if (shell_->loading()) {
    auto* holder = new QWidget(this);
    auto* box = new QVBoxLayout(holder);
    box->addStretch(1);
    box->addWidget(new Spinner(28, holder), 0, Qt::AlignHCenter);
    box->addStretch(1);
    return holder;
  }
  // A failed reload does not replace a list that is already there; the error shows only when there
  // are no guilds at all.
  if (shell_->loadFailed() && shell_->guilds().isEmpty()) {
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("channel_load_failed"));
    auto* box = new QVBoxLayout(holder);
    box->addStretch(1);
    box->addWidget(materialIconLabel(QStringLiteral("cloud_off"), 40, currentTheme().onSurfaceVariant, holder), 0,
                   Qt::AlignHCenter);
    box->addWidget(mutedLabel(L10n::t(QStringLiteral("error_occurred")), holder, 13), 0, Qt::AlignHCenter);
    auto* retry = new QPushButton(L10n::t(QStringLiteral("retry")), holder);
    retry->setObjectName(QStringLiteral("channel_retry"));
    connect(retry, &QPushButton::clicked, this, [this] { shell_->retryLoad(); });
    box->addWidget(retry, 0, Qt::AlignHCenter);
    box->addStretch(1);
    return holder;
  }
  auto* list = new QWidget(this);
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(4, 0, 4, 8);
  column->setSpacing(1);
  const std::optional<Guild> guild = shell_->currentGuild();
  const std::optional<GuildChannel> selected = shell_->currentChannel();
  const QString guildId = guild ? guild->id() : QString();
  // These ids are given to the grouping along with the collapsed set. listedRows must build the
  // same values, or its result would not match the rows made here.
  KeepWhenCollapsed keep{selected ? selected->id() : QString(), shell_->voiceChannelId(), guildId};
  if (guild && broadcastPaneParts().liveSection) {
    if (QWidget* live = broadcastPaneParts().liveSection(list, guildId)) column->addWidget(live);
  }
  VoiceSession* voice = hasAppContainer() ? keptValue(appContainer(), voiceSessionProvider) : nullptr;
  bool leftShown = false;
  const QList<ChannelRow> rows =
      groupChannels(guild ? guild->channels() : QList<GuildChannel>{}, AppSettings::collapsedCategories, keep);
  for (const ChannelRow& r : rows) {
    if (r.kind == ChannelRow::Kind::Header) {
      auto* header = new CategoryHeader(r.channel, r.collapsed, list);
      connect(header, &CategoryHeader::toggled, this, [this](const QString& id) {
        // The set is changed and saved before the views are told, so a panel built in response
        // already reads the new state.
        toggleCategory(AppSettings::collapsedCategories, id);
        Prefs::saveSets();
        shell_->notifyViews();
      });
      column->addWidget(header);
      continue;
    }
    ChannelTileState state;
    state.channel = r.channel;
    // The test for a selection comes first because no channel may be open.
    state.selected = selected && selected->id() == r.channel.id();
    state.muted = AppSettings::isChannelMuted(r.channel.id(), guildId);
    state.participants = r.channel.participants();
    // Just after leaving, the service may still list the user in the room.
    if (r.channel.isVoice() && voice && voice->recentlyLeftChannel(r.channel.id()) &&
        state.participants.removeAll(shell_->username()) > 0 && !leftShown) {
      // The removal is evaluated before this flag, so the user is taken out of each recently left
      // room, while a single timer serves them all.
      leftShown = true;
      // The timer holds the shell weakly, so a pending refresh does not keep it alive. When it
      // fires, the views are notified and the participants are read again without the recent-leave
      // correction.
      std::weak_ptr<HomeShellController> weak = shell_;
      Clock::instance().singleShot(VoiceSession::kRecentLeaveMs, this, [weak] {
        if (auto shell = weak.lock()) shell->notifyViews();
      });
    }
    column->addWidget(addTile(state, list));
  }
  // Recorded for followOpenChannel, which compares it with a fresh list to see whether the rows
  // still match.
  listed_ = listedRows();
  column->addStretch(1);
  auto* scroll = paneListScroll(QStringLiteral("channel_list"), list, this);
  return scroll;
}

// Both the first build and the in-place swap make tiles here, so the signals are wired the same
// way. Storing under the channel id lets a remade tile take over the entry of the old one.
ChannelTile* ChannelPanel::addTile(const ChannelTileState& state, QWidget* list) {
  auto* tile = new ChannelTile(state, panelIdentity(), list);
  connect(tile, &ChannelTile::opened, this, &ChannelPanel::channelOpened);
  connect(tile, &ChannelTile::menuRequested, this, &ChannelPanel::channelMenuRequested);
  tiles_.insert(state.channel.id(), tile);
  return tile;
}

// Describes the rows as plain ids without making widgets. The "#" keeps category headers apart
// from channels: category "5" with channels "8" and "9" gives "#5", "8", "9".
QStringList ChannelPanel::listedRows() const {
  const std::optional<Guild> guild = shell_->currentGuild();
  if (!guild) return {};
  const std::optional<GuildChannel> selected = shell_->currentChannel();
  const KeepWhenCollapsed keep{selected ? selected->id() : QString(), shell_->voiceChannelId(), guild->id()};
  QStringList ids;
  for (const ChannelRow& r : groupChannels(guild->channels(), AppSettings::collapsedCategories, keep)) {
    ids.append(r.kind == ChannelRow::Kind::Header ? QLatin1Char('#') + r.channel.id() : r.channel.id());
  }
  return ids;
}

// Returns false without touching anything when there are no tiles or the set or order of rows
// would differ, for example when a kept channel in a collapsed category is no longer open. The
// caller then needs a full rebuild.
bool ChannelPanel::followOpenChannel() {
  if (tiles_.isEmpty() || listedRows() != listed_) return false;
  const std::optional<GuildChannel> open = shell_->currentChannel();
  const QString openId = open ? open->id() : QString();
  // The tiles are collected first because addTile inserts into tiles_, which must not happen while
  // it is being walked.
  QList<ChannelTile*> moved;
  for (auto it = tiles_.cbegin(); it != tiles_.cend(); ++it) {
    // Picks the tiles whose mark disagrees with the open channel. Going from "8" to "9" yields
    // both; going to no channel yields only "8", since the empty id matches no tile.
    if (it.value()->state().selected != (it.key() == openId)) moved.append(it.value());
  }
  // A row's marks follow its selection (an unread mark hides on the open
  // channel): the two rows concerned are made again, the others stay.
  for (ChannelTile* old : moved) {
    // The rest of the state is carried over from the old tile, so participants and muting stay as
    // they were at the last build.
    ChannelTileState state = old->state();
    state.selected = !state.selected;
    QWidget* list = old->parentWidget();
    ChannelTile* tile = addTile(state, list);
    // replaceWidget hands back the layout item of the old tile, which the caller then owns. Only
    // that item is deleted here, not the widget.
    delete list->layout()->replaceWidget(old, tile);
    // Read before hiding, because hiding a widget makes it lose the focus.
    const bool hadFocus = old->hasFocus();
    old->hide();
    // Deletion is deferred since the old tile can be the sender of the signal that led here.
    old->deleteLater();
    // A child added to a parent already on screen starts hidden, so it is shown before it can take
    // the focus.
    tile->show();
    if (hadFocus) tile->setFocus(Qt::OtherFocusReason);
  }
  return true;
}

QWidget* ChannelPanel::userBar() {
  const Theme& theme = currentTheme();
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("user_bar"));
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, theme.dark ? QColor(0xFF232428) : QColor(0xFFEBEDEF));
  bar->setPalette(pal);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(8);
  IdentityStore* identity = panelIdentity();
  const QString user = shell_->username();
  const QString colour = identity ? identity->colourFor(user, QString()) : QString();
  // Without a store or a stored picture the avatar is given an empty picture and the first letter
  // of the name in upper case; without a stored colour it takes the fallback colour.
  auto* avatar = new ShellAvatar(32, identity ? identity->avatarFor(user, QString()) : QString(), user.left(1).toUpper(),
                                 colour.isEmpty() ? avatarFallbackColour() : QColor(colour), bar);
  avatar->setObjectName(QStringLiteral("user_avatar"));
  // The same presence value picks the dot's colour and, further down, serves as the text key for
  // the spoken description, so the two agree.
  avatar->setDot(presenceColour(AppSettings::presence), 12);
  avatar->setCursor(Qt::PointingHandCursor);
  avatar->setClickable(true);
  // The avatar opens the status picker: named for it, with the status it shows.
  avatar->setAccessibleName(L10n::t(QStringLiteral("status_label")));
  avatar->setAccessibleDescription(L10n::t(AppSettings::presence));
  connect(avatar, &ShellAvatar::clicked, this, &ChannelPanel::statusPickerRequested);
  row->addWidget(avatar);
  auto* name = plainLabel(user, bar);
  name->setObjectName(QStringLiteral("user_name"));
  // As with the panel title, a long user name gives way so that the settings and account buttons
  // keep their place.
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(name, 1);
  auto* settings = shellIconButton(QStringLiteral("settings"), L10n::t(QStringLiteral("settings")), bar, 18);
  settings->setObjectName(QStringLiteral("user_settings"));
  connect(settings, &QToolButton::clicked, this, [this] { Q_EMIT pushRequested(QStringLiteral("/settings")); });
  row->addWidget(settings);
  auto* sw = shellIconButton(QStringLiteral("logout"), L10n::t(QStringLiteral("switch_account")), bar, 18);
  sw->setObjectName(QStringLiteral("switch_account"));
  connect(sw, &QToolButton::clicked, this, &ChannelPanel::switchAccountRequested);
  row->addWidget(sw);
  return bar;
}

}  // namespace tavrune
