#pragma once

#include "feedback/OnScreenWarning.h"

namespace Ui {
class osw_CameraStopped;
}

// Shown while the camera sends no pictures.
class osw_CameraStopped : public OnScreenWarning
{
    Q_OBJECT
public:
    explicit osw_CameraStopped(QWidget *parent = nullptr);
    ~osw_CameraStopped() override;

private:
    Ui::osw_CameraStopped *ui;
};
