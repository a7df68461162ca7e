/*
 * Draws the CDN state of a broadcast session and sends its two requests, turning the output on and
 * making a clip. No row is kept: sync() throws the old ones away and builds new ones from the
 * session and the enabling_, clipping_ and save_ members, so whatever must survive a rebuild lives
 * in those. A request sets its flag, rebuilds, awaits the session, clears the flag, rebuilds again
 * and then reports the outcome. The session is held by reference and must outlive the control.
 */
#include "features/voice/broadcasts/presentation/views/cdn_control.h"

#include "core/app_kernel/l10n.h"
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"
#include "features/voice/broadcasts/presentation/views/broadcast_widgets.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/dark_surface.h"
#include "shared/views/list_state.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

const QColor kCdnStar(0xFFF0B232);

// The arguments are taken by value because the caller returns while the dialog is still open;
// references would dangle after the first suspension. The context must be alive on entry, since
// its window is read before anything is awaited.
QCoro::Task<> runPremiumUpsell(QPointer<QWidget> context, QString message,
                               std::function<void(const QString&)> push) {
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("premium_upsell"));
  markDarkSurface(dialog);
  auto* column = new QVBoxLayout(dialog);
  auto* title = new QHBoxLayout();
  title->addWidget(materialIconLabel(QStringLiteral("star"), 20, kCdnStar, dialog));
  auto* heading = new QLabel(L10n::t(QStringLiteral("premium_required")), dialog);
  heading->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
  title->addWidget(heading, 1);
  column->addLayout(title);
  auto* body = new QLabel(message, dialog);
  // Plain text shows any markup in the message literally instead of rendering it.
  body->setTextFormat(Qt::PlainText);
  body->setWordWrap(true);
  column->addWidget(body);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* cancel = new QPushButton(L10n::t(QStringLiteral("cancel")), dialog);
  setButtonVariant(cancel, ButtonVariant::text);
  auto* get = new QPushButton(materialIcon(QStringLiteral("star"), Qt::white, 18), L10n::t(QStringLiteral("get_premium")),
                              dialog);
  get->setObjectName(QStringLiteral("upsell_get_premium"));
  setButtonVariant(get, ButtonVariant::filled);
  buttons->addWidget(cancel);
  buttons->addWidget(get);
  column->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(get, &QPushButton::clicked, dialog, &QDialog::accept);
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int result = co_await shown;
  // The context may have been destroyed while the dialog was open, and an empty `push` would throw
  // when called, so both are tested after the wait.
  if (result == QDialog::Accepted && context && push) push(QStringLiteral("/premium?active=false"));
}

// What premium brings, marked in amber.
QLabel* premiumStar(QWidget* parent) {
  QLabel* star = materialIconLabel(QStringLiteral("star"), 14, kCdnStar, parent);
  star->setObjectName(QStringLiteral("cdn_premium_star"));
  return star;
}

}  // namespace

// Does nothing without a context. The returned task is dropped, which in QCoro lets the coroutine
// run on by itself, so the caller gets no answer and learns of an acceptance only through `push`.
void showPremiumUpsell(QWidget* context, const QString& message, const std::function<void(const QString&)>& push) {
  if (!context) return;
  runPremiumUpsell(QPointer<QWidget>(context), message, push);
}

CdnControl::CdnControl(BroadcastSession& session, bool premium, QWidget* parent)
    : QWidget(parent), session_(session), premium_(premium) {
  setObjectName(QStringLiteral("cdn_control"));
  // The layout installs itself on this widget. It has to exist before the first sync(), which
  // casts layout() to QVBoxLayout.
  new QVBoxLayout(this);
  layout()->setContentsMargins(0, 4, 0, 4);
  connect(&session_, &BroadcastSession::changed, this, &CdnControl::sync);
  sync();
}

void CdnControl::sync() {
  // enable() and clip() call sync() from the click of a button that is among these rows. Deleting
  // it at once would destroy the sender inside its own signal, so the old rows are left to a later
  // turn.
  clearListRows(layout(), OldRows::goNextTurn);
  auto* column = static_cast<QVBoxLayout*>(layout());
  // A non-empty HLS address is the one test for the output being on.
  shownOn_ = !session_.hlsUrl().isEmpty();
  if (!shownOn_) {
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("cdn_enable"));
    setButtonVariant(button, ButtonVariant::outlined);
    button->setText(L10n::t(enabling_ ? QStringLiteral("cdn_enabling") : QStringLiteral("cdn_enable")));
    if (!enabling_) button->setIcon(materialIcon(QStringLiteral("public"), {}, 18));
    button->setEnabled(!enabling_);
    QString tip = L10n::t(QStringLiteral("cdn_mode_hint"));
    // premium_ changes only the hint and the star here. The button still works without it, and a
    // refusal comes back from the session as "premium_required".
    if (!premium_) tip += QStringLiteral(" • ") + L10n::t(QStringLiteral("cdn_premium_hint"));
    setPlainToolTip(button, tip);
    connect(button, &QPushButton::clicked, this, &CdnControl::enable);
    auto* enableRow = new QHBoxLayout();
    enableRow->addStretch(1);
    enableRow->addWidget(button);
    if (!premium_) enableRow->addWidget(premiumStar(this));
    enableRow->addStretch(1);
    column->addLayout(enableRow);
    auto* save = new QCheckBox(L10n::t(QStringLiteral("save_stream")), this);
    save->setObjectName(QStringLiteral("cdn_save"));
    // The new box takes its state from save_, as the old one is gone. This happens before toggled
    // is connected, so restoring the state does not run the handler.
    save->setChecked(save_);
    // Locked while enabling, because the choice was already handed to the running request.
    save->setEnabled(!enabling_);
    setPlainToolTip(save, L10n::t(QStringLiteral("save_stream_hint")));
    connect(save, &QCheckBox::toggled, this, [this](bool on) { save_ = on; });
    auto* saveRow = new QHBoxLayout();
    saveRow->addStretch(1);
    saveRow->addWidget(save);
    saveRow->addWidget(premiumStar(this));
    saveRow->addStretch(1);
    column->addLayout(saveRow);
    return;
  }
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  row->addWidget(materialIconLabel(QStringLiteral("public"), 16, kBrand(), this));
  auto* active = new QLabel(L10n::t(QStringLiteral("cdn_active")), this);
  active->setObjectName(QStringLiteral("cdn_active"));
  row->addWidget(active);
  if (session_.saving()) {
    row->addWidget(broadcastDot(QColor(0xFFED4245), this));
    auto* saving = new QLabel(L10n::t(QStringLiteral("vod_saving")), this);
    saving->setObjectName(QStringLiteral("vod_saving"));
    row->addWidget(saving);
  }
  auto* clipButton = new QPushButton(L10n::t(clipping_ ? QStringLiteral("clip_creating") : QStringLiteral("clip_button")), this);
  clipButton->setObjectName(QStringLiteral("clip_button"));
  setButtonVariant(clipButton, ButtonVariant::outlined);
  if (!clipping_) clipButton->setIcon(materialIcon(QStringLiteral("content_cut"), {}, 16));
  clipButton->setEnabled(!clipping_);
  setPlainToolTip(clipButton, L10n::t(QStringLiteral("clip_hint")));
  connect(clipButton, &QPushButton::clicked, this, &CdnControl::clip);
  row->addWidget(clipButton);
  row->addStretch(1);
  column->addLayout(row);
}

// The dialog belongs to the window, not to this control, so it can still be open when the control
// is gone; the guarded pointer then drops the navigation.
void CdnControl::upsell() {
  showPremiumUpsell(this, L10n::t(QStringLiteral("cdn_premium_msg")),
                    [self = QPointer<CdnControl>(this)](const QString& location) {
                      if (self) Q_EMIT self->pushRequested(location);
                    });
}

void CdnControl::enable() {
  if (enabling_) return;
  // Set before sync(), so that the rebuilt button is already disabled when the request starts.
  enabling_ = true;
  sync();
  QPointer<CdnControl> self(this);
  // The lambda captures nothing: captures would die with the temporary lambda at the first
  // suspension, while parameters are kept in the coroutine's own frame.
  [](QPointer<CdnControl> self, BroadcastSession* session, bool save) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking = session->enableCdn(save);
    const std::optional<QString> error = co_await asking;
    // The control may have been destroyed during the wait, so no member may be touched before this
    // test.
    if (!self) co_return;
    // Cleared before sync(), or the rebuilt row would stay disabled. On success that rebuild is
    // the only feedback.
    self->enabling_ = false;
    self->sync();
    if (!error) co_return;
    if (*error == QLatin1String("premium_required")) {
      self->upsell();
    } else {
      showSnack(self, L10n::t(*error));
    }
  }(self, &session_, save_);
}

// Follows the same steps as enable(), with a flag of its own.
void CdnControl::clip() {
  if (clipping_) return;
  clipping_ = true;
  sync();
  QPointer<CdnControl> self(this);
  [](QPointer<CdnControl> self, BroadcastSession* session) -> QCoro::Task<> {
    QCoro::Task<BroadcastSession::ClipResult> asking = session->createClip();
    const BroadcastSession::ClipResult result = co_await asking;
    if (!self) co_return;
    self->clipping_ = false;
    self->sync();
    if (!result.url) {
      // An absent error key compares unequal here and so ends in the general "error_short" message
      // below.
      if (result.errorKey == QStringLiteral("premium_required")) {
        self->upsell();
      } else {
        showSnack(self, L10n::t(result.errorKey.value_or(QStringLiteral("error_short"))));
      }
      co_return;
    }
    // Reached only while the control still exists: a clip that finishes after it is gone leaves
    // the clipboard untouched.
    QApplication::clipboard()->setText(*result.url);
    showSnack(self, L10n::t(QStringLiteral("clip_copied")));
  }(self, &session_);
}

}  // namespace tavrune
