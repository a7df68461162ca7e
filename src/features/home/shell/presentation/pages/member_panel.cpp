/*
 * Builds the member list of the open guild from the shell's state at construction. The constructor
 * returns early for an empty member list and for the collapsed strip; otherwise it collects the
 * names that need no add button, splits the members into online and offline and lets row() build a
 * widget for each. Row clicks leave as signals, while the toggle buttons write to the shell. The
 * panel does not follow later changes itself, so a new state needs a new panel; only the name
 * labels restyle themselves, when a member's cosmetics arrive.
 */
#include "features/home/shell/presentation/pages/member_panel.h"

#include "core/di/kept_value.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/user_cosmetics_family.h"
#include "features/store/cosmetics/presentation/views/name_look.h"
#include "shared/cosmetics/cosmetic_fill.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/format_helpers/labels.h"
#include "core/json/json_read.h"
#include "core/realtime/identity_store.h"
#include "features/identity/friends/friends_providers.h"
#include "features/identity/friends/presentation/controllers/friends_controller.h"
#include "features/home/shell/domain/frame_layout.h"
#include "features/home/shell/domain/member_sections.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"
#include "shared/profile/profile_header.h"
#include "shared/theme/theme.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/tap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// What the member wears decorates the name: the worn colour (half
// transparent for a dimmed member), the badge after it and the plate behind
// it. The shared lookup asks once per name and redraws this label when the
// member's entry arrives.
void wearCosmetics(QLabel* name, const QString& user, const QString& display, const QColor& plainColour, bool dim) {
  // Without a container or a user name there is nothing to look up, and the label keeps the plain
  // style row() gave it.
  if (!hasAppContainer() || user.trimmed().isEmpty()) return;
  // The label's callback may run when the family no longer exists, hence the guarded pointer.
  QPointer<UserCosmeticsFamily> worn(keptValue(appContainer(), userCosmeticsProvider));
  // Runs once now and again when the entry arrives, so it captures all it needs by value and sets
  // the whole look each time.
  const auto apply = [name, worn, user, display, plainColour, dim] {
    if (!worn) return;
    const CosmeticNameLook look = nameLookOf(worn->lookup(user));
    // Nothing worn, or nothing known yet: the label stays as it is.
    if (look == CosmeticNameLook{}) return;
    QColor colour = look.colorFor(plainColour, plainColour);
    // The plain colour of a dimmed member arrives half transparent already, so only a worn colour
    // needs its alpha set here.
    if (dim && cosmeticColor(look.nameColor)) colour.setAlphaF(0.5);
    QString css = QStringLiteral("color:%1;").arg(colour.name(QColor::HexArgb));
    if (look.hasPlate()) {
      css += QStringLiteral("background:%1;border-radius:6px;padding:%2px %3px;")
                 .arg(cosmeticFillCss(look.nameplate))
                 .arg(kNameplatePadY)
                 .arg(kNameplatePadX);
    }
    // Setting a style sheet replaces the previous one as a whole, which is why the text colour is
    // part of the string even when only a plate is worn.
    name->setStyleSheet(css);
    name->setText(look.line(display));
    // A plate wraps the name, not the whole row.
    name->ensurePolished();
    // The size hint is read after the style, the text and ensurePolished, so it includes the
    // plate's padding. Without a plate QWIDGETSIZE_MAX lifts a limit set by an earlier pass.
    name->setMaximumWidth(look.hasPlate() ? name->sizeHint().width() : QWIDGETSIZE_MAX);
    name->setMaximumHeight(look.hasPlate() ? name->sizeHint().height() : QWIDGETSIZE_MAX);
  };
  apply();
  // The signal's key is compared with the trimmed, lower-cased name, so " Bob " waits for "bob".
  // Having the label as context ends the connection when the label is destroyed, which keeps the
  // raw name pointer valid inside apply.
  QObject::connect(worn.data(), &UserCosmeticsFamily::filled, name, [apply, key = user.trimmed().toLower()](const QString& filled) {
    if (filled == key) apply();
  });
}

// Puts the count after the translated title, as in "Online — 3". The object name keeps the
// untranslated key.
QLabel* sectionHeader(const QString& key, int count, QWidget* parent) {
  auto* label = plainLabel(L10n::t(key) + QStringLiteral(" — ") + QString::number(count), parent);
  label->setObjectName(QStringLiteral("members_header_") + key);
  QFont f = label->font();
  f.setPixelSize(11);
  f.setBold(true);
  label->setFont(f);
  label->setContentsMargins(12, 12, 8, 4);
  label->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
  return label;
}

}  // namespace

MemberPanel::MemberPanel(std::shared_ptr<HomeShellController> shell, bool collapsible, QWidget* parent)
    : QWidget(parent), shell_(std::move(shell)) {
  setObjectName(collapsible ? QStringLiteral("member_panel") : QStringLiteral("member_panel_drawer"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, currentTheme().dark ? QColor(0xFF2B2D31) : QColor(0xFFF2F3F5));
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QList<QJsonObject>& members = shell_->members();
  // Tested before the collapsed state, so with no members the collapsible form takes no width at
  // all, not even the strip, while the drawer shows a spinner.
  if (members.isEmpty()) {
    if (collapsible) {
      setFixedWidth(0);
      return;
    }
    column->addStretch(1);
    column->addWidget(new Spinner(28, this), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return;
  }
  // The strip holds just the expand button and returns before friends or rows are read.
  if (collapsible && !shell_->membersExpanded()) {
    setFixedWidth(36);
    auto* expand = shellIconButton(QStringLiteral("chevron_left"), L10n::t(QStringLiteral("toggle_members")), this);
    expand->setObjectName(QStringLiteral("members_expand"));
    // Changes only the shell's state; the width of this panel stays as set above.
    connect(expand, &QToolButton::clicked, this, [this] { shell_->setMembersExpanded(true); });
    column->addWidget(expand, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return;
  }
  setFixedWidth(kMemberPaneWidth);
  if (collapsible) {
    auto* collapse = shellIconButton(QStringLiteral("chevron_right"), L10n::t(QStringLiteral("toggle_members")), this);
    collapse->setObjectName(QStringLiteral("members_collapse"));
    connect(collapse, &QToolButton::clicked, this, [this] { shell_->setMembersExpanded(false); });
    column->addWidget(collapse, 0, Qt::AlignRight);
  }
  // The set must be complete before the row() calls below, which read it to decide on the add
  // button. It starts with the user's own name, so their own row gets none.
  knownNames_ = {shell_->username().toLower()};
  // Friends, requests either way and blocked users get no add button.
  const std::optional<FriendsOverview>& overview = appContainer().read(friendsControllerProvider)->overview();
  if (overview) {
    for (const Friend& f : overview->friends) knownNames_.insert(f.username.toLower());
    // Goes through pointers to the three lists, so none of them is copied.
    for (const QStringList* names : {&overview->outgoing, &overview->incoming, &overview->blocked}) {
      for (const QString& name : *names) knownNames_.insert(name.toLower());
    }
  }
  IdentityStore& identity = *keptValue(appContainer(), identityStoreProvider);
  const MemberSections sections = memberSections(members, identity);
  auto* list = new QWidget(this);
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 8);
  rows->setSpacing(0);
  // An empty section is left out together with its header. The flag passed to row() is what dims
  // the offline members.
  if (!sections.online.isEmpty()) {
    rows->addWidget(sectionHeader(QStringLiteral("online"), static_cast<int>(sections.online.size()), list));
    for (const QJsonObject& m : sections.online) rows->addWidget(row(m, false, list));
  }
  if (!sections.offline.isEmpty()) {
    rows->addWidget(sectionHeader(QStringLiteral("offline"), static_cast<int>(sections.offline.size()), list));
    for (const QJsonObject& m : sections.offline) rows->addWidget(row(m, true, list));
  }
  rows->addStretch(1);
  auto* scroll = paneListScroll(QStringLiteral("member_list"), list, this);
  column->addWidget(scroll, 1);
}

// Builds one row: avatar with presence dot, name with optional bot tag, activity line and add
// button. It reads knownNames_, so it must not run before the constructor has filled that set.
QWidget* MemberPanel::row(const QJsonObject& m, bool dim, QWidget* parent) {
  IdentityStore& identity = *keptValue(appContainer(), identityStoreProvider);
  const Theme& theme = currentTheme();
  const QString user = json::text(m.value(QStringLiteral("username")));
  const QJsonValue avatarValue = m.value(QStringLiteral("avatar"));
  // The avatar from the member's data goes in as the second argument, and only if it is a string;
  // other JSON types count as no avatar.
  const QString avatar = identity.avatarFor(user, avatarValue.isString() ? avatarValue.toString() : QString());
  QString memberColour = json::text(m.value(QStringLiteral("color")));
  // Tests for the presence of the field, not for its content: a "color" that is there but empty or
  // null keeps "roleColor" from being used.
  if (!m.contains(QStringLiteral("color"))) memberColour = json::text(m.value(QStringLiteral("roleColor")));
  const QString colour = identity.colourFor(user, memberColour);
  QString display = identity.displayName(user, json::text(m.value(QStringLiteral("nickname"))));
  // Keeps the label and the accessible name from being blank when the lookup yields no display
  // name.
  if (display.isEmpty()) display = user;
  const QString live = memberLiveStatus(m, identity);

  // A tap opens the member's profile.
  auto* tile = new TapRow([this, user] { Q_EMIT profileRequested(user); }, parent);
  tile->setObjectName(QStringLiteral("member_row_") + user);
  tile->setFixedHeight(42);
  // The name first; then the presence the dot shows and the activity line.
  tile->setAccessibleName(display);
  auto* line = new QHBoxLayout(tile);
  line->setContentsMargins(10, 2, 6, 2);
  line->setSpacing(8);
  auto* pic = new ShellAvatar(28, avatar, user.left(1).toUpper(),
                              colour.isEmpty() ? avatarFallbackColour() : QColor(colour), tile);
  // In the offline section the dot ignores the live status and takes the colour for an empty
  // presence.
  pic->setDot(dim ? presenceColour(QString()) : presenceColour(live), 10);
  if (dim) pic->setOpacity(0.5);
  line->addWidget(pic);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(0);
  auto* nameRow = new QHBoxLayout();
  nameRow->setSpacing(0);
  auto* name = plainLabel(display, tile);
  name->setObjectName(QStringLiteral("member_name"));
  // The member's own colour wins over the theme's. Without one, a dimmed name is half-transparent
  // white, changed to black two lines below for the light theme; with one, only its alpha is
  // halved.
  QColor nameColour = colour.isEmpty() ? (dim ? QColor(255, 255, 255, 128) : theme.onSurface) : QColor(colour);
  if (!colour.isEmpty() && dim) nameColour.setAlphaF(0.5);
  if (colour.isEmpty() && dim && !theme.dark) nameColour = QColor(0, 0, 0, 128);
  name->setStyleSheet(QStringLiteral("color:%1;").arg(nameColour.name(QColor::HexArgb)));
  // Comes after the plain style, because it leaves the label untouched when the member wears
  // nothing, and would be overwritten if it ran first.
  wearCosmetics(name, user, display, nameColour, dim);
  // With Ignored the text's width is no demand on the layout, so a long name cannot widen the
  // fixed-width pane or push the add button out.
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  nameRow->addWidget(name, 1);
  const bool bot = json::isTrue(m.value(QStringLiteral("bot")));
  if (bot) nameRow->addWidget(botTag(tile));
  // Takes what a plate-wrapped name leaves of the row.
  nameRow->addStretch(0);
  texts->addLayout(nameRow);
  const QString activity = activityLabel(identity.activityTypeFor(user), identity.activityFor(user));
  if (!activity.isEmpty()) {
    auto* sub = plainLabel(activity, tile);
    QFont f = sub->font();
    f.setPixelSize(11);
    sub->setFont(f);
    sub->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
    texts->addWidget(sub);
  }
  line->addLayout(texts, 1);
  // The section decides first: a dimmed row is announced as offline whatever its live status says,
  // matching the dot.
  const QString presence = dim || live.isEmpty() ? L10n::t(QStringLiteral("offline")) : L10n::t(live);
  tile->setAccessibleDescription(activity.isEmpty() ? presence : presence + QStringLiteral(" · ") + activity);
  // The set holds lower-cased names, so the lookup has to lower-case too, or "Bob" would miss
  // "bob". Bots get no button in either case.
  if (!bot && !knownNames_.contains(user.toLower())) {
    QColor grey = theme.onSurfaceVariant;
    if (dim) grey.setAlphaF(0.5);
    auto* add = shellIconButton(QStringLiteral("person_add"), L10n::t(QStringLiteral("add_friend")), tile, 18, grey);
    add->setObjectName(QStringLiteral("add_friend"));
    connect(add, &QToolButton::clicked, this, [this, user] { Q_EMIT addFriendRequested(user); });
    line->addWidget(add);
  }
  return tile;
}

}  // namespace tavrune
