#pragma once

#include <QDialog>
#include <QFont>
#include <QVector>

class QLabel;
class QTimer;

// A large half-transparent notice over every other program that never takes the focus or
// the mouse. The warnings of the program derive from it; each builds its form and is placed
// at each showing, and again when the screen changes under it.
class OnScreenWarning : public QDialog
{
    Q_OBJECT
public:
    explicit OnScreenWarning(QWidget *parent);
    // Shown, placed again as at its showing: the screen changed under it.
    void placeAgainIfShown();

signals:
    // After each Show (true) and Hide (false), repeated ones included.
    void shownChanged(bool shown);

public slots:
    void Show();
    void Hide();

protected:
    // Fits the dialog to its form and centres it horizontally on the primary screen, its
    // centre 1/heightDivisor of the way down, whole in the work area; again at each Show.
    // While the calibration draws over the middle of the screen, above or below its band
    // where the work area holds the text there at a size still read with ease.
    void placeOnPrimaryScreen(int heightDivisor);

private:
    // The form as built, narrowed to `area` with its text wrapped, and made smaller until
    // every line of it stands whole there. Returns the factor the text was drawn at.
    double fitInto(const QRect &area);
    bool textWhole(const QRect &area) const;

    struct LabelForm
    {
        QLabel *label;
        QString text;
        QSize minimum;
    };
    QVector<LabelForm> labels;
    QSize formMinimum;
    int placedAt = 0;
    bool placedForCalibration = false;
    // While shown: the calibration's start and end place it again.
    QTimer *calibrationWatch;
};
