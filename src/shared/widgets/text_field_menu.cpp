/*
 * Decides which actions a text widget offers at the moment of asking, and opens the card with
 * them. The widget's type supplies the actions and a snapshot of its state, and the snapshot
 * filters the list. Two routes lead here: a single field can be hooked through its custom menu
 * signal, or one application-wide event filter can catch context menu events for fields left on
 * the default policy. Since a hooked field has another policy, the two routes never both answer
 * one click.
 */
#include "core/app_kernel/l10n.h"
#include "shared/widgets/text_context_menu.h"

#include <QApplication>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace tavrune {

namespace {

bool clipboardHasText() {
  // The clipboard may hand back no data at all, and text that is present but empty also counts as
  // nothing to paste.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText() && !data->text().isEmpty();
}

struct FieldState {
  bool hasSelection = false;
  bool readOnly = true;
  bool canCopy = false;   // a password field never lets its text out
  bool allSelected = false;
  bool empty = true;
};

// Serves QTextEdit and QPlainTextEdit, which share these calls but no base class that declares
// them.
template <typename Edit>
FieldState documentState(Edit* edit) {
  FieldState s;
  const QTextCursor cursor = edit->textCursor();
  s.hasSelection = cursor.hasSelection();
  s.readOnly = edit->isReadOnly();
  s.canCopy = true;
  s.empty = edit->document()->isEmpty();
  // A document's character count includes its closing paragraph separator: "abc" counts 4, and a
  // full selection ends at 3.
  s.allSelected = s.hasSelection && cursor.selectionStart() == 0 &&
                  cursor.selectionEnd() >= edit->document()->characterCount() - 1;
  return s;
}

}  // namespace

std::vector<TextMenuItem> textFieldMenuItems(QWidget* field) {
  FieldState s;
  // An action left empty is one the widget's type does not have; the checks below drop it.
  std::function<void()> cut, copy, paste, selectAll;
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    s.hasSelection = line->hasSelectedText();
    s.readOnly = line->isReadOnly();
    // Any echo mode but Normal rules out both copy and cut.
    s.canCopy = line->echoMode() == QLineEdit::Normal;
    s.empty = line->text().isEmpty();
    s.allSelected = s.hasSelection && line->selectedText().size() == line->text().size();
    // Guarded pointers, as an item list can outlive its field; an action whose field is gone does
    // nothing.
    QPointer<QLineEdit> p(line);
    cut = [p] { if (p) p->cut(); };
    copy = [p] { if (p) p->copy(); };
    paste = [p] { if (p) p->paste(); };
    selectAll = [p] { if (p) p->selectAll(); };
  } else if (auto* text = qobject_cast<QTextEdit*>(field)) {
    s = documentState(text);
    QPointer<QTextEdit> p(text);
    cut = [p] { if (p) p->cut(); };
    copy = [p] { if (p) p->copy(); };
    paste = [p] { if (p) p->paste(); };
    selectAll = [p] { if (p) p->selectAll(); };
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
    s = documentState(plain);
    QPointer<QPlainTextEdit> p(plain);
    cut = [p] { if (p) p->cut(); };
    copy = [p] { if (p) p->copy(); };
    paste = [p] { if (p) p->paste(); };
    selectAll = [p] { if (p) p->selectAll(); };
  } else if (auto* label = qobject_cast<QLabel*>(field)) {
    // readOnly keeps its default of true, and cut and paste stay empty, so a label offers copy and
    // select all at most.
    s.hasSelection = label->hasSelectedText();
    s.canCopy = true;
    s.empty = label->text().isEmpty();
    s.allSelected = s.hasSelection && label->selectedText() == label->text();
    QPointer<QLabel> p(label);
    copy = [p] { if (p) QApplication::clipboard()->setText(p->selectedText()); };
    selectAll = [p] { if (p) p->setSelection(0, int(p->text().size())); };
  } else {
    return {};
  }

  std::vector<TextMenuItem> items;
  // The order of these checks is the order of the rows. A read-only edit with part of its text
  // selected gets copy and select all.
  if (cut && s.hasSelection && s.canCopy && !s.readOnly) items.push_back({TextMenuItemKind::cut, t(QStringLiteral("cut")), cut});
  if (copy && s.hasSelection && s.canCopy) items.push_back({TextMenuItemKind::copy, t(QStringLiteral("copy")), copy});
  if (paste && !s.readOnly && clipboardHasText()) items.push_back({TextMenuItemKind::paste, t(QStringLiteral("paste")), paste});
  if (selectAll && !s.empty && !s.allSelected)
    items.push_back({TextMenuItemKind::selectAll, t(QStringLiteral("select_all")), selectAll});
  return items;
}

AppTextContextMenu* openAppTextContextMenu(QWidget* field, QPoint globalPos) {
  // The field becomes the menu's parent, so destroying the field takes an open menu with it.
  AppTextContextMenu* menu = appTextContextMenu(textFieldMenuItems(field), field);
  if (menu) {
    // The menu is a window of its own, and windows do not inherit their parent's layout direction.
    menu->setLayoutDirection(field->layoutDirection());
    menu->popup(globalPos);
  }
  return menu;
}

void installAppTextContextMenu(QWidget* field) {
  if (!field) return;
  field->setContextMenuPolicy(Qt::CustomContextMenu);
  // QTextEdit and QPlainTextEdit report positions in their viewport.
  QWidget* origin = field;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(field)) origin = area->viewport();
  QObject::connect(field, &QWidget::customContextMenuRequested, field, [field, origin](const QPoint& pos) {
    openAppTextContextMenu(field, origin->mapToGlobal(pos));
  });
}

namespace {

// The text field a context menu event is for: the field itself, or the text
// edit whose viewport received it.
QWidget* textFieldOf(QObject* watched) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return nullptr;
  if (qobject_cast<QLineEdit*>(widget)) return widget;
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    // Labels without mouse selection are no text fields; their event goes on as usual.
    if (!(label->textInteractionFlags() & Qt::TextSelectableByMouse)) return nullptr;
    if (label->property(kPageTextLabelProperty).toBool() && !label->hasSelectedText()) return nullptr;
    return label;
  }
  // Comparing with the viewport leaves out an edit's other children, such as its scroll bars.
  QWidget* parent = widget->parentWidget();
  if (parent && (qobject_cast<QTextEdit*>(parent) || qobject_cast<QPlainTextEdit*>(parent)) &&
      static_cast<QAbstractScrollArea*>(parent)->viewport() == widget) {
    return parent;
  }
  if (qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) return widget;
  return nullptr;
}

class AppTextMenuFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sees every event of the application's objects, so the cheap type test comes
    // first.
    if (event->type() != QEvent::ContextMenu) return false;
    QWidget* field = textFieldOf(watched);
    if (!field || field->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
    const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    openAppTextContextMenu(field, menuEvent->globalPos());
    // Consumes the event even when no menu opened, so Qt's own menu stays away from a field with
    // nothing to offer.
    return true;
  }
};

}  // namespace

void installAppTextContextMenus() {
  // The application owns the filter, and the guarded pointer turns null with it, so a later
  // application object could install a new one.
  static QPointer<QObject> installed;
  if (installed || !qApp) return;
  installed = new AppTextMenuFilter(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace tavrune
