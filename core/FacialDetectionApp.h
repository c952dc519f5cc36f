#pragma once

#include "core/Application.h"
#include "core/SettingEntry.h"
#include "core/SoundId.h"
#include "core/SoundWave.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <atomic>

class QTracker;
class QWidget;
class osw_CameraStopped;
class osw_FaceNotFound;
class osw_LipsNotClearlyVisible;
class osw_ExternalMouseMoveDetected;
class osw_AutoCenter;

// The one application object: the settings store, the application-wide signals through which
// the worker, the windows and the hotkeys talk, the feedback sounds, the warning windows and
// the flags that keep the click engine off the program's own windows.
class FacialDetectionApp : public Application
{
    Q_OBJECT
public:
    // Loads every setting (writing missing ones with their defaults) and the sounds.
    FacialDetectionApp(int &argc, char **argv);
    ~FacialDetectionApp() override;

    // The running application object, or nullptr when the QApplication is another one.
    static FacialDetectionApp *instance();

    // --- The settings store. Reads and writes from any thread, by key name. ---
    QVariant getSetting(const QString &key);
    // Stores a known key's new value, writes it to the settings file before returning and
    // emits SettingsChanged. Unknown keys and equal values are ignored.
    void setSetting(const QString &key, const QVariant &value);
    // The same for a batch: one SettingsChanged and one ClickOptionsSettingsChanged at the
    // end when anything changed.
    void setSettings(const QList<QPair<QString, QVariant>> &pairs);
    // Every entry with its changed mark; all marks are cleared.
    QList<SettingEntry> takeChangedSettings();
    // Whether any entry carries its changed mark (a frame's cheap look before taking them).
    bool hasChangedSettings();
    // (Re)loads every key from the file, writing missing ones with their defaults; every
    // entry comes back marked changed.
    void loadAllSettings();
    QVariant readSettingWithDefault(const QString &key, const QVariant &defaultValue);
    void writeSetting(const QString &key, const QVariant &value);
    // How a window's saved place came back: not at all (none saved), as it was saved,
    // changed (no longer fitting: smaller than the window's content needs now, past an edge),
    // or saved on another screen (another size or scale of the primary screen).
    enum class RestoredPlace
    {
        NoneSaved,
        AsSaved,
        Changed,
        OtherScreen
    };
    // Restores the window's place from the settings file, fitted to the work area.
    RestoredPlace restoreWidgetGeometry(QWidget *widget);
    void saveWidgetGeometry(QWidget *widget);
    // Writes what an earlier write could not put in the settings file (for the end of a run);
    // true when the file holds every value stored.
    bool saveUnsavedSettings();
    // The settings file's text as the store holds it: the file, with what could not be written
    // to it laid over (for a copy the user saves). Empty when the file cannot be read.
    QByteArray settingsContent();

    // --- Flags shared with the click engine (plain reads and writes from both threads). ---
    bool isPointerOverOwnWindow() const { return pointerOverClickOptions || pointerOverClickPause; }
    void setPointerOverClickOptions(bool over) { pointerOverClickOptions = over; }
    void setPointerOverClickPause(bool over) { pointerOverClickPause = over; }
    bool isPointerOffScreen() const { return pointerOffScreen; }
    void setPointerOffScreen(bool off) { pointerOffScreen = off; }
    void setExternalMotion(bool detected, int timeMs);
    int externalMotionTime() const { return externalMotionTimeMs; }

    SoundWave &sound(SoundId id) { return sounds[size_t(id)]; }
    void loadSounds();

    // Whether gestures and dwelling click at all; the click engine reads it on every click.
    // Changed through setClickingActive, so that every window showing it hears of the change.
    std::atomic<bool> clickingActive{true};
    // GUI thread. Emits ClickingActiveChanged when the value changes.
    void setClickingActive(bool active);
    // What every end of a run leaves for the next start: no drag armed, clicking active.
    void storeClickOptionsOfAnEnd();
    // The login's autostart entry made to agree with START_AUTOMATICALLY, without a word;
    // when it cannot, what failed in the user's words, and the setting is put back to what is
    // so. GUI thread.
    QString matchAutostartToSetting();
    std::atomic<int> clickCounter{0};
    std::atomic<int> clickCounterResetTime{0};
    double tickFrequency = 1.0;

    osw_FaceNotFound *faceNotFoundWindow() const { return oswFaceNotFound; }
    osw_LipsNotClearlyVisible *lipsNotClearlyVisibleWindow() const { return oswLips; }
    osw_ExternalMouseMoveDetected *externalMouseMoveWindow() const { return oswExternal; }
    osw_AutoCenter *autoCenterWindow() const { return oswAutoCenter; }
    osw_CameraStopped *cameraStoppedWindow() const { return oswCameraStopped; }
    // The warnings shown, placed again on a screen that changed under them.
    void placeWarningsAgain();

    // Refresh guards of the settings window and the main window (GUI thread only).
    bool settingsWindowLoading = false;
    bool mainWindowUpdating = false;
    bool resettingSettings = false;

    QString versionText;

    std::atomic<bool> oswExternalMouseMoveShown{false};
    std::atomic<bool> oswAutoCenterShown{false};
    std::atomic<bool> oswHHSShown{false};

    QTracker *tracker = nullptr;

signals:
    void SettingsChanged();
    void NeedAllSettingsReset();
    void showFaceNotFound();
    void hideFaceNotFound();
    void showLipsNotClearlyVisible();
    void hideLipsNotClearlyVisible();
    void showExternalMouseMoveDetected();
    void hideExternalMouseMoveDetected();
    void showAutoCenter();
    void hideAutoCenter();
    void showHHS();
    void hideHHS();
    void showCameraStopped();
    void hideCameraStopped();
    void ClickOptionsSettingsChanged();
    void ClickingActiveChanged(bool active);
    void cdtSetAttributes(int countdownTime, int centerX, int centerY, int dia, int thickness,
                          QColor color);
    void cdtStartTimer();
    void cdtStopTimer();
    void ttwSetAttributes(QString text, QColor textColor, QFont font, QColor backgroundColor,
                          int alpha, int x, int y);
    void ttwShowText();
    void ttwHideText();
    void togglePlayButton();
    void toggleSmileDwell();

public slots:
    void ResetClickOptions_Softly();
    void ResetClickOptions_Hard();
    void onStartAutomaticallyChanged(bool checked);
    void onSingleClickDesktopChanged(bool checked);

private:
    // Stores one pair under the lock; true when the value changed. The pair goes into `toWrite`.
    bool storeLocked(const QString &key, const QVariant &value, QVariantMap &toWrite);
    // Under the lock: puts the values into the settings file, whole, with those an earlier
    // write could not; a failure keeps them all for the next write and is told once.
    bool writeToFile(const QVariantMap &values);
    // What the file holds for the key, or what this run stored and could not write there yet.
    QVariant fileValue(const QString &key);
    // START_AUTOMATICALLY changed in the store: the entry follows on the GUI thread as soon
    // as the store's call is over, whatever the tracker is doing.
    void followStartAutomatically();
    // Creates or removes the entry; what went wrong, in the user's words, or empty. After a
    // failure START_AUTOMATICALLY says whether an entry is there.
    QString applyAutostart(bool wanted);
    bool isOn(const char *key);

    osw_FaceNotFound *oswFaceNotFound = nullptr;
    osw_LipsNotClearlyVisible *oswLips = nullptr;
    osw_ExternalMouseMoveDetected *oswExternal = nullptr;
    osw_AutoCenter *oswAutoCenter = nullptr;
    osw_CameraStopped *oswCameraStopped = nullptr;

    std::array<SoundWave, size_t(SoundId::Count)> sounds;

    QMap<QString, SettingEntry> settingsMap;
    // Some entry carries its changed mark.
    bool anyChangedMark = false;

    std::atomic<bool> pointerOverClickOptions{false};
    std::atomic<bool> pointerOverClickPause{false};
    std::atomic<bool> pointerOffScreen{false};
    std::atomic<bool> externalMotionDetected{false};
    std::atomic<int> externalMotionTimeMs{0};

    // Values stored in this run that the settings file does not hold (its writes failed).
    QVariantMap unsavedValues;
    bool saveFailureTold = false;
    QString lastSaveFailure;
    // Set while a failed autostart change puts the setting back (GUI thread).
    std::atomic<bool> settlingAutostart{false};
};
