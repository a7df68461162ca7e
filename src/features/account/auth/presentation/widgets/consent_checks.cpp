#include "features/account/auth/presentation/widgets/consent_checks.h"

#include "core/app_kernel/l10n.h"
#include "features/account/auth/presentation/widgets/link_fallback.h"
#include "shared/theme/brand.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTextDocumentFragment>

namespace tavrune {

namespace {

QString link(const QString& href, const QString& key, const QColor& colour) {
  return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline;\">%3</a>")
      .arg(href, colour.name(), t(key).toHtmlEscaped());
}

QLabel* rowText(const QString& text, Qt::TextFormat format, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(format);
  label->setWordWrap(true);
  QFont f = label->font();
  f.setPixelSize(13);
  label->setFont(f);
  return label;
}

}  // namespace

QString consentSentenceHtml(const QColor& linkColour) {
  auto plain = [](const char* key) { return t(QString::fromLatin1(key)).toHtmlEscaped(); };
  return plain("consent_prefix") + link(QStringLiteral("privacy"), QStringLiteral("privacy_policy"), linkColour) +
         plain("consent_and") + link(QStringLiteral("terms"), QStringLiteral("terms_of_service"), linkColour) +
         plain("consent_suffix");
}

ConsentChecks::ConsentChecks(LegalLinkResolver resolveLegal, QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  grid->setColumnStretch(1, 1);

  policy_ = new QCheckBox(this);
  policy_->setObjectName(QStringLiteral("acceptPolicyBox"));
  auto* sentence = rowText(consentSentenceHtml(kBrand()), Qt::RichText, this);
  sentence->setObjectName(QStringLiteral("consentSentence"));
  sentence->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The caller says where a link leads (the web page or the in-app one); it
  // never opens straight from the label.
  sentence->setOpenExternalLinks(false);
  connect(sentence, &QLabel::linkActivated, this, [this, resolveLegal](const QString& kind) {
    if (!resolveLegal) return;
    if (const std::optional<QString> url = resolveLegal(kind)) linkFallback_->open(*url);
  });
  // The box is read by its sentence, links and all.
  policy_->setAccessibleName(QTextDocumentFragment::fromHtml(sentence->text()).toPlainText());
  grid->addWidget(policy_, 0, 0, Qt::AlignTop);
  grid->addWidget(sentence, 0, 1);

  age_ = new QCheckBox(this);
  age_->setObjectName(QStringLiteral("ageBox"));
  auto* ageText = rowText(t(QStringLiteral("age_confirm")), Qt::PlainText, this);
  ageText->setObjectName(QStringLiteral("ageText"));
  ageText->setBuddy(age_);
  age_->setAccessibleName(ageText->text());
  grid->addWidget(age_, 1, 0, Qt::AlignTop);
  grid->addWidget(ageText, 1, 1);

  linkFallback_ = new LinkFallback(this);
  grid->addWidget(linkFallback_, 2, 0, 1, 2);

  connect(policy_, &QCheckBox::toggled, this, &ConsentChecks::changed);
  connect(age_, &QCheckBox::toggled, this, &ConsentChecks::changed);
}

bool ConsentChecks::policyAccepted() const { return policy_->isChecked(); }
bool ConsentChecks::ageConfirmed() const { return age_->isChecked(); }

}  // namespace tavrune
