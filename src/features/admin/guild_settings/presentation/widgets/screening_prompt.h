#pragma once

#include "features/community/guilds/domain/entities/guild.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;

namespace tavrune {

// A screened guild's rules ("—" when there are none) in a scrolling area,
// with "cancel" and "rules_agree"; a tap outside dismisses it.
QDialog* buildScreeningPrompt(QWidget* context, const QString& rules);
// True only when "rules_agree" closed it.
QCoro::Task<bool> askScreeningAgreement(QWidget* context, QString rules);

// After a tap on the guild's rail button: while the guild record says the
// user has yet to agree and `context` is shown, asks, and sends an agreement.
// True only when the service took it (the caller then reads the guild list
// again); a refusal is silent, so the next tap asks again.
QCoro::Task<bool> maybeShowScreening(QWidget* context, Guild guild);

}  // namespace tavrune
