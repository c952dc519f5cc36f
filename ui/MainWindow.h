#pragma once

#include "ui/settings/SettingsWindow.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

namespace Ui {
class MainWindow;
}
class QTracker;
class ButtonRowScaling;

// The program's main window and the owner of the settings window: the camera preview, the
// click-mode and motion-mode buttons, Play and Temp. Stop, Calibrate, Settings and Exit. It
// wires the tracker, the application and the pointer-following images together, places the
// windows on the very first run, and on quitting stops the worker in order.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    SettingsWindow &settingsWindow() { return settings; }

signals:
    void MainWindowClosing();
    void TrackerProcessCompleted();

public slots:
    void onTrackerProcessCompleted();
    void onHideUponCalibrationCompleted();
    // Hotkey: Play or Temp. Stop, the stop without its question.
    void onTogglePlayButton();
    void onToggleVisibility();
    void onToggleSmileDwell();
    void onSettingsClicked();
    void onExitClicked();
    void onCalibrateClicked();
    void onPlayPauseClicked();
    // The quit sequence without its question, for the end of the session (SIGTERM at a
    // logout, SIGINT): the same resets, so the next start does not inherit a paused or
    // drag-locked state. Closes the quit question when it is open.
    void quitWithoutAsking();

protected:
    // The quit sequence; onExitClicked runs it with no event.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void connectTracker(QTracker *tracker);
    void setUpNotifiers(QTracker *tracker);
    bool coversAClickWindow();
    // What a placement as on the first run places: all of it on the first run; on another
    // screen (its size or scale changed since the windows' places were saved) the settings
    // window too, kept shown or hidden as it is; where the main window and a click window came
    // over each other, those alone.
    enum class Placing
    {
        FirstRun,
        OnAnotherScreen,
        Apart
    };
    void placeWindowsAsOnFirstRun(Placing placing);
    // Where the work area is narrower than the button row as designed needs and nothing placed
    // the window (the click windows hidden), the row is drawn smaller to fit the work area.
    void fitButtonRowToWorkArea();
    // The screens' size, work area or scale changing while it runs: each window that is no
    // longer whole where it stands is brought into the new work area, once the change settles.
    void watchScreens();
    void fitWindowsToChangedScreen();

    void onAppSettingsChanged();
    void onFaceClickClicked(bool checked);
    void onDwellClickClicked(bool checked);
    void onMotionWithSmileClicked(bool checked);
    void onMotionAlwaysClicked(bool checked);
    void onShowHideToggled(bool checked);
    void onPreviewDoubleClicked();
    void hideNotifierImages();

    void applySmileSettings();
    void startFirstTrackingSession();
    // A request that changes engine state, run by the worker at its next event point.
    void queueToTracker(const char *method);
    bool askYesNo(const QString &text);
    // Waits for the worker to report the end of its loop; false when it did not in time.
    bool waitForTrackerToFinish(int timeoutMs);
    // Everything the quit sequence does once it is decided.
    void runQuitSequence();

    Ui::MainWindow *ui;
    // The row of buttons at the bottom, drawn smaller where the window is placed narrower than
    // it needs as designed.
    std::unique_ptr<ButtonRowScaling> buttonRow;
    SettingsWindow settings;
    bool quitInProgress = false;
    bool endRequested = false;
    QTimer screensSettled;
    bool fittingToScreens = false;
    // The last placement as on a first run measured no window manager's frame.
    bool placedWithoutFrames = false;
};
