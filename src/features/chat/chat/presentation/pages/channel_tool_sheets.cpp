#include "features/chat/chat/presentation/pages/channel_tool_sheets.h"

#include "core/app_kernel/l10n.h"
#include "features/chat/messages/domain/entities/chat_message.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/spinner.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

constexpr QRgb kPinAmber = 0xFFFFB300;
constexpr QRgb kAssistantBlue = 0xFF5865F2;

QLabel* toolSheetLabel(const QString& text, QWidget* parent, const QString& style = {}) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  if (!style.isEmpty()) label->setStyleSheet(style);
  alignWithLayout(label);
  return label;
}

QLabel* toolSheetHeading(const QString& text, QWidget* parent) {
  QLabel* label = toolSheetLabel(text, parent);
  QFont f = label->font();
  f.setBold(true);
  f.setPixelSize(16);
  label->setFont(f);
  return label;
}

QString dimStyle(int px = 0) {
  QString s = QStringLiteral("color: %1;").arg(currentTheme().onSurfaceVariant.name());
  if (px > 0) s += QStringLiteral(" font-size: %1px;").arg(px);
  return s;
}

// A column of rows that grows with them and scrolls once the sheet is full.
QScrollArea* toolSheetRows(QWidget* parent, QVBoxLayout** rows) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* inner = new QWidget(scroll);
  *rows = new QVBoxLayout(inner);
  (*rows)->setContentsMargins(0, 0, 0, 0);
  (*rows)->setSpacing(2);
  scroll->setWidget(inner);
  return scroll;
}

// Two lines at most, the second cut with an ellipsis.
QString twoLines(const QString& text, const QFontMetrics& fm, int width) {
  const QString flat = text.simplified();
  if (fm.horizontalAdvance(flat) <= width) return flat;
  int cut = 0;
  for (int i = 1; i <= flat.size(); ++i) {
    if (fm.horizontalAdvance(flat.left(i)) > width) break;
    cut = i;
  }
  const int space = static_cast<int>(flat.left(cut).lastIndexOf(QLatin1Char(' ')));
  if (space > 0 && cut < flat.size()) cut = space;
  return flat.left(cut) + QLatin1Char('\n') + fm.elidedText(flat.mid(cut).trimmed(), Qt::ElideRight, width);
}

QWidget* authorAndText(const QJsonObject& m, QWidget* parent, bool cutToTwoLines) {
  auto* box = new QWidget(parent);
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  QLabel* author = toolSheetLabel(chat::textOf(m, QLatin1StringView("username")), box,
                                  QStringLiteral("color: %1; font-weight: bold;").arg(kBrand().name()));
  author->setObjectName(QStringLiteral("rowAuthor"));
  column->addWidget(author);
  const QString text = chat::textOf(m, QLatin1StringView("text"));
  QLabel* body = toolSheetLabel(text, box, QStringLiteral("color: %1;").arg(currentTheme().onSurface.name()));
  body->setObjectName(QStringLiteral("rowText"));
  if (cutToTwoLines) {
    body->setWordWrap(false);
    body->setText(twoLines(text, body->fontMetrics(), 440));
  }
  column->addWidget(body);
  return box;
}

QWidget* sheetContent(const char* name, QVBoxLayout** column) {
  auto* content = new QWidget;
  content->setObjectName(QLatin1String(name));
  *column = new QVBoxLayout(content);
  (*column)->setContentsMargins(20, 16, 20, 16);
  (*column)->setSpacing(10);
  return content;
}

// The waiting dialog: Escape does not close it, its owner does.
class ToolWaitingDialog : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
  }
  void reject() override {}
};

}  // namespace

void showPinsSheet(QWidget* context, const QList<QJsonObject>& pins, std::function<void(qint64 id)> onJump,
                   std::function<void(qint64 id)> onUnpin) {
  QVBoxLayout* column = nullptr;
  QWidget* content = sheetContent("pinsSheet", &column);
  column->addWidget(toolSheetHeading(L10n::t(QStringLiteral("pins_h")), content));
  if (pins.isEmpty()) {
    QLabel* none = toolSheetLabel(L10n::t(QStringLiteral("no_pins")), content, dimStyle());
    none->setObjectName(QStringLiteral("noPins"));
    column->addWidget(none);
  }
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  if (!pins.isEmpty()) {
    QVBoxLayout* rows = nullptr;
    column->addWidget(toolSheetRows(content, &rows), 1);
    for (const QJsonObject& pin : pins) {
      const qint64 id = chat::messageId(pin);
      auto* row = new QPushButton(content);
      row->setObjectName(QStringLiteral("pinRow"));
      row->setFlat(true);
      row->setCursor(Qt::PointingHandCursor);
      row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 0; background: transparent; }"
                                        "QPushButton:hover { background: %1; }")
                             .arg(currentTheme().selection.name(QColor::HexArgb)));
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(8, 6, 4, 6);
      line->addWidget(authorAndText(pin, row, true), 1);
      auto* unpinButton = new QToolButton(row);
      unpinButton->setObjectName(QStringLiteral("unpinButton"));
      unpinButton->setIcon(materialIcon(QStringLiteral("push_pin"), QColor::fromRgb(kPinAmber), 16));
      unpinButton->setIconSize(QSize(16, 16));
      unpinButton->setAutoRaise(true);
      unpinButton->setToolTip(L10n::t(QStringLiteral("unpin")));
      unpinButton->setAccessibleName(L10n::t(QStringLiteral("unpin")));
      line->addWidget(unpinButton, 0, Qt::AlignVCenter);
      row->setMinimumHeight(line->sizeHint().height());
      QObject::connect(row, &QPushButton::clicked, row, [sheet, onJump, id] {
        if (*sheet) (*sheet)->dismiss();
        if (onJump) onJump(id);
      });
      QObject::connect(unpinButton, &QToolButton::clicked, row, [sheet, onUnpin, id] {
        // The sheet goes before the request, so it never shows a stale list.
        if (*sheet) (*sheet)->dismiss();
        if (onUnpin) onUnpin(id);
      });
      rows->addWidget(row);
    }
    rows->addStretch(1);
  }
  *sheet = BottomSheet::open(context, content);
}

QCoro::Task<std::optional<QString>> askSearchQuery(QWidget* context) {
  auto* dialog = new QDialog(context);
  dialog->setObjectName(QStringLiteral("searchDialog"));
  dialog->setWindowTitle(L10n::t(QStringLiteral("search_message")));
  dialog->setMinimumWidth(380);
  auto* column = new QVBoxLayout(dialog);
  column->addWidget(toolSheetHeading(L10n::t(QStringLiteral("search_message")), dialog));
  auto* field = new QLineEdit(dialog);
  field->setObjectName(QStringLiteral("searchField"));
  field->setPlaceholderText(L10n::t(QStringLiteral("search_filter_hint")));
  column->addWidget(field);
  // A plain row, not a button box: a box makes its accept button the default,
  // and Enter in the field must not submit; only the button searches.
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* cancel = new QPushButton(L10n::t(QStringLiteral("cancel")), dialog);
  auto* go = new QPushButton(L10n::t(QStringLiteral("search")), dialog);
  go->setObjectName(QStringLiteral("searchGo"));
  for (QPushButton* b : {cancel, go}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(go, &QPushButton::clicked, dialog, &QDialog::accept);
  column->addLayout(buttons);
  field->setFocus();
  // The dialog is deleted only after the wait has ended, so the field can be read then.
  QPointer<QLineEdit> typed(field);
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted || !typed) co_return std::nullopt;
  co_return typed->text().trimmed();
}

void showSearchResults(QWidget* context, const QString& query, const QList<QJsonObject>& found) {
  QVBoxLayout* column = nullptr;
  QWidget* content = sheetContent("searchResultsSheet", &column);
  QLabel* heading = toolSheetHeading(ChannelTools::searchHeading(query, static_cast<int>(found.size())), content);
  heading->setObjectName(QStringLiteral("searchHeading"));
  column->addWidget(heading);
  if (found.isEmpty()) {
    QLabel* none = toolSheetLabel(L10n::t(QStringLiteral("no_results")), content, dimStyle());
    none->setObjectName(QStringLiteral("noResults"));
    column->addWidget(none);
  } else {
    QVBoxLayout* rows = nullptr;
    column->addWidget(toolSheetRows(content, &rows), 1);
    for (const QJsonObject& m : found) {
      QWidget* row = authorAndText(m, content, false);
      row->setObjectName(QStringLiteral("resultRow"));
      row->setContentsMargins(8, 4, 8, 4);
      rows->addWidget(row);
    }
    rows->addStretch(1);
  }
  BottomSheet::open(context, content);
}

QDialog* openWaitingDialog(QWidget* context) {
  auto* dialog = new ToolWaitingDialog(context);
  dialog->setObjectName(QStringLiteral("toolWaiting"));
  dialog->setWindowFlag(Qt::FramelessWindowHint);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(28, 28, 28, 28);
  column->addWidget(new Spinner(36, dialog), 0, Qt::AlignCenter);
  dialog->setModal(true);
  dialog->open();
  return dialog;
}

void closeWaitingDialog(QDialog* dialog) {
  if (!dialog) return;
  // Not close(): a close event would ask the dialog to reject, which it refuses.
  dialog->hide();
  dialog->deleteLater();
}

void showCatchUpSheet(QWidget* context, const CatchUpSummary& result) {
  QVBoxLayout* column = nullptr;
  QWidget* content = sheetContent("catchUpSheet", &column);
  auto* titleRow = new QHBoxLayout();
  titleRow->addWidget(materialIconLabel(QStringLiteral("auto_awesome"), 20, kBrand(), content));
  QLabel* title = toolSheetHeading(
      L10n::t(QStringLiteral("catchup_title")) + QStringLiteral(" · ") + QString::number(result.turnsSent), content);
  title->setObjectName(QStringLiteral("catchUpTitle"));
  titleRow->addWidget(title, 1);
  column->addLayout(titleRow);
  auto* summary = new QPlainTextEdit(result.summary, content);  // selectable, never interpreted
  summary->setObjectName(QStringLiteral("catchUpSummary"));
  summary->setReadOnly(true);
  summary->setFrameShape(QFrame::NoFrame);
  summary->setMinimumHeight(140);
  summary->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; color: %1; }").arg(currentTheme().onSurface.name()));
  column->addWidget(summary, 1);
  if (result.redacted > 0) {
    QLabel* redacted = toolSheetLabel(L10n::t(QStringLiteral("catchup_redacted")) + QStringLiteral(" (") +
                                          QString::number(result.redacted) + QLatin1Char(')'),
                                      content, dimStyle(12));
    redacted->setObjectName(QStringLiteral("catchUpRedacted"));
    column->addWidget(redacted);
  }
  QLabel* notice = toolSheetLabel(L10n::t(QStringLiteral("catchup_ai_notice")), content,
                                  QStringLiteral("color: %1; font-size: 11px;")
                                      .arg(currentTheme().onSurfaceVariant.darker(120).name()));
  notice->setObjectName(QStringLiteral("catchUpNotice"));
  column->addWidget(notice);
  if (context && context->window()) content->setMinimumHeight(context->window()->height() * 2 / 3);
  BottomSheet::open(context, content);
}

namespace {

// A pressable row as tall as its texts need at the width it is given: a
// plain button would size by its own (empty) text, and a height taken
// before the dialog's width is known wraps short texts into two lines.
class SummonRowButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
  QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint(); }
  bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
  int heightForWidth(int width) const override {
    return layout() ? layout()->totalHeightForWidth(width) : QPushButton::heightForWidth(width);
  }
};

// One row of the summon dialog: an icon, a title over its subtitle, and an
// optional widget at the end. Every row is built alike, so the texts line up
// under each other and the rows are spaced evenly.
QPushButton* summonRow(QDialog* dialog, const char* name, const QString& icon, const QString& title,
                       const QString& subtitle, QWidget* trailing = nullptr) {
  auto* row = new SummonRowButton(dialog);
  QSizePolicy policy = row->sizePolicy();
  policy.setHeightForWidth(true);
  row->setSizePolicy(policy);
  row->setObjectName(QLatin1String(name));
  row->setAutoDefault(false);
  row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; border-radius: 6px; padding: 0; "
                                    "background: transparent; }"
                                    "QPushButton:hover { background: %1; }")
                         .arg(currentTheme().selection.name(QColor::HexArgb)));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(8, 8, 8, 8);
  line->setSpacing(12);
  QLabel* glyph = materialIconLabel(icon, 20, currentTheme().onSurfaceVariant, row);
  glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->addWidget(glyph, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout();
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(2);
  QLabel* titleLabel = toolSheetLabel(title, row, QStringLiteral("color: %1;").arg(currentTheme().onSurface.name()));
  titleLabel->setObjectName(QLatin1String(name) + QStringLiteral("_title"));
  QLabel* subLabel = toolSheetLabel(subtitle, row, dimStyle(12));
  subLabel->setObjectName(QLatin1String(name) + QStringLiteral("_subtitle"));
  for (QLabel* l : {titleLabel, subLabel}) {
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(l);
  }
  line->addLayout(texts, 1);
  if (trailing) {
    trailing->setParent(row);
    line->addWidget(trailing, 0, Qt::AlignVCenter);
  }
  return row;
}

}  // namespace

QCoro::Task<std::optional<std::pair<QString, bool>>> askSummonChoice(QWidget* context, bool speechPreset) {
  auto* dialog = new QDialog(context);
  dialog->setObjectName(QStringLiteral("assistantSummonDialog"));
  dialog->setWindowTitle(L10n::t(QStringLiteral("aia_scope_q")));
  dialog->setMinimumWidth(380);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(4);
  QLabel* heading = toolSheetHeading(L10n::t(QStringLiteral("aia_scope_q")), dialog);
  column->addWidget(heading);
  column->addSpacing(8);
  auto* speech = new QCheckBox(dialog);
  speech->setObjectName(QStringLiteral("speechChoice"));
  speech->setAccessibleName(L10n::t(QStringLiteral("aia_speech_opt")));
  speech->setChecked(speechPreset);
  QPushButton* speechRow = summonRow(dialog, "speechRow", QStringLiteral("record_voice_over"),
                                     L10n::t(QStringLiteral("aia_speech_opt")),
                                     L10n::t(QStringLiteral("aia_speech_opt_sub")), speech);
  // A tap anywhere on the row ticks or clears the box.
  QObject::connect(speechRow, &QPushButton::clicked, speech, [speech] { speech->toggle(); });
  column->addWidget(speechRow);
  auto* divider = new QFrame(dialog);
  divider->setObjectName(QStringLiteral("summonDivider"));
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().outlineVariant.name()));
  column->addWidget(divider);
  QString scope;
  auto option = [&](const char* name, const QString& icon, const char* titleKey, const char* subKey, const char* value) {
    QPushButton* b = summonRow(dialog, name, icon, L10n::t(QLatin1String(titleKey)), L10n::t(QLatin1String(subKey)));
    const QString chosen = QLatin1String(value);
    QObject::connect(b, &QPushButton::clicked, dialog, [dialog, &scope, chosen] {
      scope = chosen;
      dialog->accept();
    });
    column->addWidget(b);
  };
  option("scopeMe", QStringLiteral("person"), "aia_scope_me", "aia_scope_me_sub", "me");
  option("scopeAll", QStringLiteral("group"), "aia_scope_all", "aia_scope_all_sub", "everyone");
  // As tall as the texts need at the dialog's own width: its size hint
  // would measure them wrapped at a width the dialog never has.
  const int width = std::max(dialog->minimumWidth(), column->sizeHint().width());
  dialog->resize(width, column->totalHeightForWidth(width));
  QPointer<QCheckBox> box(speech);
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted || scope.isEmpty()) co_return std::nullopt;
  co_return std::make_pair(scope, box && box->isChecked());
}

void showAssistantInfo(QWidget* context, const ChannelAssistant& assistant, std::function<void()> onDismiss) {
  QVBoxLayout* column = nullptr;
  QWidget* content = sheetContent("assistantInfoSheet", &column);
  const bool voice = assistant.mode == QLatin1String("voice");
  auto* head = new QHBoxLayout();
  head->addWidget(materialIconLabel(QStringLiteral("auto_awesome"), 24, QColor::fromRgb(kAssistantBlue), content), 0,
                  Qt::AlignTop);
  auto* headTexts = new QVBoxLayout();
  headTexts->addWidget(toolSheetHeading(QStringLiteral("Tavrune AI"), content));
  QString sub = L10n::t(QStringLiteral("aia_summoned_by")) + QLatin1Char(' ') + assistant.addedBy;
  if (voice) {
    sub += QLatin1Char('\n') + L10n::t(QStringLiteral("aia_scope_q")) + QLatin1Char(' ') +
           L10n::t(assistant.scope == QLatin1String("me") ? QStringLiteral("aia_scope_me") : QStringLiteral("aia_scope_all"));
  }
  QLabel* subtitle = toolSheetLabel(sub, content, dimStyle());
  subtitle->setObjectName(QStringLiteral("assistantSubtitle"));
  headTexts->addWidget(subtitle);
  head->addLayout(headTexts, 1);
  column->addLayout(head);
  auto iconRow = [&](const QString& icon, const QColor& colour, QWidget* text) {
    auto* row = new QHBoxLayout();
    row->addWidget(materialIconLabel(icon, 20, colour, content), 0, Qt::AlignTop);
    row->addWidget(text, 1);
    column->addLayout(row);
  };
  const QColor danger = QColor::fromRgb(brand::kDanger);
  if (assistant.speech) {
    auto* box = new QWidget(content);
    box->setObjectName(QStringLiteral("assistantListening"));
    auto* texts = new QVBoxLayout(box);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(toolSheetLabel(L10n::t(QStringLiteral("aia_listening")), box,
                                    QStringLiteral("color: %1; font-weight: bold;").arg(danger.name())));
    texts->addWidget(toolSheetLabel(L10n::t(assistant.scope == QLatin1String("me") ? QStringLiteral("aia_listening_me")
                                                                                   : QStringLiteral("aia_listening_all")),
                                    box, dimStyle(12)));
    iconRow(QStringLiteral("hearing"), danger, box);
  }
  QLabel* hint = toolSheetLabel(
      L10n::t(assistant.speech ? QStringLiteral("aia_how_to_speak") : QStringLiteral("aia_how_to_ask")), content,
      QStringLiteral("color: %1;").arg(currentTheme().onSurface.name()));
  hint->setObjectName(QStringLiteral("assistantHint"));
  iconRow(QStringLiteral("info"), currentTheme().onSurfaceVariant, hint);
  auto* leave = new QPushButton(L10n::t(QStringLiteral("aia_dismiss")), content);
  leave->setObjectName(QStringLiteral("assistantDismiss"));
  leave->setFlat(true);
  leave->setIcon(materialIcon(QStringLiteral("logout"), danger, 20));
  leave->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; border: none; padding: 6px 0; background: transparent; }").arg(danger.name()));
  column->addWidget(leave);
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  QObject::connect(leave, &QPushButton::clicked, content, [sheet, onDismiss] {
    if (*sheet) (*sheet)->dismiss();
    if (onDismiss) onDismiss();
  });
  *sheet = BottomSheet::open(context, content);
}

QCoro::Task<bool> confirmPurge(QWidget* context) {
  auto* dialog = new QDialog(context);
  dialog->setObjectName(QStringLiteral("purgeConfirm"));
  dialog->setWindowTitle(L10n::t(QStringLiteral("purge_msgs")));
  dialog->setMinimumWidth(360);
  auto* column = new QVBoxLayout(dialog);
  column->addWidget(toolSheetHeading(L10n::t(QStringLiteral("purge_msgs")), dialog));
  column->addWidget(toolSheetLabel(L10n::t(QStringLiteral("confirm_purge")), dialog));
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(L10n::t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole);
  QPushButton* del = buttons->addButton(L10n::t(QStringLiteral("delete")), QDialogButtonBox::AcceptRole);
  del->setObjectName(QStringLiteral("purgeDelete"));
  del->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                                    " padding: 6px 14px; }")
                         .arg(QColor::fromRgb(brand::kDanger).name()));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
  const int result = co_await awaitDialog(dialog);
  co_return result == QDialog::Accepted;
}

}  // namespace tavrune
