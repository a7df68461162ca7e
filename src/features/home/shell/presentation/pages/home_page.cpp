/*
 * Builds the main frame: an app bar and banners over a row of server rail, channel panel, routed
 * page and member pane. The shell controller holds the state; its changed signal leads through
 * scheduleRebuild() to rebuild(), which asks frameLayoutFor() what fits and makes the parts anew,
 * while the routed page is kept and put back. A move between channels takes the lighter path
 * through onChannelMoved(). Signals from the parts end in handlers here, which change the shell,
 * open dialogs, or emit goRequested and pushRequested for navigation.
 */
#include "features/home/shell/presentation/pages/home_page.h"
#include "features/store/campaigns/campaigns_providers.h"
#include "features/store/campaigns/presentation/controllers/campaigns_controller.h"
#include "features/store/campaigns/presentation/widgets/campaign_banner.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/app_kernel/server_error_text.h"
#include "core/di/provider_container.h"
#include "core/error/ignore_errors.h"
#include "core/network/read_list.h"
#include "core/server/server_config.h"
#include "core/voice_session/voice_session.h"
#include "features/account/auth/auth_providers.h"
#include "features/account/auth/presentation/controllers/auth_controller.h"
#include "features/account/auth/presentation/pages/controller_email_verifier.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/games/matchmaking/presentation/game_invite.h"
#include "features/games/matchmaking/presentation/match_voice.h"
#include "features/games/party/presentation/party_prompts.h"
#include "features/home/shell/domain/more_menu.h"
#include "features/home/shell/domain/quick_switch_filter.h"
#include "features/home/shell/presentation/controllers/guild_menu_actions.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "features/home/shell/presentation/pages/channel_panel.h"
#include "features/home/shell/presentation/pages/hub_page.h"
#include "features/home/shell/presentation/pages/member_panel.h"
#include "features/home/shell/presentation/pages/quick_switcher.h"
#include "features/home/shell/presentation/pages/server_rail.h"
#include "features/home/shell/presentation/widgets/pane_place.h"
#include "features/home/shell/shell_providers.h"
#include "features/identity/friends/friends_providers.h"
#include "features/identity/friends/presentation/controllers/friends_controller.h"
#include "features/social/notifications/presentation/notification_menu/notification_menu.h"
#include "features/store/gift/presentation/gift_code_dialog.h"
#include "features/voice/voice/presentation/views/open_voice_hook.h"
#include "shared/dialogs/email_verify_dialog.h"
#include "shared/theme/brand.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/branding/home_brand_mark.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/side_drawer.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The colour is set through the palette and not a style sheet, which would cascade into the labels
// and buttons placed inside the bar.
QWidget* statusBar(const QColor& background, QWidget* parent, const QString& name) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(name);
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, background);
  bar->setPalette(pal);
  return bar;
}

}  // namespace

// Connects the shell first, then sets the route and builds the frame, so nothing the shell reports
// is missed. The routed pane may be null; otherwise it becomes a child of content_ and is placed
// in the row by rebuild().
HomePage::HomePage(std::shared_ptr<HomeShellController> shell, QWidget* routedPane, std::optional<QString> guildId,
                   std::optional<QString> channelId, QWidget* parent)
    : QWidget(parent), shell_(std::move(shell)), pane_(routedPane) {
  setObjectName(QStringLiteral("home_frame"));
  setFocusPolicy(Qt::StrongFocus);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("home_content"));
  row_ = new QHBoxLayout(content_);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(0);
  if (pane_) pane_->setParent(content_);

  connect(shell_.get(), &HomeShellController::changed, this, &HomePage::scheduleRebuild);
  connect(shell_.get(), &HomeShellController::channelMoved, this, &HomePage::onChannelMoved);
  // The member pane hides its add-friend button for friends and requests.
  if (hasAppContainer()) {
    // Kept in a member so that the controller stays alive as long as the page listens to it.
    // Without an app container the page runs without friend updates.
    friends_ = appContainer().read(friendsControllerProvider);
    connect(friends_.get(), &FriendsController::changed, this, &HomePage::scheduleRebuild);
  }
  connect(shell_.get(), &HomeShellController::navigateRequested, this, &HomePage::goRequested);
  connect(shell_.get(), &HomeShellController::snackRequested, this,
          [this](const QString& text, int ms) { showSnack(this, text, std::nullopt, ms); });
  actions_ = new GuildMenuActions(*shell_, hasAppContainer() ? &appContainer() : nullptr, this);
  connect(actions_, &GuildMenuActions::navigateRequested, this, &HomePage::goRequested);
  connect(actions_, &GuildMenuActions::snackRequested, this, [this](const QString& text) { showSnack(this, text); });
  // Match prompts from the gateway: a friend's game invite and the match
  // voice vote (the controller opens one sheet at a time until told it closed).
  connect(shell_.get(), &HomeShellController::gameInviteRequested, this,
          [this](const QJsonObject& payload) { ignoreErrors(showGameInvitePrompt(QPointer<QWidget>(this), payload)); });
  connect(shell_.get(), &HomeShellController::voteSheetRequested, this, [this] {
    // The lambda captures nothing and takes its data as parameters. A coroutine's parameters live
    // in its frame, but captures live in the closure, which is gone once this handler returns at
    // the first wait. The other coroutine lambdas on this page follow the same rule.
    auto run = [](QPointer<HomePage> page, std::shared_ptr<HomeShellController> shell) -> QCoro::Task<> {
      QCoro::Task<> sheet = showMatchVoteSheet(QPointer<QWidget>(page.data()), VoiceSession::instance());
      co_await std::move(sheet);
      // The shell is held by the coroutine itself and not reached through the page. The report
      // thus arrives even if the page was destroyed while the sheet was open; without it the
      // controller would open no further vote sheet.
      shell->voteSheetClosed();
    };
    ignoreErrors(run(QPointer<HomePage>(this), shell_));
  });
  // The party's prompts open over the frame; each flow checks the page after every wait.
  connect(shell_.get(), &HomeShellController::partyInviteRequested, this, [this](const QJsonObject& payload) {
    if (!hasAppContainer()) return;
    ignoreErrors(showPartyInvitePrompt(this, appContainer(), payload));
  });
  connect(shell_.get(), &HomeShellController::partyMatchRequested, this, [this](const QJsonObject& payload) {
    if (!hasAppContainer()) return;
    ignoreErrors(showPartyMatchPrompt(this, appContainer(), payload));
  });
  connect(shell_.get(), &HomeShellController::giftCodeRequested, this,
          [this](const QString& code, int days) { ignoreErrors(showGiftCodeDialog(this, code, days)); });
  connect(shell_.get(), &HomeShellController::premiumThanksShown, this,
          [this] { showSnack(this, L10n::t(QStringLiteral("premium_thanks"))); });

  // Ctrl+K works wherever the keyboard is in the window while the frame shows.
  auto* quick = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
  quick->setContext(Qt::WindowShortcut);
  connect(quick, &QShortcut::activated, this, &HomePage::openQuickSwitcher);

  // The route has to be set before the first build, which reads the current guild and channel from
  // the shell. If setRoute() reports a change, the rebuild it schedules is cancelled by the direct
  // call below, which clears the flag.
  shell_->setRoute(std::move(guildId), std::move(channelId));
  rebuild();
  setFocus();
}

// The hook is removed here as well as in hideEvent(), so no handler stays registered for a page
// that is gone. Open drawers go through deleteLater(), which lets one that is still handling an
// event finish first.
HomePage::~HomePage() {
  OpenVoiceHook::remove(this);
  if (drawer_) drawer_->deleteLater();
  if (memberDrawer_) memberDrawer_->deleteLater();
}

// Gathers changes into one rebuild on the next turn of the event loop. Three changed signals in a
// row start one timer and cause one rebuild. The delay also lets the signal's sender, which may be
// a widget that the rebuild deletes, return before it goes.
void HomePage::scheduleRebuild() {
  if (rebuildScheduled_) return;
  rebuildScheduled_ = true;
  QPointer<HomePage> self(this);
  QTimer::singleShot(0, this, [self] {
    // A rebuild since (the constructor's, a resize's) already shows the change.
    if (!self || !self->rebuildScheduled_) return;
    self->rebuild();
  });
}

// True when the given guild is the one in the route and its data is loaded. For a route to guild
// "7" that the shell cannot resolve yet, currentGuild() is empty and the answer is false.
bool HomePage::showsGuild(const std::optional<QString>& guildId) const {
  return guildId && !guildId->isEmpty() && shell_->routeGuildId() == guildId && shell_->currentGuild().has_value();
}

// Swaps the routed page without rebuilding the frame around it, then tells the shell which channel
// it belongs to. A null pane changes nothing, not even the channel. The page takes over the new
// pane and disposes of the old one.
void HomePage::takePane(QWidget* pane, std::optional<QString> channelId) {
  if (!pane) return;
  QWidget* old = pane_;
  pane_ = pane;
  pane_->setParent(content_);
  if (old) {
    const int at = row_->indexOf(old);
    if (at >= 0) {
      // replaceWidget() keeps the place in the row and hands back the old layout item, which the
      // caller has to delete. Deleting the item does not delete the old widget; that happens
      // below.
      delete row_->replaceWidget(old, pane_);
    } else if (layout_.showRoutedPane) {
      row_->addWidget(pane_, 1);
    }
    old->hide();
    // The old pane may be the origin of the navigation that led here, so it is hidden at once but
    // deleted later.
    old->deleteLater();
  }
  pane_->setVisible(layout_.showRoutedPane);
  // This comes last so that a channelMoved signal, answered by onChannelMoved(), finds the new
  // pane already in the row.
  shell_->moveToChannel(std::move(channelId));
}

// Handles a change of channel with as little work as possible. If the move alters which parts fit,
// for instance because a channel is now open where none was, the whole frame is rebuilt; otherwise
// the existing channel panel just moves its mark.
void HomePage::onChannelMoved() {
  const FrameLayout next = frameLayoutFor(width(), width(), shell_->currentGuild().has_value(),
                                          shell_->currentChannel().has_value(), shell_->railVisible());
  if (!(next == layout_)) {
    rebuild();
    return;
  }
  // The drawer's copy of the list was for the channel left.
  if (drawer_) drawer_->dismiss();
  for (int i = 0; i < rowParts_.size(); ++i) {
    auto* panel = qobject_cast<ChannelPanel*>(rowParts_[i]);
    // Rail and member pane give a null cast and are skipped. A panel that could follow the channel
    // by itself needs nothing more.
    if (!panel || panel->followOpenChannel()) continue;
    // The rows listed change: this panel alone is made again, in its place.
    const PanePlace place = rememberPanePlace({panel});
    // Painting is held back until the new panel stands in the old one's place with its position
    // restored, so the swap does not flicker.
    setUpdatesEnabled(false);
    QWidget* fresh = channelPanel();
    delete row_->replaceWidget(panel, fresh);
    // rowParts_ must name the new panel: rebuild() deletes what the list holds, and the old panel
    // is already on its way out.
    rowParts_[i] = fresh;
    panel->hide();
    panel->deleteLater();
    restorePanePlace({fresh}, place);
    setUpdatesEnabled(true);
  }
}

// Rebuilds when the new width leads to a different set of parts, not on each resize. It runs at
// once, without the timer, so the frame is not shown in a layout that no longer fits.
void HomePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const FrameLayout next = frameLayoutFor(width(), width(), shell_->currentGuild().has_value(),
                                          shell_->currentChannel().has_value(), shell_->railVisible());
  if (!(next == layout_)) rebuild();
}

// Makes the frame's parts anew from the shell's state. The order matters: the layout is worked out
// first because the builders read layout_, the places are remembered before the old parts are
// deleted, and they are restored when the new ones stand. The flag is cleared at the start, so a
// change reported during the build schedules another one.
void HomePage::rebuild() {
  rebuildScheduled_ = false;
  shell_->syncTaskbarBadge();
  const bool guildOpen = shell_->currentGuild().has_value();
  layout_ = frameLayoutFor(width(), width(), guildOpen, shell_->currentChannel().has_value(), shell_->railVisible());
  setUpdatesEnabled(false);
  // The bar leads this list and also the list of new parts below, so that old and new are handed
  // over in the same order. On the first call bar_ is null.
  QList<QWidget*> kept = rowParts_;
  kept.prepend(bar_);
  const PanePlace place = rememberPanePlace(kept);
  delete bar_;
  delete banners_;
  for (QWidget* part : rowParts_) delete part;
  rowParts_.clear();
  // The routed page is taken out of the row but not deleted. It holds the user's open view, and it
  // is added again between the new panel and the member pane.
  if (pane_) row_->removeWidget(pane_);

  bar_ = appBar();
  banners_ = banners();
  column_->insertWidget(0, bar_);
  column_->insertWidget(1, banners_);
  // content_ is added once and stays. Bar and banners are therefore inserted at positions 0 and 1,
  // above it, on each rebuild.
  if (column_->indexOf(content_) < 0) column_->addWidget(content_, 1);

  if (layout_.showRail) {
    auto* rail = new ServerRail(shell_, false, content_);
    wireRail(rail);
    rowParts_.append(rail);
    row_->addWidget(rail);
  }
  if (layout_.showChannelPanel) {
    QWidget* panel = channelPanel();
    rowParts_.append(panel);
    // The panel gets a stretch of 1 when it fills the row and 0 when it has its fixed width, which
    // leaves the spare room to the routed page.
    row_->addWidget(panel, layout_.channelPanelFills ? 1 : 0);
  }
  if (pane_) {
    // A hidden pane is kept out of the row altogether; takePane() relies on that when it looks for
    // the old pane's index.
    pane_->setVisible(layout_.showRoutedPane);
    if (layout_.showRoutedPane) row_->addWidget(pane_, 1);
  }
  if (layout_.memberPaneInRow) {
    auto* members = new MemberPanel(shell_, true, content_);
    connect(members, &MemberPanel::profileRequested, this, &HomePage::profileRequested);
    connect(members, &MemberPanel::addFriendRequested, this, &HomePage::addFriendFromList);
    rowParts_.append(members);
    row_->addWidget(members);
  }
  // A member drawer that is open closes when the new layout has no drawer for it, for example
  // because the members now stand in the row.
  if (!layout_.memberDrawer && memberDrawer_) memberDrawer_->dismiss();
  QList<QWidget*> built = rowParts_;
  built.prepend(bar_);
  restorePanePlace(built, place);
  setUpdatesEnabled(true);
}

// Makes the panel for the frame's row, sized from layout_, which must be current. A filling panel
// gets the window's width less the rail, but never less than kChannelPanelWidth; any other panel
// is fixed at exactly that width.
QWidget* HomePage::channelPanel() {
  const int railW = layout_.showRail ? kRailWidth : 0;
  const int panelW = layout_.channelPanelFills ? std::max(kChannelPanelWidth, width() - railW) : kChannelPanelWidth;
  auto* panel = new ChannelPanel(shell_, false, panelW, content_);
  if (!layout_.channelPanelFills) panel->setFixedWidth(kChannelPanelWidth);
  wirePanel(panel);
  return panel;
}

// Builds the bar for the current layout. With layout_.moreMenu the actions are collected in one
// menu and the method returns early; without it they stand as separate buttons.
QWidget* HomePage::appBar() {
  const Theme& theme = currentTheme();
  auto* bar = statusBar(theme.appBarBackground, this, QStringLiteral("home_app_bar"));
  bar->setFixedHeight(48);
  // The bar is the brand colour in the light theme: its title and icons take
  // the bar's own foreground, not the surface's.
  const QColor fg = theme.appBarForeground;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(2);
  if (layout_.compact) {
    auto* menu = shellIconButton(QStringLiteral("menu"), L10n::t(QStringLiteral("open_menu")), bar, 22, fg);
    menu->setObjectName(QStringLiteral("drawer_button"));
    connect(menu, &QToolButton::clicked, this, &HomePage::openDrawer);
    row->addWidget(menu);
  }
  const std::optional<Guild> guild = shell_->currentGuild();
  auto* title = plainLabel(guild ? guild->name() : L10n::t(QStringLiteral("app_title")), bar);
  title->setObjectName(QStringLiteral("home_title"));
  QFont f = title->font();
  f.setPixelSize(17);
  f.setBold(true);
  title->setFont(f);
  setTextColor(title, fg);
  // With the width ignored, a long guild name is cut in the bar instead of forcing the window to
  // stay wide enough for it.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(title, 1);
  if (layout_.membersButton) {
    auto* members = shellIconButton(QStringLiteral("group"), L10n::t(QStringLiteral("toggle_members")), bar, 20, fg);
    members->setObjectName(QStringLiteral("members_button"));
    connect(members, &QToolButton::clicked, this, &HomePage::openMemberDrawer);
    row->addWidget(members);
  }
  if (layout_.moreMenu) {
    auto* more = shellIconButton(QStringLiteral("more_vert"), L10n::t(QStringLiteral("more")), bar, 20, fg);
    more->setObjectName(QStringLiteral("more_menu"));
    auto* menu = new QMenu(more);
    QList<MoreMenuEntry> entries = moreMenuEntries(guild, shell_->premium());
    // Entries whose page or feature is still to come are not offered.
    entries.removeIf([](const MoreMenuEntry& e) {
      if (e.value == QLatin1String("guestgame")) return !appShellPorts().startGuestGame;
      if (e.value == QLatin1String("premium")) return !routeOffered(appShellPorts(), QStringLiteral("/premium"));
      if (e.value == QLatin1String("hub")) return !hubOffersEntries(appShellPorts().startGuestGame);
      return !e.route.isEmpty() && !routeOffered(appShellPorts(), e.route);
    });
    for (int i = 0; i < entries.size(); ++i) {
      const MoreMenuEntry e = entries[i];
      // The premium colour is tested first, so an active premium entry keeps it even at the top of
      // the menu, where the brand colour would otherwise apply.
      const QColor tint = e.value == QLatin1String("premium") && shell_->premium() ? QColor(0xFFFFC107)
                          : i == 0                                                  ? kBrand()
                                                                                    : theme.onSurfaceVariant;
      QAction* item = menu->addAction(materialIcon(e.glyph, tint, 18), L10n::t(e.textKey));
      item->setData(e.value);
      // The index counts after the removal above, so whichever entry now leads is set in bold. The
      // separator lands below it because its action has already been added.
      if (i == 0) {
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        menu->addSeparator();
      }
      // The entry is captured by value because the list is local to this method, while the menu
      // lives on with the bar.
      connect(item, &QAction::triggered, this, [this, e] { runMoreEntry(e.value, e.route); });
    }
    more->setMenu(menu);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;}"));
    row->addWidget(more);
    return bar;
  }
  if (routeOffered(appShellPorts(), QStringLiteral("/premium"))) {
    auto* premium = new QPushButton(
        materialIcon(shell_->premium() ? QStringLiteral("star") : QStringLiteral("star_border"), QColor(0xFFFFC107), 18),
        L10n::t(shell_->premium() ? QStringLiteral("premium") : QStringLiteral("get_premium")), bar);
    premium->setObjectName(QStringLiteral("premium_button"));
    premium->setFlat(true);
    connect(premium, &QPushButton::clicked, this, &HomePage::openPremium);
    row->addWidget(premium);
  }
  struct Target {
    const char* glyph;
    const char* key;
    const char* route;
  };
  static const Target targets[] = {
      {"apps", "hub_title", "/hub"},           {"storefront", "store_title", "/store"},
      {"attractions", "wheel_title", "/wheel"}, {"card_membership", "season_title", "/season"},
      {"group_add", "invite_title", "/invite"}, {"task_alt", "quests_title", "/quests"},
      {"auto_awesome", "wrapped_title", "/wrapped"}, {"spellcheck", "daily_word_title", "/gunluk"},
  };
  for (const Target& t : targets) {
    if (!routeOffered(appShellPorts(), QString::fromLatin1(t.route))) continue;
    // The hub needs both its route and something to show: it is left out when the ports give it no
    // entries.
    if (qstrcmp(t.route, "/hub") == 0 && !hubOffersEntries(appShellPorts().startGuestGame)) continue;
    auto* b = shellIconButton(QString::fromLatin1(t.glyph), L10n::t(QString::fromLatin1(t.key)), bar, 20, fg);
    b->setObjectName(QStringLiteral("bar_") + QString::fromLatin1(t.key));
    const QString route = QString::fromLatin1(t.route);
    connect(b, &QToolButton::clicked, this, [this, route] { Q_EMIT pushRequested(route); });
    row->addWidget(b);
  }
  auto* quick = shellIconButton(QStringLiteral("bolt"), L10n::t(QStringLiteral("quick_switch")), bar, 20, fg);
  quick->setObjectName(QStringLiteral("bar_quick_switch"));
  connect(quick, &QToolButton::clicked, this, &HomePage::openQuickSwitcher);
  row->addWidget(quick);
  auto* mentions = shellIconButton(QStringLiteral("alternate_email"), L10n::t(QStringLiteral("mentions_inbox")), bar, 20, fg);
  mentions->setObjectName(QStringLiteral("bar_mentions_inbox"));
  connect(mentions, &QToolButton::clicked, this, [this] { Q_EMIT pushRequested(QStringLiteral("/mentions")); });
  row->addWidget(mentions);
  row->addWidget(new HomeBrandMark(bar));
  return bar;
}

// Stacks the notices under the bar. They are independent of each other, so the email and
// connection notices can show together; with none of them the holder is an empty strip. It is
// rebuilt with the frame, which is how a notice disappears once its reason is gone.
QWidget* HomePage::banners() {
  auto* holder = new QWidget(this);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (!shell_->emailVerified()) {
    auto* bar = statusBar(QColor(0xFF5C4305), holder, QStringLiteral("email_verify_banner"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->addWidget(materialIconLabel(QStringLiteral("mark_email_unread"), 18, QColor(0xFFFFC107), bar));
    auto* text = plainLabel(L10n::t(QStringLiteral("verify_email_banner")), bar);
    text->setStyleSheet(QStringLiteral("color:white;"));
    row->addWidget(text, 1);
    auto* verify = new QPushButton(L10n::t(QStringLiteral("verify")), bar);
    verify->setObjectName(QStringLiteral("email_verify_button"));
    connect(verify, &QPushButton::clicked, this, [this] {
      QPointer<HomePage> self(this);
      // Controller and verifier are locals of the coroutine because the dialog uses the verifier
      // for as long as it is open. The page comes as a QPointer, since it may go away in the
      // meantime.
      auto run = [](QPointer<HomePage> page) -> QCoro::Task<> {
        auto controller = appContainer().read(authControllerProvider);
        ControllerEmailVerifier verifier(*controller);
        QCoro::Task<bool> dialog = showEmailVerifyDialog(page, page->shell_->token(), verifier);
        const bool verified = co_await dialog;
        // Loading the user again gives the shell the new verified state; the banner goes with the
        // rebuild that follows its change.
        if (verified && page) page->shell_->loadMe();
      };
      run(self);
    });
    row->addWidget(verify);
    column->addWidget(bar);
  }
  const GwState state = shell_->connectionState();
  // Before the first successful connection nothing is shown, so the notice does not flash at each
  // start. After that, Reconnecting gives the amber bar with a spinner, and any other state than
  // Connected gives the red offline bar.
  if (state != GwState::Connected && shell_->wasConnected()) {
    const bool reconnecting = state == GwState::Reconnecting;
    auto* bar = statusBar(reconnecting ? QColor(0xFF5C4305) : QColor(0xFF5C1414), holder,
                          QStringLiteral("connection_banner"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 4, 12, 4);
    row->addStretch(1);
    if (reconnecting) {
      auto* ring = new Spinner(14, bar);
      ring->setObjectName(QStringLiteral("connection_banner_ring"));
      ring->setColour(QColor(0xFFF0B232));
      row->addWidget(ring);
    } else {
      row->addWidget(materialIconLabel(QStringLiteral("cloud_off"), 16, QColor(0xFFFF5252), bar));
    }
    auto* text = plainLabel(L10n::t(reconnecting ? QStringLiteral("offline_reconnecting") : QStringLiteral("offline")), bar);
    text->setObjectName(QStringLiteral("connection_banner_text"));
    text->setStyleSheet(QStringLiteral("color:white;"));
    row->addWidget(text);
    row->addStretch(1);
    column->addWidget(bar);
  }
  if (hasAppContainer()) {
    QPointer<HomePage> self(this);
    // The callback checks a QPointer because the banner may call it at a time when the page is
    // already gone.
    column->addWidget(new CampaignBanner(appContainer().read(campaignsControllerProvider), [self](const QString& to) {
      if (self) Q_EMIT self->goRequested(to);
    }, holder));
  }
  return holder;
}

// A second rail and panel for the side drawer, built in their compact form and wired to the same
// handlers as those in the row. The panel gets what the rail leaves of kDrawerWidth, so the two
// fill the drawer exactly.
QWidget* HomePage::drawerContent() {
  auto* holder = new QWidget();
  holder->setObjectName(QStringLiteral("home_drawer"));
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* rail = new ServerRail(shell_, true, holder);
  wireRail(rail);
  row->addWidget(rail);
  auto* panel = new ChannelPanel(shell_, true, kDrawerWidth - kRailWidth, holder);
  wirePanel(panel);
  row->addWidget(panel, 1);
  return holder;
}

void HomePage::openDrawer() {
  // A drawer that is open already is kept, and outside the compact layout there is no drawer to
  // open.
  if (drawer_ || !layout_.compact) return;
  drawer_ = SideDrawer::open(this, drawerContent(), kDrawerWidth);
}

// Shows the members in a drawer at the end edge when they have no room in the row. It uses the
// same two handlers as the pane that rebuild() makes, so a new signal of MemberPanel has to be
// connected in both places.
void HomePage::openMemberDrawer() {
  if (memberDrawer_ || !layout_.memberDrawer) return;
  auto* members = new MemberPanel(shell_, false);
  members->setMinimumWidth(kMemberPaneWidth);
  connect(members, &MemberPanel::profileRequested, this, &HomePage::profileRequested);
  connect(members, &MemberPanel::addFriendRequested, this, &HomePage::addFriendFromList);
  memberDrawer_ = SideDrawer::open(this, members, 260, SideDrawer::Edge::End);
}

void HomePage::openQuickSwitcher() {
  // The flag stops a repeated Ctrl+K or click from stacking a second switcher. It is cleared
  // however the dialog ends, chosen or cancelled.
  if (switcherOpen_) return;
  switcherOpen_ = true;
  auto* dialog = new QuickSwitcher(switcherEntries(shell_->guilds()), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<HomePage> self(this);
  connect(dialog, &QDialog::finished, this, [self, dialog](int) {
    if (!self) return;
    self->switcherOpen_ = false;
    // The choice is read while finished is being delivered: the dialog deletes itself after
    // closing, and its answer goes with it.
    if (const auto& chosen = dialog->chosen()) {
      // The guild is looked up again because it may have been left while the switcher was open; in
      // that case the choice is dropped.
      const std::optional<Guild> guild = self->shell_->guildById(chosen->guildId);
      if (guild) {
        // openChannel() works on the shell's current guild, so the route must move to the chosen
        // guild first. The old channel id is passed on unchanged; the navigation that follows
        // names the new one.
        self->shell_->setRoute(guild->id(), self->shell_->routeChannelId());
        self->openChannel(chosen->channel);
      }
    }
  });
  dialog->open();
}

// Opens a channel of the current guild, and does nothing when no guild is open. Ordinary channels
// lead straight to a location. A voice channel with jtc() set is not opened itself: the shell is
// asked for a location, and the page goes to that one.
void HomePage::openChannel(const GuildChannel& channel) {
  const std::optional<Guild> guild = shell_->currentGuild();
  if (!guild) return;
  if (channel.isVoice() && channel.jtc()) {
    QPointer<HomePage> self(this);
    auto spawn = [](QPointer<HomePage> page, QString guildId, QString hubId) -> QCoro::Task<> {
      // The shell is held on its own so that it survives the request even if the page does not.
      std::shared_ptr<HomeShellController> shell = page->shell_;
      QCoro::Task<std::optional<QString>> request = shell->openJtcHub(guildId, hubId);
      const std::optional<QString> location = co_await request;
      if (!page) co_return;
      // Without a location the user stays where they are, and an open drawer stays open too.
      if (location) {
        if (page->drawer_) page->drawer_->dismiss();
        Q_EMIT page->goRequested(*location);
      }
    };
    spawn(self, guild->id(), channel.id());
    return;
  }
  if (drawer_) drawer_->dismiss();
  // Guild "7" and channel "42" give /channels/7/42.
  Q_EMIT goRequested(QStringLiteral("/channels/") + guild->id() + QLatin1Char('/') + channel.id());
}

// Offers the presence choices in a bottom sheet. The object names and the stored value both use
// the choice's key, never the translated text, so they do not change with the language.
void HomePage::pickStatus() {
  auto* sheet = new QWidget();
  sheet->setObjectName(QStringLiteral("status_picker"));
  auto* column = new QVBoxLayout(sheet);
  QPointer<HomePage> self(this);
  for (const PresenceChoice& choice : presenceChoices()) {
    const QString key = QString::fromLatin1(choice.key);
    auto* row = new QPushButton(QString::fromUtf8(choice.symbol) + QStringLiteral("  ") + L10n::t(key), sheet);
    row->setObjectName(QStringLiteral("status_") + key);
    row->setFlat(true);
    column->addWidget(row);
    connect(row, &QPushButton::clicked, sheet, [self, key, sheet] {
      // The choice goes to the running settings and to the stored preferences before the page is
      // checked, so it is kept even if the page has gone. The shell is told afterwards, once the
      // new value can be read.
      AppSettings::presence = key;
      Prefs::setString(QStringLiteral("presence"), key);
      // Expects the OverlayPanel exactly two parents above the sheet. If BottomSheet nests its
      // content differently, this lookup has to follow, or the sheet stays open after a choice.
      if (auto* panel = qobject_cast<OverlayPanel*>(sheet->parentWidget() ? sheet->parentWidget()->parentWidget() : nullptr)) {
        panel->dismiss();
      }
      if (!self) return;
      self->shell_->notifyViews();
      self->shell_->pingStatusOnly();
    });
  }
  BottomSheet::open(this, sheet);
}

// The thanks are marked as pending before the page opens, and just for a user without premium; the
// shell's premiumThanksShown signal later brings up the message. The present state travels in the
// location: a user without premium goes to /premium?active=false.
void HomePage::openPremium() {
  if (!shell_->premium()) shell_->setPremiumThanksPending(true);
  Q_EMIT pushRequested(QStringLiteral("/premium?active=") +
                       (shell_->premium() ? QStringLiteral("true") : QStringLiteral("false")));
}

// Runs an entry of the "more" menu. The values with an action of their own are tested first, and
// whatever remains is treated as a location to push. An entry with neither is ignored.
void HomePage::runMoreEntry(const QString& value, const QString& route) {
  if (value == QLatin1String("premium")) {
    openPremium();
  } else if (value == QLatin1String("quick")) {
    openQuickSwitcher();
  } else if (value == QLatin1String("guestgame")) {
    if (appShellPorts().startGuestGame) appShellPorts().startGuestGame(this);
  } else if (!route.isEmpty()) {
    // The guild entries read the open guild again: it may be gone by now.
    const bool guildEntry = value == QLatin1String("gsettings") || value == QLatin1String("insights") ||
                            value == QLatin1String("guildxp") || value == QLatin1String("tournaments");
    if (guildEntry && !shell_->currentGuild()) return;
    Q_EMIT pushRequested(route);
  }
}

// Runs an operation that the channel panel asked for, on the guild open at that moment. Unknown
// names are ignored, as is any request when no guild is open.
void HomePage::runGuildOperation(const QString& operation) {
  const std::optional<Guild> guild = shell_->currentGuild();
  if (!guild) return;
  if (operation == QLatin1String("invite")) {
    showInvite(*guild);
  } else if (operation == QLatin1String("search")) {
    searchServer();
  } else if (operation == QLatin1String("add_channel")) {
    createChannel();
  } else if (operation == QLatin1String("boost")) {
    QPointer<HomePage> self(this);
    auto toggle = [](QPointer<HomePage> page, Guild g) -> QCoro::Task<> {
      auto controller = appContainer().read(guildsControllerProvider);
      // The present boost state is sent along with the id. It comes from the guild copied when the
      // click arrived, not from whatever guild is open when the reply comes.
      QCoro::Task<PostJsonResult> request = controller->boost(g.id(), g.boosted());
      const PostJsonResult reply = co_await request;
      if (!page) co_return;
      // HTTP 402 means that payment is required, so the user is told why nothing changed. The
      // guild data is loaded again after any reply, which brings the view in line with the server.
      if (reply.status == 402) {
        showSnack(page, tServerError(reply.json.value(QStringLiteral("error")).toString(),
                                     QStringLiteral("premium_required")));
      }
      page->shell_->load();
    };
    toggle(self, *guild);
  }
}

// Shows the invite code large, with the full link below it. Both are selectable, and the button
// copies the link, not the bare code: for a code "abc" that is the API base followed by /i/abc.
void HomePage::showInvite(const Guild& guild) {
  const QString link = ServerConfig::apiBase() + QStringLiteral("/i/") + guild.inviteCode();
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("invite_dialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(L10n::t(QStringLiteral("invite_code_l")));
  auto* column = new QVBoxLayout(dialog);
  auto* code = plainLabel(guild.inviteCode(), dialog);
  QFont big = code->font();
  big.setPixelSize(26);
  big.setBold(true);
  big.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  code->setFont(big);
  code->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(code, 0, Qt::AlignHCenter);
  column->addWidget(plainLabel(L10n::t(QStringLiteral("invite_link")), dialog));
  auto* linkLabel = plainLabel(link, dialog);
  linkLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(linkLabel);
  auto* buttons = new QHBoxLayout();
  auto* copy = new QPushButton(materialIcon(QStringLiteral("content_copy"), {}, 18),
                               L10n::t(QStringLiteral("copy_invite_link")), dialog);
  // The link is captured by value since the guild is not kept. The message is shown on the dialog,
  // which lies above the page.
  connect(copy, &QPushButton::clicked, dialog, [dialog, link] {
    QGuiApplication::clipboard()->setText(link);
    showSnack(dialog, L10n::t(QStringLiteral("copied")));
  });
  auto* close = new QPushButton(L10n::t(QStringLiteral("close")), dialog);
  connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  buttons->addWidget(copy);
  buttons->addWidget(close);
  column->addLayout(buttons);
  dialog->open();
}

// Connects a rail from the row or from the drawer. The cast is unchecked, so the widget must
// really be a ServerRail.
void HomePage::wireRail(QWidget* w) {
  auto* rail = static_cast<ServerRail*>(w);
  connect(rail, &ServerRail::pushRequested, this, &HomePage::pushRequested);
  connect(rail, &ServerRail::guildMenuRequested, this, &HomePage::openGuildMenu);
  connect(rail, &ServerRail::addServerRequested, this, &HomePage::openAddServerMenu);
  connect(rail, &ServerRail::goRequested, this, [this](const QString& to) {
    // Going to a location replaces the view behind the drawer, so the drawer closes first. For a
    // rail in the row there is usually none open. A pushed page leaves the drawer as it is.
    if (drawer_) drawer_->dismiss();
    Q_EMIT goRequested(to);
  });
  connect(rail, &ServerRail::guildOpened, this, &HomePage::guildOpened);
}

// Connects a channel panel from the row or from the drawer, with the same unchecked cast as
// wireRail(). Both kinds go through here so that they react alike; a new signal of the panel needs
// to be connected just once.
void HomePage::wirePanel(QWidget* w) {
  auto* panel = static_cast<ChannelPanel*>(w);
  connect(panel, &ChannelPanel::channelOpened, this, &HomePage::openChannel);
  connect(panel, &ChannelPanel::channelMenuRequested, this, &HomePage::openChannelMenu);
  connect(panel, &ChannelPanel::pushRequested, this, &HomePage::pushRequested);
  connect(panel, &ChannelPanel::goRequested, this, [this](const QString& to) {
    if (drawer_) drawer_->dismiss();
    Q_EMIT goRequested(to);
  });
  connect(panel, &ChannelPanel::guildOperationRequested, this, &HomePage::runGuildOperation);
  connect(panel, &ChannelPanel::statusPickerRequested, this, &HomePage::pickStatus);
  connect(panel, &ChannelPanel::switchAccountRequested, this, &HomePage::switchAccountRequested);
}

void HomePage::onShellChanged() { scheduleRebuild(); }

void HomePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // While the frame is on screen, the voice window returns to a room through
  // the room's guild; a room no loaded guild holds is left to the window.
  QPointer<HomePage> self(this);
  OpenVoiceHook::install(this, [self](const QString& channelId) {
    if (!self) return false;
    const std::optional<QString> route = self->shell_->voiceRouteFor(channelId);
    if (route) Q_EMIT self->goRequested(*route);
    // The result tells whether the page took the request: true after the navigation was sent,
    // false when no route to that channel was found.
    return route.has_value();
  });
  // The frame takes the keyboard as soon as it is on screen (after sign-in
  // the sign-in page's field had it), unless a part of it already has it.
  if (!focusWidget() || !isAncestorOf(focusWidget())) setFocus(Qt::OtherFocusReason);
}

void HomePage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A hidden page must not answer for the voice window, as its navigation would act on a frame
  // nobody sees. The next showEvent() installs the hook again.
  OpenVoiceHook::remove(this);
}

// Sends a friend request to a user picked in the member pane. On success the button disappears
// through the friends controller's changed signal, which the constructor ties to a rebuild;
// nothing is changed here by hand.
void HomePage::addFriendFromList(const QString& username) {
  if (!hasAppContainer()) return;
  QPointer<HomePage> self(this);
  auto send = [](QPointer<HomePage> page, QString user) -> QCoro::Task<> {
    auto friends = appContainer().read(friendsControllerProvider);
    QCoro::Task<VoidResult> request = friends->act(FriendAction::request, user);
    const VoidResult result = co_await request;
    if (!page) co_return;
    // A right result is success. On failure the server's message is translated and shown in the
    // same place, so the user gets an answer either way.
    showSnack(page, result.isRight() ? L10n::t(QStringLiteral("friend_request_sent"))
                                     : tServerError(result.failure().message));
  };
  send(self, username);
}

}  // namespace tavrune
