/*
 * Builds the two views of the invite page, a spinner and an error view, and stacks them so that
 * one shows at a time. The controller does the joining: its changed signal makes the page choose
 * the view again, and its navigation request is passed on as the page's own signal. The views and
 * the controller are children of the page and go away with it.
 */
#include "features/community/guilds/presentation/pages/invite_accept_page.h"

#include "shared/widgets/spinner.h"
#include "core/app_kernel/l10n.h"
#include "features/community/guilds/presentation/controllers/invite_accept_controller.h"
#include "features/community/guilds/presentation/pages/broken_link_icon.h"
#include "shared/theme/button_variant.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The stretches above and below keep the spinner and its text in the vertical middle. Nothing in
// this view changes later, so the page keeps only the pointer to the whole view.
QWidget* joiningView(QWidget* parent) {
  auto* view = new QWidget(parent);
  view->setObjectName(QStringLiteral("invite_joining_view"));
  auto* column = new QVBoxLayout(view);
  column->setSpacing(0);
  column->addStretch(1);
  column->addWidget(new Spinner(36, view), 0, Qt::AlignHCenter);
  column->addSpacing(16);
  auto* label = new QLabel(t(QStringLiteral("invite_joining")), view);
  label->setObjectName(QStringLiteral("invite_joining_text"));
  label->setAlignment(Qt::AlignCenter);
  column->addWidget(label, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return view;
}

}  // namespace

InviteAcceptPage::InviteAcceptPage(QString code, std::shared_ptr<GuildsController> guilds, QWidget* parent)
    : QWidget(parent),
      controller_(new InviteAcceptController(std::move(code), std::move(guilds), this)) {
  setObjectName(QStringLiteral("invite_accept_page"));
  setAutoFillBackground(true);

  views_ = new QStackedLayout(this);
  joiningView_ = joiningView(this);
  views_->addWidget(joiningView_);

  errorView_ = new QWidget(this);
  errorView_->setObjectName(QStringLiteral("invite_error_view"));
  auto* column = new QVBoxLayout(errorView_);
  column->setContentsMargins(32, 0, 32, 0);
  column->setSpacing(0);
  column->addStretch(1);
  column->addWidget(new BrokenLinkIcon(48, errorView_), 0, Qt::AlignHCenter);
  column->addSpacing(12);
  errorText_ = new QLabel(errorView_);
  errorText_->setObjectName(QStringLiteral("invite_error_text"));
  // The message may come from the server, so it is shown as plain text; otherwise QLabel could
  // take markup in it as rich text.
  errorText_->setTextFormat(Qt::PlainText);
  errorText_->setAlignment(Qt::AlignCenter);
  errorText_->setWordWrap(true);
  column->addWidget(errorText_);
  column->addSpacing(16);
  auto* openApp = new QPushButton(t(QStringLiteral("invite_open_app")), errorView_);
  openApp->setObjectName(QStringLiteral("invite_open_app"));
  setButtonVariant(openApp, ButtonVariant::filled);
  openApp->setCursor(Qt::PointingHandCursor);
  column->addWidget(openApp, 0, Qt::AlignHCenter);
  column->addStretch(1);
  views_->addWidget(errorView_);

  // The connections stand before start() so that a signal sent during the start already finds its
  // receiver.
  connect(openApp, &QPushButton::clicked, controller_, &InviteAcceptController::openApp);
  connect(controller_, &InviteAcceptController::changed, this, &InviteAcceptPage::sync);
  connect(controller_, &InviteAcceptController::navigateRequested, this, &InviteAcceptPage::navigateRequested);
  // Puts the page into the joining view before the join begins, since no error is set yet.
  sync();
  controller_->start();
}

void InviteAcceptPage::sync() {
  const auto& error = controller_->errorText();
  errorText_->setText(error.value_or(QString()));
  // The choice rests on whether an error is present, not on its text, so a failure with an empty
  // message still leaves the spinner.
  views_->setCurrentWidget(error ? errorView_ : joiningView_);
}

}  // namespace tavrune
