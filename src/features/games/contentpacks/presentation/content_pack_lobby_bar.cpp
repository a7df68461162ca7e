#include "features/games/contentpacks/presentation/content_pack_lobby_bar.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/ignore_errors.h"
#include "features/games/contentpacks/data/content_packs_repository.h"
#include "features/games/contentpacks/presentation/pack_pick_sheet.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace tavrune {

namespace {

ContentPacksRepository lobbyPacksRepo() { return ContentPacksRepository(appContainer().read(dioProvider)); }

}  // namespace

ContentPackLobbyBar::ContentPackLobbyBar(QString channel, QString kind, QWidget* parent)
    : QWidget(parent), channel_(std::move(channel)), kind_(std::move(kind)) {
  setObjectName(QStringLiteral("cp_lobby_bar"));
  row_ = new QHBoxLayout(this);
  // 10 px below what stands above it.
  row_->setContentsMargins(0, 10, 0, 0);
  row_->setSpacing(0);
  if (channel_.startsWith(QLatin1String("mm:"))) {
    // A matchmade room takes no pack: no space, nothing offered.
    setVisible(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return;
  }
  rebuild();
}

void ContentPackLobbyBar::rebuild() {
  delete shown_;
  const QColor accent = kBrand();
  if (!activeTitle_) {
    auto* use = new QPushButton(materialIcon(QStringLiteral("extension"), accent, 16),
                                L10n::t(QStringLiteral("cp_use_pack")), this);
    use->setObjectName(QStringLiteral("cp_use_pack"));
    setButtonVariant(use, ButtonVariant::text);
    use->setStyleSheet(QStringLiteral("QPushButton{color:%1;}").arg(accent.name()));
    connect(use, &QPushButton::clicked, this, [this] { ignoreErrors(openPicker()); });
    shown_ = use;
  } else {
    auto* pill = new QFrame(this);
    pill->setObjectName(QStringLiteral("cp_active_pill"));
    QColor tint = accent;
    tint.setAlpha(50);
    pill->setStyleSheet(QStringLiteral("QFrame#cp_active_pill{background:%1;border:1px solid %2;border-radius:14px;}")
                            .arg(tint.name(QColor::HexArgb), accent.name()));
    auto* line = new QHBoxLayout(pill);
    line->setContentsMargins(10, 3, 4, 3);
    line->setSpacing(6);
    line->addWidget(materialIconLabel(QStringLiteral("extension"), 16, accent, pill));
    auto* title = new ElidedLabel(L10n::t(QStringLiteral("cp_active")) + QStringLiteral(": ") + *activeTitle_, pill);
    title->setObjectName(QStringLiteral("cp_active_title"));
    title->setStyleSheet(QStringLiteral("color:white;background:transparent;border:none;"));
    line->addWidget(title, 1);
    auto* close = new QToolButton(pill);
    close->setObjectName(QStringLiteral("cp_deactivate"));
    close->setIcon(materialIcon(QStringLiteral("close"), Qt::white, 16));
    close->setToolTip(L10n::t(QStringLiteral("cp_deactivate")));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:2px;}"));
    connect(close, &QToolButton::clicked, this, [this] { ignoreErrors(deactivate()); });
    line->addWidget(close);
    pill->setMaximumWidth(360);
    shown_ = pill;
  }
  row_->addWidget(shown_, 0, Qt::AlignHCenter);
  setBusy(busy_);
}

void ContentPackLobbyBar::setBusy(bool busy) {
  busy_ = busy;
  if (!shown_) return;
  if (auto* use = qobject_cast<QPushButton*>(shown_.data())) use->setEnabled(!busy);
  if (auto* close = shown_->findChild<QToolButton*>(QStringLiteral("cp_deactivate"))) close->setEnabled(!busy);
}

void ContentPackLobbyBar::toast(const QString& key) {
  if (isVisible()) showSnack(this, L10n::t(key));
}

QCoro::Task<> ContentPackLobbyBar::openPicker() {
  if (busy_ || !hasAppContainer()) co_return;
  QPointer<ContentPackLobbyBar> self(this);
  QList<PackMeta> packs;
  try {
    ContentPacksRepository repo = lobbyPacksRepo();
    QCoro::Task<QList<PackMeta>> listing = repo.list();
    packs = co_await std::move(listing);
  } catch (const ContentPackFailure&) {
    if (self) self->toast(QStringLiteral("cp_load_failed"));
    co_return;
  }
  if (!self || !self->isVisible()) co_return;
  packs.removeIf([this](const PackMeta& p) { return p.kind != kind_; });
  if (packs.isEmpty()) {
    toast(QStringLiteral("cp_none_for_game"));
    co_return;
  }
  QCoro::Task<std::optional<PackMeta>> picking = pickContentPack(this, packs);
  const std::optional<PackMeta> chosen = co_await std::move(picking);
  if (!self || !chosen || !self->isVisible()) co_return;
  QCoro::Task<> activating = activate(*chosen);
  co_await std::move(activating);
}

QCoro::Task<> ContentPackLobbyBar::activate(PackMeta pack) {
  QPointer<ContentPackLobbyBar> self(this);
  setBusy(true);
  bool done = false;
  try {
    ContentPacksRepository repo = lobbyPacksRepo();
    QCoro::Task<> call = repo.activate(channel_, pack.id);
    co_await std::move(call);
    done = true;
  } catch (const ContentPackFailure&) {
    // A refusal too: the bar stays as it was.
  }
  if (!self) co_return;
  busy_ = false;
  if (done) activeTitle_ = pack.title;
  rebuild();
  toast(done ? QStringLiteral("cp_activated") : QStringLiteral("cp_activate_failed"));
}

QCoro::Task<> ContentPackLobbyBar::deactivate() {
  if (busy_) co_return;
  QPointer<ContentPackLobbyBar> self(this);
  setBusy(true);
  bool done = false;
  try {
    ContentPacksRepository repo = lobbyPacksRepo();
    QCoro::Task<> call = repo.deactivate(channel_);
    co_await std::move(call);
    done = true;
  } catch (const ContentPackFailure&) {
  }
  if (!self) co_return;
  busy_ = false;
  if (done) {
    activeTitle_.reset();
    rebuild();
  } else {
    setBusy(false);
    toast(QStringLiteral("cp_activate_failed"));
  }
}

}  // namespace tavrune
