#include "features/account/legal/presentation/legal_page.h"

#include "core/app_kernel/l10n.h"
#include "features/account/legal/presentation/legal_texts.h"
#include "shared/status/status_icons.h"
#include "shared/theme/brand.h"
#include "shared/theme/text_color.h"
#include "shared/widgets/page_back.h"
#include "shared/widgets/app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

void setBackground(QWidget* w, QRgb colour) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(colour));
  w->setPalette(pal);
}

QColor textColour() {
  QColor c(Qt::white);
  c.setAlphaF(0.70);
  return c;
}

}  // namespace

QString legalDocumentHtml(const QString& text) {
  QString html;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString body = line.trimmed().isEmpty() ? QStringLiteral("&nbsp;") : line.toHtmlEscaped();
    html += QStringLiteral("<p style=\"margin:0; line-height:150%;\">") + body + QStringLiteral("</p>");
  }
  return html;
}

LegalPage::LegalPage(QString kind, QWidget* parent)
    : QWidget(parent), kind_(std::move(kind)), text_(legalDocument(kind_, L10n::lang())) {
  setObjectName(QStringLiteral("legal_page"));
  setBackground(this, brand::kDarkPage);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("legal_app_bar"));
  setBackground(bar, brand::kDarkAppBar);
  // The bar is dark in both themes; keep the back button's hover dark too.
  QPalette barPal = bar->palette();
  for (auto role : {QPalette::Button, QPalette::Light, QPalette::Midlight, QPalette::Base, QPalette::Window}) {
    barPal.setColor(role, role == QPalette::Window ? QColor::fromRgba(brand::kDarkAppBar) : QColor(0x3A, 0x3D, 0x42));
  }
  barPal.setColor(QPalette::ButtonText, Qt::white);
  bar->setPalette(barPal);
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 16, 0);
  row->setSpacing(8);
  QToolButton* back = backArrowButton(Qt::white, bar);
  back->setObjectName(QStringLiteral("legal_back"));
  markPageBack(back);
  connect(back, &QToolButton::clicked, this, &LegalPage::backRequested);
  row->addWidget(back);
  auto* title = new QLabel(this->title(), bar);
  title->setObjectName(QStringLiteral("legal_title"));
  title->setTextFormat(Qt::PlainText);
  QFont titleFont = title->font();
  titleFont.setPixelSize(20);
  titleFont.setWeight(QFont::DemiBold);
  title->setFont(titleFont);
  setTextColor(title, Qt::white);
  row->addWidget(title, 1);
  column->addWidget(bar);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("legal_scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setBackground(scroll->viewport(), brand::kDarkPage);
  auto* page = new QWidget(scroll);
  setBackground(page, brand::kDarkPage);
  auto* padding = new QVBoxLayout(page);
  padding->setContentsMargins(20, 20, 20, 20);
  auto* body = new QLabel(page);
  body->setObjectName(QStringLiteral("legal_body"));
  body->setTextFormat(Qt::RichText);
  body->setText(legalDocumentHtml(text_));
  body->setWordWrap(true);
  body->setAlignment(Qt::AlignLeading | Qt::AlignTop);
  body->setTextInteractionFlags(Qt::TextSelectableByMouse);
  setBackground(body, brand::kDarkPage);
  setTextColor(body, textColour());
  padding->addWidget(body);
  scroll->setWidget(page);
  column->addWidget(scroll, 1);
}

QString LegalPage::title() const {
  return t(kind_ == QLatin1String("privacy") ? QStringLiteral("privacy_policy") : QStringLiteral("terms_of_service"));
}

}  // namespace tavrune
