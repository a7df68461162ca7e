#pragma once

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

}  // namespace tavrune
