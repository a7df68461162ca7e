#pragma once

class QAbstractButton;
class QColor;
class QToolButton;
class QWidget;

namespace tavrune {

// The back arrow of a page: the one control every way back (Escape,
// Alt+Left, the mouse's back button) presses, so each leaves the page as the
// arrow does. Every bar with a back arrow marks it.
void markPageBack(QAbstractButton* button);
bool isPageBack(const QWidget* widget);

// A marked back arrow ("page_back") drawn in `colour`, for a bar of a page's
// own; the caller connects what leaving the page does.
QToolButton* pageBackArrow(QWidget* parent, const QColor& colour);

// The back arrow of `page` a user can press now (shown and enabled), the one
// nearest `near` (the focus) when the page has several; null when none.
QAbstractButton* pageBackOf(QWidget* page, QWidget* near = nullptr);

}  // namespace tavrune
