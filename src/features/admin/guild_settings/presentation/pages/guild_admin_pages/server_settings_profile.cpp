// The overview's profile of the server settings page: the picture and asset
// controls with their chips, the description, vanity, special-channel and
// discovery rows, and the writes behind them and the rules row. The page's
// copy of its guild follows every write the service accepted, so a dialog
// opened again starts from what was saved.

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/server/server_config.h"
#include "features/admin/guild_settings/domain/rules/guild_profile_rules.h"
#include "features/admin/guild_settings/guild_settings_providers.h"
#include "features/admin/guild_settings/presentation/controllers/guild_settings_controller.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_profile_dialogs.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_parts.h"
#include "shared/pictures/picture_cache.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/tap_row.h"
#include "shared/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

using ProfilePage = QPointer<ServerSettingsPage>;
using Settings = std::shared_ptr<GuildSettingsController>;

QPushButton* assetButton(const QString& key, const QString& icon, QWidget* parent) {
  auto* b = new QPushButton(materialIcon(icon, currentTheme().brand, 18), t(key), parent);
  b->setObjectName(QStringLiteral("srv_") + key);
  setButtonVariant(b, ButtonVariant::outlined);
  return b;
}

// A chip: an optional picture (or icon), the label and a delete button.
QWidget* assetChip(const QString& label, QLabel* picture, std::function<void()> onDelete, QWidget* parent) {
  auto* chip = new QFrame(parent);
  chip->setObjectName(QStringLiteral("srv_asset_chip"));
  chip->setFrameShape(QFrame::StyledPanel);
  chip->setStyleSheet(QStringLiteral("#srv_asset_chip{border:1px solid %1;border-radius:14px;}")
                          .arg(currentTheme().onSurfaceVariant.name()));
  auto* line = new QHBoxLayout(chip);
  line->setContentsMargins(8, 2, 2, 2);
  line->setSpacing(6);
  picture->setParent(chip);
  line->addWidget(picture);
  auto* text = plainLabel(label, chip);
  text->setObjectName(QStringLiteral("srv_asset_chip_label"));
  line->addWidget(text);
  auto* remove = new QToolButton(chip);
  remove->setObjectName(QStringLiteral("srv_asset_chip_delete"));
  remove->setIcon(materialIcon(QStringLiteral("close"), currentTheme().onSurfaceVariant, 16));
  remove->setAutoRaise(true);
  setPlainToolTip(remove, t(QStringLiteral("delete")));
  QObject::connect(remove, &QToolButton::clicked, chip, std::move(onDelete));
  line->addWidget(remove);
  return chip;
}

// The picture at the file host, `side` pixels square; a broken-picture icon
// when it cannot be loaded.
QLabel* assetPicture(const std::shared_ptr<PictureCache>& pictures, const QString& url, int side) {
  auto* label = new QLabel;
  label->setFixedSize(side, side);
  label->setAlignment(Qt::AlignCenter);
  const QString address = ServerConfig::filesBase() + url;
  const auto apply = [label, side](const QImage& image) {
    if (image.isNull()) {
      label->setPixmap(materialIcon(QStringLiteral("broken_image"), currentTheme().onSurfaceVariant, 16).pixmap(16, 16));
    } else {
      label->setPixmap(QPixmap::fromImage(image).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
  };
  const QImage now = pictures ? pictures->picture(address, PictureSource::Service) : QImage();
  apply(now);
  if (now.isNull() && pictures && pictures->state(address) == PictureCache::State::Loading) {
    QObject::connect(pictures.get(), &PictureCache::settled, label,
                     [cache = pictures.get(), address, apply](const QString& settled) {
                       if (settled == address) apply(cache->picture(address, PictureSource::Service));
                     });
  }
  return label;
}

// A wrapping group of chips, 8 pixels apart, emptied and filled anew.
QWidget* chipGroup(const QString& name, QWidget* parent) {
  auto* group = new QWidget(parent);
  group->setObjectName(name);
  new CenteredFlowLayout(8, group, false);
  return group;
}

void clearChipGroup(QWidget* group) {
  clearListRows(group->layout());
}

}  // namespace

QWidget* ServerSettingsPage::assetControls(QWidget* parent) {
  auto* block = new QWidget(parent);
  block->setObjectName(QStringLiteral("srv_assets"));
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(8);
  auto* pictures = new QHBoxLayout;
  QPushButton* icon = assetButton(QStringLiteral("server_icon"), QStringLiteral("image"), block);
  connect(icon, &QPushButton::clicked, this, [this] { uploadGuildImage(false); });
  QPushButton* banner = assetButton(QStringLiteral("server_banner"), QStringLiteral("panorama"), block);
  connect(banner, &QPushButton::clicked, this, [this] { uploadGuildImage(true); });
  QPushButton* emoji = assetButton(QStringLiteral("add_emoji"), QStringLiteral("add_reaction"), block);
  connect(emoji, &QPushButton::clicked, this, &ServerSettingsPage::addEmoji);
  pictures->addWidget(icon);
  pictures->addWidget(banner);
  pictures->addWidget(emoji);
  pictures->addStretch(1);
  column->addLayout(pictures);
  emojiChips_ = chipGroup(QStringLiteral("srv_emoji_chips"), block);
  column->addWidget(emojiChips_);
  auto* media = new QHBoxLayout;
  QPushButton* sticker = assetButton(QStringLiteral("add_sticker"), QStringLiteral("sticky_note_2"), block);
  connect(sticker, &QPushButton::clicked, this, &ServerSettingsPage::addSticker);
  QPushButton* sound = assetButton(QStringLiteral("add_sound"), QStringLiteral("library_music"), block);
  connect(sound, &QPushButton::clicked, this, &ServerSettingsPage::addSound);
  media->addWidget(sticker);
  media->addWidget(sound);
  media->addStretch(1);
  column->addLayout(media);
  stickerChips_ = chipGroup(QStringLiteral("srv_sticker_chips"), block);
  column->addWidget(stickerChips_);
  soundChips_ = chipGroup(QStringLiteral("srv_sound_chips"), block);
  column->addWidget(soundChips_);
  fillAssetChips();
  return block;
}

void ServerSettingsPage::fillAssetChips() {
  if (!emojiChips_ || !stickerChips_ || !soundChips_) return;
  clearChipGroup(emojiChips_);
  clearChipGroup(stickerChips_);
  clearChipGroup(soundChips_);
  ProfilePage self(this);
  for (const Emoji& e : emojis_) {
    const qint64 id = e.id;
    emojiChips_->layout()->addWidget(assetChip(QLatin1Char(':') + e.name + QLatin1Char(':'), assetPicture(pictures_, e.url, 20),
                                               [self, id] {
                                                 if (self) self->deleteEmoji(id);
                                               },
                                               emojiChips_));
  }
  for (const Sticker& s : stickers_) {
    const QString id = s.id;
    stickerChips_->layout()->addWidget(assetChip(s.name, assetPicture(pictures_, s.url, 24),
                                                 [self, id] {
                                                   if (self) self->deleteSticker(id);
                                                 },
                                                 stickerChips_));
  }
  for (const Sound& s : sounds_) {
    const QString id = s.id;
    soundChips_->layout()->addWidget(assetChip(s.name, materialIconLabel(QStringLiteral("volume_up"), 16, kBrand()),
                                               [self, id] {
                                                 if (self) self->deleteSound(id);
                                               },
                                               soundChips_));
  }
  // An empty list shows no group at all.
  emojiChips_->setVisible(!emojis_.isEmpty());
  stickerChips_->setVisible(!stickers_.isEmpty());
  soundChips_->setVisible(!sounds_.isEmpty());
}

QWidget* ServerSettingsPage::profileTiles(QWidget* parent) {
  auto* block = new QWidget(parent);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(serverSettingsTile(QStringLiteral("srv_description_tile"), t(QStringLiteral("srv_desc")), QString(),
                                       [this] { editDescription(); }, block));
  TapRow* vanity = serverSettingsTile(QStringLiteral("srv_vanity_tile"), t(QStringLiteral("vanity_sub")),
                                      QStringLiteral("invite/") + guild_.inviteCode(), [this] { setVanity(); }, block);
  // The tile's second label is the link line.
  vanityLine_ = vanity->findChildren<QLabel*>().value(1);
  if (vanityLine_) {
    vanityLine_->setObjectName(QStringLiteral("srv_vanity_line"));
    // The link is Latin text; it still starts at the row's leading edge.
    vanityLine_->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
  }
  column->addWidget(vanity);
  column->addWidget(serverSettingsTile(QStringLiteral("srv_special_channels"), t(QStringLiteral("special_ch_h")),
                                       t(QStringLiteral("special_ch_sub")), [this] { setSpecialChannels(); }, block));
  auto* discovery = new QWidget(block);
  discovery->setObjectName(QStringLiteral("srv_discovery_tile"));
  auto* row = new QHBoxLayout(discovery);
  row->setContentsMargins(0, 6, 0, 6);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = plainLabel(t(QStringLiteral("list_in_discovery")), discovery);
  QFont f = title->font();
  f.setPixelSize(14);
  title->setFont(f);
  texts->addWidget(title);
  auto* line = plainLabel(t(QStringLiteral("list_in_discovery_sub")), discovery);
  line->setWordWrap(true);
  setTextColor(line, currentTheme().onSurfaceVariant);
  texts->addWidget(line);
  row->addLayout(texts, 1);
  auto* toggle = new ToggleSwitch(discovery);
  toggle->setObjectName(QStringLiteral("srv_discovery_switch"));
  toggle->setAccessibleName(title->text());
  toggle->setChecked(guild_.isPublic());
  connect(toggle, &ToggleSwitch::clicked, this, [this](bool checked) { togglePublic(checked); });
  publicSwitch_ = toggle;
  row->addWidget(toggle, 0, Qt::AlignVCenter);
  column->addWidget(discovery);
  return block;
}

void ServerSettingsPage::editDescription() {
  auto run = [](ProfilePage page, Settings settings) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking = askDescription(page, page->guild_.description());
    const std::optional<QString> description = co_await asking;
    if (!page || !description) co_return;
    QCoro::Task<bool> request = settings->setDescription(page->guild_.id(), *description);
    const bool ok = co_await request;
    if (!page) co_return;
    if (ok) page->guild_ = withDescription(page->guild_, *description);
    page->snack(ok ? QStringLiteral("saved") : QStringLiteral("error_short"));
  };
  run(ProfilePage(this), container_.read(guildSettingsControllerProvider));
}

void ServerSettingsPage::setVanity() {
  auto run = [](ProfilePage page, Settings settings) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking = askVanity(page, page->guild_.inviteCode());
    const std::optional<QString> code = co_await asking;
    if (!page || !code || code->isEmpty()) co_return;
    if (!isValidVanityCode(*code)) {
      page->snack(QStringLiteral("invalid_vanity"));
      co_return;
    }
    QCoro::Task<bool> request = settings->setVanity(page->guild_.id(), *code);
    const bool ok = co_await request;
    if (!page) co_return;
    // The service gives no reason for a refusal; a taken code is the usual one.
    if (!ok) {
      page->snack(QStringLiteral("code_taken"));
      co_return;
    }
    page->guild_ = withInviteCode(page->guild_, *code);
    if (page->vanityLine_) page->vanityLine_->setText(QStringLiteral("invite/") + *code);
    page->snack(QStringLiteral("invite_updated"));
  };
  run(ProfilePage(this), container_.read(guildSettingsControllerProvider));
}

void ServerSettingsPage::togglePublic(bool listed) {
  if (publicInFlight_) return;
  publicInFlight_ = true;
  // The switch moves at once and waits, disabled, for the answer.
  if (publicSwitch_) {
    publicSwitch_->setChecked(listed);
    publicSwitch_->setEnabled(false);
  }
  auto run = [](ProfilePage page, Settings settings, QString guildId, bool listed) -> QCoro::Task<> {
    QCoro::Task<bool> request = settings->setPublic(guildId, listed);
    const bool ok = co_await request;
    if (!page) co_return;
    page->publicInFlight_ = false;
    if (ok) page->guild_ = withPublic(page->guild_, listed);
    if (page->publicSwitch_) {
      page->publicSwitch_->setChecked(ok ? listed : !listed);
      page->publicSwitch_->setEnabled(true);
    }
    page->snack(!ok ? QStringLiteral("error_short") : (listed ? QStringLiteral("discovery_on") : QStringLiteral("discovery_off")));
  };
  run(ProfilePage(this), container_.read(guildSettingsControllerProvider), guild_.id(), listed);
}

void ServerSettingsPage::editRules() {
  auto run = [](ProfilePage page, Settings settings) -> QCoro::Task<> {
    QCoro::Task<std::optional<RulesAnswer>> asking =
        askRules(page, page->guild_.rules(), page->guild_.screeningEnabled());
    const std::optional<RulesAnswer> answer = co_await asking;
    if (!page || !answer) co_return;
    QCoro::Task<bool> request = settings->setRules(page->guild_.id(), answer->rules, answer->screeningEnabled);
    const bool ok = co_await request;
    if (!page) co_return;
    if (!ok) {
      page->snack(QStringLiteral("error_short"));
      co_return;
    }
    page->guild_ = withRules(page->guild_, answer->rules, answer->screeningEnabled);
  };
  run(ProfilePage(this), container_.read(guildSettingsControllerProvider));
}

}  // namespace tavrune
