#include "ui/ButtonRowScaling.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace {

// Below this the row is no longer drawn smaller: the window is then narrower than any row of
// buttons a user could aim at, and the search for a fit ends.
const double LeastFactor = 0.1;
// Each try lowers the factor by at least this much: sizes are rounded to whole pixels.
const double FactorStep = 0.005;

int scaled(int value, double factor)
{
    return value >= QWIDGETSIZE_MAX ? value : qRound(value * factor);
}

QSize scaled(const QSize &size, double factor)
{
    return QSize(scaled(size.width(), factor), scaled(size.height(), factor));
}

} // namespace

ButtonRowScaling::ButtonRowScaling(QWidget *row)
    : row(row)
{
    if (!row)
        return;
    for (QWidget *widget : row->findChildren<QWidget *>()) {
        // The text size the widget's style sheet gives it.
        widget->ensurePolished();
        const auto *button = qobject_cast<QAbstractButton *>(widget);
        parts.append({widget, widget->minimumSize(), widget->maximumSize(),
                      button ? button->iconSize() : QSize(), widget->styleSheet(), widget->font()});
    }
    for (QLayout *layout : row->findChildren<QLayout *>())
        spacings.append({layout, layout->spacing(), layout->contentsMargins()});
}

void ButtonRowScaling::scaleBy(double factor)
{
    for (const Part &part : parts) {
        QWidget *widget = part.widget;
        if (!widget)
            continue;
        widget->setMinimumSize(scaled(part.least, factor));
        widget->setMaximumSize(scaled(part.greatest, factor));
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setIconSize(scaled(part.icon, factor));
        if (!qobject_cast<QLabel *>(widget))
            continue;
        // A size set after the sheet's own wins over it.
        QString sheet = part.styleSheet;
        if (factor < 1) {
            if (!sheet.trimmed().isEmpty() && !sheet.trimmed().endsWith(QLatin1Char(';')))
                sheet += QLatin1Char(';');
            sheet += part.font.pointSizeF() > 0
                         ? QStringLiteral("\nfont-size: %1pt;")
                               .arg(qMax(1.0, part.font.pointSizeF() * factor), 0, 'f', 2)
                         : QStringLiteral("\nfont-size: %1px;")
                               .arg(qMax(1, scaled(part.font.pixelSize(), factor)));
        }
        if (widget->styleSheet() != sheet)
            widget->setStyleSheet(sheet);
    }
    for (const Spacing &spacing : spacings) {
        if (!spacing.layout)
            continue;
        if (spacing.spacing >= 0)
            spacing.layout->setSpacing(scaled(spacing.spacing, factor));
        const QMargins &m = spacing.margins;
        spacing.layout->setContentsMargins(scaled(m.left(), factor), scaled(m.top(), factor),
                                           scaled(m.right(), factor), scaled(m.bottom(), factor));
        spacing.layout->invalidate();
    }
    // A window not shown yet hears of no size its parts change: each widget from the row up to
    // the window is told, with its layout.
    for (QWidget *widget = row; widget;
         widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        widget->updateGeometry();
        if (QLayout *layout = widget->layout())
            layout->invalidate();
    }
}

void ButtonRowScaling::fitWindowWidth(int width)
{
    if (!row)
        return;
    QWidget *window = row->window();
    const auto least = [window] { return window->minimumSizeHint().width(); };
    scaleBy(1);
    const int designed = least();
    // The row's least width follows the factor but for what it does not scale (the padding its
    // buttons' style sheets give them, the stretches at its ends): tried down from the plain
    // proportion until it fits.
    if (designed > width && designed > 0 && width > 0)
        for (double factor = double(width) / designed; factor >= LeastFactor;) {
            scaleBy(factor);
            const int needed = least();
            if (needed <= width)
                break;
            factor = qMin(factor - FactorStep, factor * width / needed);
        }
    // The window's least size follows at once, also before it is shown: a resize to the width
    // is not held back by the least size before.
    if (QLayout *layout = window->layout())
        layout->activate();
}
