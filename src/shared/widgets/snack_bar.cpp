#include "shared/widgets/snack_bar.h"

#include "core/time/clock.h"
#include "shared/status/app_layer.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace tavrune {

namespace {

constexpr int kMargin = 16;
// Below this window width the bar spans the window instead of its fixed width.
constexpr int kFullWidthBelow = 440;

class SnackBar : public QWidget {
 public:
  SnackBar(QWidget* window, const QString& text, std::optional<SnackAction> action)
      : QWidget(window), theme_(currentTheme().snackBar) {
    setObjectName(QStringLiteral("snackBar"));
    markAppLayer(this);
    setAttribute(Qt::WA_StyledBackground, false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(8);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("snackText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPixelSize(qRound(theme_.contentSize));
    label->setFont(f);
    setTextColor(label, theme_.contentText);
    row->addWidget(label, 1);
    if (action) {
      auto* button = new QPushButton(action->label, this);
      button->setObjectName(QStringLiteral("snackAction"));
      button->setCursor(Qt::PointingHandCursor);
      button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; padding: 6px 10px; }")
                                .arg(theme_.actionText.name()));
      auto onTap = action->onTap;
      QObject::connect(button, &QPushButton::clicked, this, [this, onTap] {
        if (onTap) onTap();
        leave();
      });
      row->addWidget(button, 0, Qt::AlignVCenter);
    } else {
      row->setContentsMargins(16, 12, 16, 12);
    }
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(theme_.elevation * 3);
    shadow->setOffset(0, theme_.elevation / 2);
    shadow->setColor(QColor(0, 0, 0, 110));
    setGraphicsEffect(shadow);
    window->installEventFilter(this);
    place();
  }

  // Hidden before it goes: a widget being destroyed drops its shadow first,
  // and the window then repaints only the bar's own rectangle, leaving the
  // shadow's rim on the screen.
  void leave() {
    hide();
    deleteLater();
  }

  // `raised`: over whatever the window shows now; a bar placed again keeps
  // its place in the stack (a sheet opened since stays over it).
  void place(bool raised = true) {
    QWidget* window = parentWidget();
    if (!window) return;
    const int available = window->width() - 2 * kMargin;
    const bool full = !theme_.width || window->width() < kFullWidthBelow;
    const int width = full ? available : std::min(*theme_.width, available);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // At the bottom, or the nearest place above it that covers none of the
    // page's controls (a dialog's buttons, a composer).
    const QRect bottom((window->width() - width) / 2, window->height() - height - kMargin, width, height);
    setGeometry(clearPlace(window, this, bottom));
    if (raised) raise();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // The page under it was laid out anew (another page, a pill or a
    // composer that came since): the bar looks for its place again, once a
    // turn.
    if (watched == parentWidget() && event->type() == QEvent::LayoutRequest && !placing_) {
      placing_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            placing_ = false;
            place(false);
          },
          Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(property("urgent").toBool() ? QColor(0xED, 0x42, 0x45) : theme_.background);
    painter.drawRoundedRect(rect(), theme_.radius, theme_.radius);
  }

 private:
  SnackBarTheme theme_;
  bool placing_ = false;
};

}  // namespace

QWidget* showSnack(QWidget* context, const QString& text, std::optional<SnackAction> action, int durationMs) {
  if (!context) return nullptr;
  QWidget* window = context->window();
  if (!window) return nullptr;
  // A newer message replaces the one showing rather than queueing behind it.
  for (QWidget* old : window->findChildren<QWidget*>(QStringLiteral("snackBar"), Qt::FindDirectChildrenOnly)) {
    old->setObjectName(QString());
    old->hide();
    old->deleteLater();
  }
  auto* bar = new SnackBar(window, text, std::move(action));
  bar->show();
  bar->place();
  QPointer<SnackBar> guard(bar);
  Clock::instance().singleShot(durationMs, bar, [guard] {
    if (guard) guard->leave();
  });
  return bar;
}

void markSnackUrgent(QWidget* snack) {
  if (!snack || snack->objectName() != QLatin1String("snackBar")) return;
  snack->setProperty("urgent", true);
  // White reads on red in either theme.
  if (auto* text = snack->findChild<QLabel*>(QStringLiteral("snackText"))) setTextColor(text, Qt::white);
  snack->update();
}

}  // namespace tavrune
