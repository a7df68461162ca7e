#include "features/community/server/presentation/server_region_section.h"

#include "core/app_kernel/l10n.h"
#include "features/community/server/presentation/controllers/region_ping_controller.h"
#include "features/community/server/presentation/ping_chip.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

ServerRegionSection::ServerRegionSection(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("serverRegionSection"));
  selectedId_ = ServerRegionPrefs::selected().id;
  controller_ = new RegionPingController(serverRegions(), regionMeasure(), this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  for (const ServerRegion& region : controller_->regions()) {
    // A tap changes nothing: there is one region and the service picks it.
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("regionRow_") + region.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 8, 6);
    line->setSpacing(12);
    const bool selected = region.id == selectedId_;
    const QColor radioColour = selected ? kBrand() : currentTheme().onSurfaceVariant;
    line->addWidget(materialIconLabel(selected ? QStringLiteral("radio_button_checked")
                                               : QStringLiteral("radio_button_unchecked"),
                                      22, radioColour, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(region.flag + QStringLiteral("  ") + region.location, row);
    title->setObjectName(QStringLiteral("regionTitle"));
    title->setTextFormat(Qt::PlainText);
    // A Latin place name starts at the reading side in right-to-left too.
    title->setAlignment((QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) |
                        Qt::AlignAbsolute | Qt::AlignVCenter);
    auto* subtitle = new QLabel(t(region.labelKey), row);
    subtitle->setObjectName(QStringLiteral("regionSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    auto* chip = new PingChip(row);
    chip->setObjectName(QStringLiteral("regionChip_") + region.id);
    line->addWidget(chip, 0, Qt::AlignVCenter);
    column->addWidget(row);
  }
  auto* actions = new QHBoxLayout;
  remeasure_ = new QPushButton(materialIcon(QStringLiteral("refresh")), t(QStringLiteral("ping_remeasure")), this);
  remeasure_->setObjectName(QStringLiteral("regionRemeasure"));
  setButtonVariant(remeasure_, ButtonVariant::outlined);
  actions->addWidget(remeasure_);
  actions->addStretch(1);
  column->addLayout(actions);
  // Given more height than it needs, the list stays at the top.
  column->addStretch(1);

  connect(remeasure_, &QPushButton::clicked, controller_, &RegionPingController::remeasure);
  connect(controller_, &RegionPingController::changed, this, &ServerRegionSection::refresh);
  refresh();
  controller_->measureAll();
}

void ServerRegionSection::refresh() {
  for (const ServerRegion& region : controller_->regions()) {
    if (auto* chip = findChild<PingChip*>(QStringLiteral("regionChip_") + region.id)) {
      chip->setResult(controller_->result(region.id));
    }
  }
  remeasure_->setEnabled(!controller_->running());
}

}  // namespace tavrune
