#pragma once

#include <QMessageBox>
#include <QString>

#include <QList>
#include <QRect>

class QCoreApplication;
class QWidget;

// A modal message box with one button of the given text; waits until it is closed.
// Must run on the GUI thread.
void showMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                    const QString &buttonText = QStringLiteral("OK"), QWidget *parent = nullptr);

// The same from any thread: on the GUI thread it waits for the answer; from a worker it
// queues the box to the GUI thread and returns at once, so the worker never blocks on a
// question the user answers with the pointer it drives.
void showMessageBoxOnGuiThread(QMessageBox::Icon icon, const QString &title, const QString &text,
                               const QString &buttonText = QStringLiteral("OK"));

// A message that waits for no hand: shown above the program's windows (the click windows stay
// on top) and taking no keyboard focus, it closes by itself after `closeAfterMs`, or earlier
// by its OK. Placed by placeClearOfButtons, wanted in the middle of the work area. Returns at once
// with the box (deleted when it closes); from a worker it is queued to the GUI thread and nullptr
// comes back. For what a user without hands must learn without answering. `alsoAvoid`: further
// frames (logical pixels) it stands clear of as of the buttons.
QMessageBox *showClosingMessage(QMessageBox::Icon icon, const QString &title, const QString &text,
                                int closeAfterMs = 10000, const QList<QRect> &alsoAvoid = {});

// Moves the window, whose frame is wanted with its top left at `wanted`, as near there as it
// stands whole in the work area and clear of the calibration's band, the main window's buttons
// and the click windows; where the screen has no such room, clear of the calibration alone,
// else of the buttons and click windows alone, else at `wanted`. `alsoAvoid` counts with the
// buttons.
void placeClearOfButtons(QWidget *window, QPoint wanted, const QList<QRect> &alsoAvoid = {});
// The place of `frame`'s size nearest its own (fewest pixels moved) whole in `area` and over
// none of `avoid`; a null rectangle where there is none.
QRect clearPlace(const QRect &frame, const QRect &area, const QList<QRect> &avoid);

// From now on every message box the program shows, and every other window it waits on (a
// question, a file dialog), stands above the click windows, which stay on top of other
// windows: under them its text or buttons would be covered.
void keepMessagesAboveClickWindows(QCoreApplication *application);
