#pragma once

#include <QObject>

class QWidget;

// Over a window of pages, the wheel scrolls the page: a slider, spin box or combo box takes a
// wheel turn only while it has the focus, that is once the user has chosen it with a click or
// the keyboard. Otherwise the turn goes on to the page's scroll area under it, and the setting
// stays as it was. The wheel never gives such a widget the focus. Every such widget of the
// window counts, also one made after this guard: it looks at the application's events.
class WheelScrollsPage : public QObject
{
public:
    // Guards `window` (the guard's parent) for as long as both live.
    explicit WheelScrollsPage(QWidget *window);
    ~WheelScrollsPage() override;

    // Whether `widget` changes a value when it takes a wheel turn (a page's scroll bar does
    // not: it is the page's own scrolling).
    static bool changesValueByWheel(const QObject *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The focus by a click or the keyboard, never by the wheel.
    static void chosenOnlyByClickOrKeyboard(QWidget *widget);

    QWidget *window;
};
