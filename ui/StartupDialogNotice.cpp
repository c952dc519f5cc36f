#include "ui/StartupDialogNotice.h"

#include "core/MessageBoxes.h"

#include <QObject>

void showAutoCloseNotice(QWidget *parent)
{
    showMessageBox(QMessageBox::Information, QObject::tr("Tovra Mouse"),
                   QObject::tr("\nFrom the next start on, this window will close by itself after 5 "
                               "seconds.\n"),
                   QStringLiteral("OK"), parent);
}
