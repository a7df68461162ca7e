/*
 * Runs the dialogs for turning two-factor sign-in on or off and for renewing backup codes.
 * manageTwoFactor() first requests a setup, and the reply's status picks the path: the setup
 * dialog with QR code and secret, or a form for password and code. Fresh backup codes from either
 * path end up in showBackupCodes(). Pages, dialogs and the controller can vanish during any wait,
 * so they are held through QPointer and checked before further use.
 */
#include "features/home/settings/presentation/sections/two_factor_flow.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "features/account/account/presentation/controllers/account_controller.h"
#include "features/home/settings/presentation/sections/settings_form_dialog.h"
#include "features/home/settings/presentation/sections/settings_widgets.h"
#include "shared/desktop/secret_clipboard.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/brand.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_context_menu.h"
#include "shared/typography/script_fallbacks.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Counted in pixels of the rendered image, not in QR modules.
constexpr int kQrMargin = 8;

// The format is set before the text, so the text is not examined for markup. Selection by mouse
// and keyboard lets the user copy by hand as well.
QLabel* monospaceSelectable(const QString& text, QWidget* parent, qreal lineHeight = 1.0) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  QFont f = fixedPitchFont();
  f.setBold(true);
  label->setFont(f);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Reserves a total height from the number of lines: ten lines at a font height of 20 and a
  // factor of 1.6 ask for at least 320 pixels.
  if (lineHeight != 1.0) {
    // Line height through the spacing between lines of the plain text.
    label->setMinimumHeight(int(label->fontMetrics().height() * lineHeight * std::max<qsizetype>(1, text.count('\n') + 1)));
  }
  installAppTextContextMenu(label);
  return label;
}

}  // namespace

// The text is encoded once, here. If encoding gives no matrix, valid() is false and the view
// paints plain white.
QrCodeView::QrCodeView(const QString& text, int side, QWidget* parent) : QWidget(parent), matrix_(encodeQr(text)) {
  setObjectName(QStringLiteral("twofa_qr"));
  setFixedSize(side, side);
}

// Fits the whole symbol into the side minus both margins, so modules may have a fractional width:
// 200 pixels and 25 modules give (200 - 16) / 25 = 7.36 each. The side must be larger than 16 for
// the modules to have any size.
QImage QrCodeView::render(int side) const {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  if (!matrix_) return image;
  QPainter p(&image);
  const qreal cell = qreal(side - 2 * kQrMargin) / matrix_->size;
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (int y = 0; y < matrix_->size; ++y) {
    for (int x = 0; x < matrix_->size; ++x) {
      // The extra 0.02 makes neighbours overlap slightly, so rounding does not open light seams
      // between dark modules.
      if (matrix_->at(x, y)) p.drawRect(QRectF(kQrMargin + x * cell, kQrMargin + y * cell, cell + 0.02, cell + 0.02));
    }
  }
  return image;
}

void QrCodeView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const qreal dpr = devicePixelRatioF();
  // Draws at device resolution to keep edges sharp: at a ratio of 1.5 a 200-wide view renders 300
  // pixels, and setting the ratio on the image brings it back to 200 logical ones.
  QImage image = render(int(width() * dpr));
  image.setDevicePixelRatio(dpr);
  p.drawImage(QPoint(0, 0), image);
}

TwoFactorSetupDialog::TwoFactorSetupDialog(AccountController& account, QString secret, QString uri, QWidget* parent)
    : QDialog(parent), account_(&account) {
  setObjectName(QStringLiteral("twofa_setup_dialog"));
  setWindowTitle(t(QStringLiteral("twofa_enable")));
  auto* v = new QVBoxLayout(this);
  v->addWidget(settingsBoldText(t(QStringLiteral("twofa_enable")), this));
  v->addWidget(settingsPlainLabel(t(QStringLiteral("twofa_setup_sub")), this));
  // Without a URI the dialog offers only the secret for typing in.
  if (!uri.isEmpty()) {
    v->addWidget(new QrCodeView(uri, 200, this), 0, Qt::AlignHCenter);
    v->addSpacing(12);
  }
  auto* secretRow = new QHBoxLayout;
  QLabel* secretLabel = monospaceSelectable(secret, this);
  secretLabel->setObjectName(QStringLiteral("twofa_secret"));
  secretRow->addWidget(secretLabel, 1);
  secretRow->addWidget(iconButton(QStringLiteral("copy_secret"), QStringLiteral("content_copy"), t(QStringLiteral("copy_l")),
                                  [this, secret] {
                                    copySecret(secret);
                                    // The copied notice shares the error line, so errorText()
                                    // returns it too until the text is next set.
                                    setError(t(QStringLiteral("copied")));
                                  },
                                  this));
  v->addLayout(secretRow);
  v->addWidget(settingsSmallText(t(QStringLiteral("twofa_code")), this));
  code_ = settingsField(QStringLiteral("twofa_code"), t(QStringLiteral("twofa_code")), this);
  code_->setInputMethodHints(Qt::ImhDigitsOnly);
  v->addWidget(code_);
  error_ = settingsSmallText(QString(), this, QColor(brand::kDanger));
  error_->setObjectName(QStringLiteral("twofa_error"));
  error_->hide();
  v->addWidget(error_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(outlinedButton(QStringLiteral("cancel"), QString(), t(QStringLiteral("cancel")), [this] { reject(); }, this));
  buttons->addWidget(filledButton(QStringLiteral("verify"), t(QStringLiteral("verify")), [this] { verify(); }, this));
  v->addLayout(buttons);
}

// isHidden() asks about the label's own state. A test of isVisible() would also fail while the
// dialog itself is not on screen.
QString TwoFactorSetupDialog::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

// An empty text hides the line, so it takes no room in the layout.
void TwoFactorSetupDialog::setError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

// Sends the trimmed code and closes the dialog only on success. Any refusal shows the same message
// and leaves the dialog open for another try.
QCoro::Task<> TwoFactorSetupDialog::verify() {
  if (!account_) co_return;
  QPointer<TwoFactorSetupDialog> self(this);
  const QString code = code_->text().trimmed();
  auto task = account_->enable2fa(code);
  const TwoFactorEnabled result = co_await task;
  // The user may have closed the dialog during the request; its members can be touched only after
  // this check.
  if (!self) co_return;
  if (result.ok) {
    // Stored before accept(), because the finished handler in manageTwoFactor() copies the codes
    // out while accept() runs.
    codes_ = result.codes;
    accept();
  } else {
    setError(t(QStringLiteral("invalid_code")));
  }
}

// Returns at once when there are no codes or no page. Otherwise the task ends after the dialog
// does, so a caller that awaits it continues only then.
QCoro::Task<> showBackupCodes(QWidget* page, QStringList codes) {
  if (codes.isEmpty() || !page) co_return;
  QPointer<QDialog> dialog = new QDialog(page);
  dialog->setObjectName(QStringLiteral("backup_codes_dialog"));
  dialog->setWindowTitle(t(QStringLiteral("backup_codes_title")));
  // Only its button closes it: the codes are shown this once.
  dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* v = new QVBoxLayout(dialog);
  v->addWidget(settingsBoldText(t(QStringLiteral("backup_codes_title")), dialog));
  v->addWidget(settingsPlainLabel(t(QStringLiteral("backup_codes_sub")), dialog));
  // One code per line; the list and the copy button use this same text.
  const QString joined = codes.join(QLatin1Char('\n'));
  QLabel* list = monospaceSelectable(joined, dialog, 1.6);
  list->setObjectName(QStringLiteral("backup_codes_list"));
  v->addWidget(list);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QPointer<QWidget> context(page);
  // Copying leaves the dialog open. The handler holds its own copy of the text.
  buttons->addWidget(outlinedButton(QStringLiteral("copy_l"), QStringLiteral("content_copy"), t(QStringLiteral("copy_l")),
                                    [joined, dialog] {
                                      copySecret(joined);
                                      if (dialog) showSnack(dialog, t(QStringLiteral("copied")));
                                    },
                                    dialog));
  buttons->addWidget(filledButton(QStringLiteral("backup_codes_saved"), t(QStringLiteral("backup_codes_saved")),
                                  [dialog] {
                                    if (dialog) dialog->accept();
                                  },
                                  dialog));
  v->addLayout(buttons);
  co_await awaitDialog(dialog);
}

QCoro::Task<> manageTwoFactor(QWidget* page, AccountController& account) {
  QPointer<QWidget> context(page);
  // After the first wait the reference parameter may dangle, so the code below goes through this
  // pointer instead.
  QPointer<AccountController> controller(&account);
  auto setupTask = account.setup2fa();
  const TwoFactorSetup setup = co_await setupTask;
  if (!context || !controller) co_return;
  if (setup.status == 200) {
    QPointer<TwoFactorSetupDialog> dialog = new TwoFactorSetupDialog(*controller, setup.secret, setup.uri, context);
    // Shared ownership lets the finished handler write the results and the coroutine read them,
    // whichever of the two lives longer. The flag starts false, so a dialog that goes away without
    // finishing counts as cancelled.
    auto codes = std::make_shared<QStringList>();
    auto accepted = std::make_shared<bool>(false);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, codes, accepted](int result) {
      if (!dialog) return;
      *accepted = result == QDialog::Accepted;
      *codes = dialog->backupCodes();
    });
    co_await awaitDialog(dialog);
    if (!context || !*accepted) co_return;
    showSnack(context, t(QStringLiteral("twofa_on")));
    co_await showBackupCodes(context, *codes);
    co_return;
  }
  // Reached for any status other than 200. Cancel carries the answer 0, which matches neither
  // constant and so does nothing.
  constexpr int kRegen = 1;
  constexpr int kDisable = 2;
  auto dialogTask = runFormDialog(context, QStringLiteral("twofa_disable"), QString(),
                                  {FormFieldSpec{QStringLiteral("cur_pw"), true, QString()},
                                   FormFieldSpec{QStringLiteral("twofa_code_or_backup"), false, QString()}},
                                  QString(),
                                  {FormButtonSpec{QStringLiteral("cancel"), 0, false, false},
                                   FormButtonSpec{QStringLiteral("backup_codes_regen"), kRegen, false, false},
                                   FormButtonSpec{QStringLiteral("twofa_disable"), kDisable, true, false}});
  const FormAnswer answer = co_await dialogTask;
  // The size test protects the two index reads below, whose order follows the field list above:
  // password first, then code.
  if (!context || !controller || answer.values.size() < 2) co_return;
  // The password goes out exactly as typed, since spaces can belong to it; only the code is
  // trimmed.
  const QString password = answer.values[0];
  const QString code = answer.values[1].trimmed();
  if (answer.answer == kRegen) {
    // Renewal sends the password alone; a code typed into the form is not used. A reply without
    // codes counts as failure.
    auto regenTask = controller->regenBackupCodes(password);
    const BackupCodes fresh = co_await regenTask;
    if (!context) co_return;
    if (!fresh.codes.isEmpty()) {
      co_await showBackupCodes(context, fresh.codes);
    } else {
      showSnack(context, tServerError(fresh.error.value_or(QString()), QStringLiteral("error_occurred")));
    }
  } else if (answer.answer == kDisable) {
    // The code comes first here and the password second, the reverse of the form's order.
    auto disableTask = controller->disable2fa(code, password);
    const TwoFactorDisabled off = co_await disableTask;
    if (!context) co_return;
    showSnack(context, off.ok ? t(QStringLiteral("twofa_off"))
                              : tServerError(off.error.value_or(QString()), QStringLiteral("invalid_code")));
  }
}

}  // namespace tavrune
