#pragma once

#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVector>

class QLayout;
class QWidget;

// A row of buttons drawn smaller, in proportion, where the window it stands in is narrower than
// the row as designed needs. Squeezed below its least width instead, the toolkit lays its
// buttons and labels over each other, and a dwell meant for one clicks another.
class ButtonRowScaling
{
public:
    // Records the row as designed, once: every widget's least and greatest size, icon size and
    // text size, and every layout's spacing and margins in it.
    explicit ButtonRowScaling(QWidget *row);

    // Scaled from the design so that the row's window needs no more than `width` at its least;
    // as designed where that has room.
    void fitWindowWidth(int width);

private:
    void scaleBy(double factor);

    struct Part
    {
        QPointer<QWidget> widget;
        QSize least, greatest, icon;
        QString styleSheet;
        QFont font;
    };
    struct Spacing
    {
        QPointer<QLayout> layout;
        int spacing;
        QMargins margins;
    };
    QPointer<QWidget> row;
    QVector<Part> parts;
    QVector<Spacing> spacings;
};
