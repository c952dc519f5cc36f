#include "ui/settings/WheelScrollsPage.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

WheelScrollsPage::WheelScrollsPage(QWidget *window)
    : QObject(window)
    , window(window)
{
    for (QWidget *widget : window->findChildren<QWidget *>())
        chosenOnlyByClickOrKeyboard(widget);
    // The application's events, not the window's: a widget made later is guarded from its
    // first event on, with nothing to install on it.
    qApp->installEventFilter(this);
}

WheelScrollsPage::~WheelScrollsPage()
{
    qApp->removeEventFilter(this);
}

bool WheelScrollsPage::changesValueByWheel(const QObject *widget)
{
    return (qobject_cast<const QAbstractSlider *>(widget) &&
            !qobject_cast<const QScrollBar *>(widget)) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QComboBox *>(widget);
}

void WheelScrollsPage::chosenOnlyByClickOrKeyboard(QWidget *widget)
{
    if (changesValueByWheel(widget) && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
}

bool WheelScrollsPage::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::Polish)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !changesValueByWheel(widget) || widget->window() != window)
        return false;
    // A widget made since, about to be shown: its focus policy is set before a wheel turn can
    // reach it (the turn gives the focus before anyone sees it).
    if (type == QEvent::Polish) {
        chosenOnlyByClickOrKeyboard(widget);
        return false;
    }
    if (widget->hasFocus())
        return false;
    // Not taken: the application hands the turn on to the widgets around it, up to the page.
    event->ignore();
    return true;
}
