/*
 * Guides a streamer who sends video from an external encoder: it shows the server address, the
 * key, the setup steps and a switch between RTMP and WHIP. sync() rebuilds the bar and the body
 * when the session changes and when the page's own flags do, one for a revealed key and one for a
 * switch in progress. Only the CDN panel is carried from one build to the next. setInputType()
 * starts the session's OBS broadcast again with the other type, and end() stops it and then asks
 * to go back. Once the session is inactive, the body shrinks to an ended notice with a leave
 * button.
 */
#include "features/voice/broadcasts/presentation/pages/obs_broadcast_page.h"

#include "core/app_kernel/l10n.h"
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"
#include "features/voice/broadcasts/presentation/views/broadcast_widgets.h"
#include "features/voice/broadcasts/presentation/views/cdn_control.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/desktop/secret_clipboard.h"
#include "shared/theme/dark_surface.h"
#include "shared/typography/script_fallbacks.h"
#include "shared/views/list_state.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/page_back.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The mask has 24 bullets whatever the key is, so it doesn't give away the key's length.
const QString kObsMaskedKey = QString(24, QChar(0x2022));

}  // namespace

ObsBroadcastPage::ObsBroadcastPage(BroadcastSession& session, bool premium, QWidget* parent)
    : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("obs_broadcast_page"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#obs_broadcast_page{background:#111214;}"));
  markDarkSurface(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  bar_ = new QWidget(this);
  new QHBoxLayout(bar_);
  column->addWidget(bar_);
  auto* holder = new QWidget(this);
  holder->setMaximumWidth(620);
  body_ = new QVBoxLayout(holder);
  body_->setContentsMargins(16, 16, 16, 16);
  body_->setSpacing(10);
  auto* scroll = paneListScroll(QStringLiteral("obs_scroll"), holder, this);
  scroll->setAlignment(Qt::AlignHCenter);
  // The page is dark in either theme, as its bar is; named, so that the
  // buttons and labels inside keep their own backgrounds.
  scroll->viewport()->setObjectName(QStringLiteral("obs_viewport"));
  scroll->viewport()->setStyleSheet(QStringLiteral("#obs_viewport{background:#111214;}"));
  holder->setStyleSheet(QStringLiteral("QLabel,QCheckBox{color:#dbdee1;}"));
  column->addWidget(scroll, 1);
  // Kept across rebuilds so its save choice stays.
  cdn_ = new CdnControl(session_, premium, this);
  // The panel is not in a layout yet and would otherwise appear at the page's top left corner.
  // sync() shows it once it has a place in the body.
  cdn_->hide();
  connect(cdn_, &CdnControl::pushRequested, this, &ObsBroadcastPage::pushRequested);
  connect(&session_, &BroadcastSession::changed, this, &ObsBroadcastPage::sync);
  sync();
}

// Builds one captioned value with a copy button. The label is a translation key, while the value
// is shown as it is. A secret value is masked until revealed_ is set and also gets the button that
// flips that flag.
QWidget* ObsBroadcastPage::credField(const QString& label, const QString& value, bool secret) {
  auto* field = new QWidget(this);
  auto* column = new QVBoxLayout(field);
  column->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel(L10n::t(label).toUpper(), field);
  caption->setTextFormat(Qt::PlainText);
  caption->setStyleSheet(QStringLiteral("color:#949ba4;font-size:11px;font-weight:bold;"));
  column->addWidget(caption);
  auto* box = new QWidget(field);
  box->setObjectName(QStringLiteral("cred_box"));
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("#cred_box{background:#1e1f22;border-radius:6px;}"));
  auto* row = new QHBoxLayout(box);
  // revealed_ belongs to the page and not to the field, so the choice survives the rebuilds in
  // which the field itself is replaced.
  const bool masked = secret && !revealed_;
  auto* text = plainLabel(masked ? kObsMaskedKey : value, box);
  text->setObjectName(secret ? QStringLiteral("obs_key_value") : QStringLiteral("cred_value"));
  // A key typed by eye into an encoder must not read with gaps; named in
  // the style sheet, which the page's own sheets would otherwise override.
  text->setStyleSheet(masked ? QStringLiteral("color:#dbdee1;")
                             : QStringLiteral("color:#dbdee1;font-family:'%1';").arg(fixedPitchFont().family()));
  // The mask can't be selected, so nobody copies bullets by hand in place of the key.
  if (!masked) text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(text, 1);
  if (secret) {
    auto* eye = shellIconButton(revealed_ ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                L10n::t(revealed_ ? QStringLiteral("obs_hide") : QStringLiteral("obs_reveal")), box);
    eye->setObjectName(QStringLiteral("obs_reveal"));
    // sync() clears the body that holds this very button while its click is still being handled.
    // The old widgets must therefore outlive the handler, which is why clearListRows() is called
    // with OldRows::goNextTurn.
    connect(eye, &QToolButton::clicked, this, [this] {
      revealed_ = !revealed_;
      sync();
    });
    row->addWidget(eye);
  }
  auto* copy = shellIconButton(QStringLiteral("content_copy"), L10n::t(QStringLiteral("copy")), box);
  copy->setObjectName(secret ? QStringLiteral("obs_copy_key") : QStringLiteral("obs_copy"));
  // The handler holds its own copy of the value, so copying gives the real key even while the mask
  // is shown. Secrets go through copySecret() and other values straight to the clipboard.
  connect(copy, &QToolButton::clicked, this, [this, value, secret] {
    if (secret) {
      copySecret(value);
    } else {
      QApplication::clipboard()->setText(value);
    }
    showSnack(this, L10n::t(QStringLiteral("obs_copied")));
  });
  row->addWidget(copy);
  column->addWidget(box);
  return field;
}

void ObsBroadcastPage::sync() {
  const bool active = session_.obsActive();
  // Any type other than "whip" is treated as RTMP, here and in the labels, hints and steps chosen
  // below.
  const bool whip = session_.inputType() == QLatin1String("whip");
  clearListRows(bar_->layout(), OldRows::goNextTurn);
  auto* barRow = static_cast<QHBoxLayout*>(bar_->layout());
  barRow->setContentsMargins(4, 8, 12, 8);
  // Leaving keeps the broadcast running; the go-live chooser brings the
  // streamer back to it.
  auto* back = pageBackArrow(bar_, Qt::white);
  connect(back, &QToolButton::clicked, this, &ObsBroadcastPage::backRequested);
  barRow->addWidget(back);
  barRow->addWidget(broadcastDot(active ? QColor(0xFFED4245) : QColor(0xFF80848E), bar_));
  auto* title = new ElidedLabel(session_.title().isEmpty() ? L10n::t(QStringLiteral("obs_setup_title")) : session_.title(), bar_);
  title->setObjectName(QStringLiteral("obs_title"));
  title->setStyleSheet(QStringLiteral("color:white;font-size:16px;font-weight:bold;"));
  barRow->addWidget(title);
  barRow->addWidget(viewerChip(session_.viewers(), bar_));
  barRow->addStretch(1);
  // An ended broadcast has nothing to stop, so the button is left out and the body offers the way
  // back instead.
  if (active) {
    auto* endButton = new QPushButton(materialIcon(QStringLiteral("stop"), Qt::white, 18),
                                      L10n::t(QStringLiteral("end_broadcast")), bar_);
    endButton->setObjectName(QStringLiteral("end_broadcast"));
    endButton->setStyleSheet(QStringLiteral("QPushButton{background:#da373c;color:white;border-radius:4px;padding:6px 12px;}"));
    connect(endButton, &QPushButton::clicked, this, &ObsBroadcastPage::end);
    barRow->addWidget(endButton);
  }

  // The panel has to leave the layout before the rows are cleared, or it would be cleared with
  // them and its save choice lost.
  body_->removeWidget(cdn_);
  clearListRows(body_, OldRows::goNextTurn);
  if (!active) {
    // removeWidget() leaves a widget visible where it last stood, so outside the layout it must be
    // hidden as well.
    cdn_->hide();
    body_->addStretch(1);
    auto* ended = new QLabel(L10n::t(QStringLiteral("stream_ended")), this);
    ended->setObjectName(QStringLiteral("obs_ended"));
    ended->setStyleSheet(QStringLiteral("color:white;font-size:22px;"));
    body_->addWidget(ended, 0, Qt::AlignHCenter);
    auto* leave = new QPushButton(L10n::t(QStringLiteral("leave")), this);
    leave->setObjectName(QStringLiteral("obs_leave"));
    setButtonVariant(leave, ButtonVariant::filled);
    connect(leave, &QPushButton::clicked, this, &ObsBroadcastPage::backRequested);
    body_->addWidget(leave, 0, Qt::AlignHCenter);
    body_->addStretch(1);
    return;
  }
  // The ingest switch.
  auto* toggleRow = new QHBoxLayout();
  auto* toggle = new QWidget(this);
  toggle->setObjectName(QStringLiteral("ingest_toggle"));
  toggle->setAttribute(Qt::WA_StyledBackground);
  toggle->setStyleSheet(QStringLiteral("#ingest_toggle{background:#1e1f22;border-radius:8px;}"));
  auto* seg = new QHBoxLayout(toggle);
  seg->setContentsMargins(2, 2, 2, 2);
  for (const auto& [type, text] : {std::pair{QStringLiteral("rtmp"), QStringLiteral("RTMP")},
                                   std::pair{QStringLiteral("whip"), QStringLiteral("WHIP")}}) {
    // Compares two yes-or-no answers, so exactly one button is selected. With WHIP active, "whip"
    // gives true == true and "rtmp" gives false == true; with RTMP active, "rtmp" gives false ==
    // false.
    const bool selected = (type == QLatin1String("whip")) == whip;
    auto* b = new QToolButton(toggle);
    b->setObjectName(QStringLiteral("ingest_") + type);
    b->setText(text);
    b->setStyleSheet(QStringLiteral("QToolButton{border:none;border-radius:6px;padding:4px 12px;color:%1;background:%2;}")
                         .arg(selected ? QStringLiteral("white") : QStringLiteral("#949ba4"),
                              selected ? kBrand().name() : QStringLiteral("transparent")));
    setPlainToolTip(b, L10n::t(type == QLatin1String("whip") ? QStringLiteral("ingest_whip_hint")
                                                             : QStringLiteral("ingest_rtmp_hint")));
    // The handler needs its own copy: type refers to a pair in the loop's initializer list, which
    // is gone long before a click. The selected button gets no handler, so clicking it does
    // nothing.
    const QString chosen = type;
    if (!selected) connect(b, &QToolButton::clicked, this, [this, chosen] { setInputType(chosen); });
    seg->addWidget(b);
  }
  toggleRow->addWidget(toggle);
  // setInputType() calls sync() both after setting the flag and after clearing it, which makes the
  // spinner come and go.
  if (switching_) toggleRow->addWidget(new Spinner(14, this));
  toggleRow->addStretch(1);
  body_->addLayout(toggleRow);
  body_->addWidget(broadcastNote(L10n::t(whip ? QStringLiteral("ingest_whip_hint") : QStringLiteral("ingest_rtmp_hint")) +
                                     QStringLiteral(" • ") + L10n::t(QStringLiteral("ingest_switch_note")),
                                 this));
  body_->addWidget(credField(QStringLiteral("obs_server"), session_.rtmpUrl(), false));
  // The same session value serves both types, and only the caption differs. It is passed as
  // secret, so it starts out masked.
  body_->addWidget(credField(whip ? QStringLiteral("obs_bearer_token") : QStringLiteral("obs_stream_key"),
                             session_.streamKey(), true));
  // The steps.
  auto* steps = new QWidget(this);
  steps->setObjectName(QStringLiteral("obs_steps"));
  steps->setAttribute(Qt::WA_StyledBackground);
  steps->setStyleSheet(QStringLiteral("#obs_steps{background:#1e1f22;border-radius:8px;}"));
  auto* stepRows = new QVBoxLayout(steps);
  const QStringList pieces = broadcastSteps(L10n::t(whip ? QStringLiteral("obs_steps_whip") : QStringLiteral("obs_steps")));
  for (int i = 0; i < pieces.size(); ++i) {
    auto* line = new QHBoxLayout();
    auto* n = new QLabel(QString::number(i + 1), steps);
    // The label is 20 by 20 with a corner radius of 10, which makes it a circle. Counting starts
    // at 1, so the piece at index 0 is shown as step 1.
    n->setTextFormat(Qt::PlainText);
    n->setFixedSize(20, 20);
    n->setAlignment(Qt::AlignCenter);
    n->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:10px;font-size:11px;").arg(kBrand().name()));
    line->addWidget(n);
    auto* text = new QLabel(pieces[i], steps);
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("obs_step"));
    text->setWordWrap(true);
    line->addWidget(text, 1);
    stepRows->addLayout(line);
  }
  body_->addWidget(steps);
  for (const auto& [glyph, key] : {std::pair{QStringLiteral("volume_up"), QStringLiteral("obs_audio_note")},
                                   std::pair{QStringLiteral("schedule"), QStringLiteral("obs_start_note")}}) {
    auto* line = new QHBoxLayout();
    line->addWidget(materialIconLabel(glyph, 16, QColor(0xFF949BA4), this));
    line->addWidget(broadcastNote(L10n::t(key), this), 1);
    body_->addLayout(line);
  }
  // The panel returns to the layout at its place in the order. It has to be shown explicitly, as
  // the constructor or an earlier inactive build may have hidden it.
  body_->addWidget(cdn_, 0, Qt::AlignHCenter);
  cdn_->show();
  // The playback address appears only once the session has one; until then no empty field is
  // drawn.
  if (!session_.hlsUrl().isEmpty()) body_->addWidget(credField(QStringLiteral("cdn_mode"), session_.hlsUrl(), false));
  auto* watchSelf = new QPushButton(materialIcon(QStringLiteral("visibility"), Qt::white, 18),
                                    L10n::t(QStringLiteral("watch_your_stream")), this);
  watchSelf->setObjectName(QStringLiteral("watch_your_stream"));
  setButtonVariant(watchSelf, ButtonVariant::filled);
  connect(watchSelf, &QPushButton::clicked, this, [this] {
    // Encoding keeps the name within one path segment: "a/b" becomes "/watch/a%2Fb" and not a path
    // with one level more.
    Q_EMIT pushRequested(QStringLiteral("/watch/") + QString::fromUtf8(QUrl::toPercentEncoding(session_.streamer())));
  });
  body_->addWidget(watchSelf, 0, Qt::AlignHCenter);
  body_->addStretch(1);
}

void ObsBroadcastPage::setInputType(const QString& type) {
  // Lets one switch run at a time. The buttons stay clickable while the spinner shows, so a second
  // click has to be turned away here.
  if (switching_ || type == session_.inputType()) return;
  // Set before sync(), so that the rebuilt row already contains the spinner.
  switching_ = true;
  sync();
  // The type is taken by value because the caller's string lives in the clicked button's handler,
  // and sync() has just cleared that button. The coroutine's own copy, like the two pointers,
  // lasts across the await.
  [](QPointer<ObsBroadcastPage> self, BroadcastSession* session, QString type) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> switching = session->startObsBroadcast(session->guildId(), session->title(), type);
    const std::optional<QString> error = co_await switching;
    if (!self) co_return;
    // Reset whether or not the switch succeeded, and before sync(), so the spinner goes and the
    // fields show the session's present values. The error is a translation key, shown last.
    self->switching_ = false;
    self->sync();
    if (error) showSnack(self, L10n::t(*error));
  }(QPointer<ObsBroadcastPage>(this), &session_, type);
}

void ObsBroadcastPage::end() {
  [](QPointer<ObsBroadcastPage> self, BroadcastSession* session) -> QCoro::Task<> {
    QCoro::Task<> stopping = session->stopObsBroadcast();
    co_await stopping;
    // The session is stopped even if the page closes meanwhile; only the request to go back needs
    // the page.
    if (self) Q_EMIT self->backRequested();
  }(QPointer<ObsBroadcastPage>(this), &session_);
}

}  // namespace tavrune
