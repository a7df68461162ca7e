/*
 * Builds the centred column a page shows in place of content it could not load: a painted icon, a
 * translated message and a retry button. The icon draws itself as vector shapes in a faded ink
 * derived from the current theme, and the message uses the same ink at a stronger opacity. The
 * view holds the caller's retry function and does nothing else on a click, so replacing the view
 * is up to that function.
 */
#include "shared/views/load_failed_view.h"

#include "core/app_kernel/l10n.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// White on the dark theme; on the light theme the same shade of its text
// colour, where white would vanish into the page.
QColor ink(qreal alpha) {
  // `alpha` runs from 0 to 1 and replaces the opacity of the theme colour.
  QColor c = currentTheme().dark ? QColor(Qt::white) : currentTheme().onSurface;
  c.setAlphaF(alpha);
  return c;
}

// A cloud crossed by a slash: the service could not be reached.
class CloudOffIcon : public QWidget {
 public:
  explicit CloudOffIcon(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cloudOffIcon"));
    setFixedSize(40, 40);
  }

 protected:
  // The ink is looked up on each paint, so a repaint after a theme change uses the new colour.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates are fractions of the width. At the fixed 40 pixels the stroke is 0.07 × 40 =
    // 2.8 pixels wide and the slash runs from (6.4, 7.2) to (33.6, 34.4).
    const qreal s = width();
    QPainterPath cloud;
    cloud.addEllipse(QPointF(s * 0.34, s * 0.58), s * 0.18, s * 0.16);
    cloud.addEllipse(QPointF(s * 0.55, s * 0.45), s * 0.22, s * 0.22);
    cloud.addEllipse(QPointF(s * 0.72, s * 0.60), s * 0.15, s * 0.14);
    cloud.addRoundedRect(QRectF(s * 0.18, s * 0.55, s * 0.68, s * 0.19), s * 0.09, s * 0.09);
    // Merges the three ellipses and the bar into one outline; otherwise the stroke would also
    // trace their overlapping edges inside the cloud.
    cloud = cloud.simplified();
    p.setPen(QPen(ink(0.38), s * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cloud);
    p.drawLine(QPointF(s * 0.16, s * 0.18), QPointF(s * 0.84, s * 0.86));
  }
};

}  // namespace

QWidget* loadFailedView(std::function<void()> onRetry, QWidget* parent, const QString& messageKey) {
  auto* view = new QWidget(parent);
  view->setObjectName(QStringLiteral("loadFailedView"));
  auto* column = new QVBoxLayout(view);
  column->setSpacing(0);
  // This stretch and the equal one at the end share the spare height, which keeps the group in the
  // middle.
  column->addStretch(1);
  column->addWidget(new CloudOffIcon(view), 0, Qt::AlignHCenter);
  column->addSpacing(8);
  auto* message = new QLabel(t(messageKey), view);
  message->setObjectName(QStringLiteral("loadFailedMessage"));
  message->setAlignment(Qt::AlignCenter);
  setTextColor(message, ink(0.54));
  column->addWidget(message, 0, Qt::AlignHCenter);
  column->addSpacing(8);
  auto* retry = new QPushButton(t(QStringLiteral("retry")), view);
  retry->setObjectName(QStringLiteral("loadFailedRetry"));
  setButtonVariant(retry, ButtonVariant::text);
  // With `view` as the context object the connection ends when the view is destroyed. An empty
  // function is allowed and makes the click do nothing.
  QObject::connect(retry, &QPushButton::clicked, view, [onRetry = std::move(onRetry)] {
    if (onRetry) onRetry();
  });
  column->addWidget(retry, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return view;
}

}  // namespace tavrune
