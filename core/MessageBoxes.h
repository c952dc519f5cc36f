#pragma once

#include <QMessageBox>
#include <QString>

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
// by its OK. Returns at once with the box (deleted when it closes); from a worker it is queued
// to the GUI thread and nullptr comes back. For what a user without hands must learn without answering.
QMessageBox *showClosingMessage(QMessageBox::Icon icon, const QString &title, const QString &text,
                                int closeAfterMs = 10000);

// From now on every message box the program shows, and every other window it waits on (a
// question, a file dialog), stands above the click windows, which stay on top of other
// windows: under them its text or buttons would be covered.
void keepMessagesAboveClickWindows(QCoreApplication *application);
