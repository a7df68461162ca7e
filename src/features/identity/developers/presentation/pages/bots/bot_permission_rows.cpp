/*
 * Turns a permission set into one check box per known bit and back again, with the boxes
 * themselves holding the state.
 */
#include "features/identity/developers/presentation/pages/bots/bot_permission_rows.h"

#include "core/format_helpers/labels.h"
#include "features/identity/developers/domain/entities/developer_reads.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace tavrune {

BotPermissionRows::BotPermissionRows(qint64 bits, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  for (const qint64 bit : kBotPermissionBits) {
    auto* box = new QCheckBox(permLabel(bit), this);
    box->setObjectName(QStringLiteral("bot_perm_%1").arg(bit));
    box->setProperty("bit", bit);
    box->setChecked((bits & bit) != 0);
    column->addWidget(box);
    boxes_.append(box);
  }
}

// Bits of the starting value that have no box drop out: if the table held only 1 and 2, starting
// from 9 would give back 1.
qint64 BotPermissionRows::bits() const {
  qint64 sum = 0;
  for (const QCheckBox* box : boxes_) {
    if (box->isChecked()) sum |= box->property("bit").toLongLong();
  }
  return sum;
}

}  // namespace tavrune
