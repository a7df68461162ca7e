#include "features/community/server/presentation/server_ping_dialog.h"

#include "core/app_kernel/l10n.h"
#include "features/community/server/presentation/controllers/region_ping_controller.h"
#include "features/community/server/presentation/server_ping_card.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QLabel* pingDialogText(const QString& text, const QString& name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

ServerPingDialog::ServerPingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("serverPingDialog"));
  setWindowTitle(t(QStringLiteral("ping_title")));
  const ServerRegion region = ServerRegionPrefs::selected();
  controller_ = new RegionPingController({region}, regionMeasure(), this);

  setFixedWidth(panelWidth(parent ? parent : this, 420));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(12);
  auto* title = pingDialogText(t(QStringLiteral("ping_title")), QStringLiteral("pingTitle"), this);
  QFont titleFont = title->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
  titleFont.setBold(true);
  title->setFont(titleFont);
  column->addWidget(title);
  column->addWidget(pingDialogText(t(QStringLiteral("ping_intro_desc")), QStringLiteral("pingIntro"), this));
  card_ = new ServerPingCard(region, std::nullopt, this);
  column->addWidget(card_);
  line_ = pingDialogText(QString(), QStringLiteral("pingLine"), this);
  column->addWidget(line_);
  auto* note = pingDialogText(t(QStringLiteral("ping_premium_note")), QStringLiteral("pingPremiumNote"), this);
  note->setForegroundRole(QPalette::PlaceholderText);
  column->addWidget(note);

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  remeasure_ = new QPushButton(materialIcon(QStringLiteral("refresh")), t(QStringLiteral("ping_remeasure")), this);
  remeasure_->setObjectName(QStringLiteral("pingRemeasure"));
  setButtonVariant(remeasure_, ButtonVariant::text);
  auto* gotIt = new QPushButton(t(QStringLiteral("ping_got_it")), this);
  gotIt->setObjectName(QStringLiteral("pingGotIt"));
  setButtonVariant(gotIt, ButtonVariant::filled);
  actions->addWidget(remeasure_);
  actions->addWidget(gotIt);
  column->addLayout(actions);

  connect(remeasure_, &QPushButton::clicked, controller_, &RegionPingController::remeasure);
  connect(gotIt, &QPushButton::clicked, this, &QDialog::accept);
  connect(controller_, &RegionPingController::changed, this, &ServerPingDialog::refresh);
  refresh();
}

void ServerPingDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (measuredOnce_) return;
  measuredOnce_ = true;
  controller_->measureAll();
}

void ServerPingDialog::refresh() {
  const std::optional<PingResult> result = controller_->result(controller_->regions().first().id);
  card_->setResult(result);
  line_->setVisible(result.has_value());
  if (result) line_->setText(t(pingQualityLineKey(pingQualityOf(*result))));
  remeasure_->setEnabled(result.has_value());
}

void showServerPingDialog(QWidget* context) {
  QWidget* window = context ? context->window() : nullptr;
  auto* dialog = new ServerPingDialog(window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

}  // namespace tavrune
