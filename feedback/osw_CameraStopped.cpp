#include "feedback/osw_CameraStopped.h"

#include "ui_osw_CameraStopped.h"

osw_CameraStopped::osw_CameraStopped(QWidget *parent)
    : OnScreenWarning(parent)
    , ui(new Ui::osw_CameraStopped)
{
    ui->setupUi(this);
    placeOnPrimaryScreen(2);
}

osw_CameraStopped::~osw_CameraStopped()
{
    delete ui;
}
