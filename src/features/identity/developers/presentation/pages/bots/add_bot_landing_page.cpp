/*
 * Holds a spinner on screen while showAddBotToServer runs over it, then passes control back
 * through finished().
 */
#include "features/identity/developers/presentation/pages/bots/add_bot_landing_page.h"

#include "features/identity/developers/presentation/pages/bots/bot_dialogs.h"
#include "shared/widgets/spinner.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrune {

AddBotLandingPage::AddBotLandingPage(QString bot, QWidget* parent) : QWidget(parent), bot_(std::move(bot)) {
  setObjectName(QStringLiteral("add_bot_landing"));
  auto* column = new QVBoxLayout(this);
  column->addStretch(1);
  column->addWidget(new Spinner(36, this), 0, Qt::AlignHCenter);
  column->addStretch(1);
  // After the first frame: the dialog needs the page in its window.
  QTimer::singleShot(0, this, [this] { run(); });
}

// finished() follows a cancel, a failed request and a success alike, since the awaited task
// carries no result; a page destroyed meanwhile emits nothing, which the QPointer detects.
QCoro::Task<> AddBotLandingPage::run() {
  QPointer<AddBotLandingPage> self(this);
  QCoro::Task<> adding = showAddBotToServer(this, bot_);
  co_await std::move(adding);
  if (self) Q_EMIT self->finished();
}

}  // namespace tavrune
