#include "core/FacialDetectionApp.h"

#include "core/IniFile.h"
#include "core/MessageBoxes.h"
#include "core/SettingsKeys.h"
#include "core/WindowFit.h"
#include "feedback/osw_AutoCenter.h"
#include "feedback/osw_CameraStopped.h"
#include "feedback/osw_ExternalMouseMoveDetected.h"
#include "feedback/osw_FaceNotFound.h"
#include "feedback/osw_LipsNotClearlyVisible.h"
#include "platform/Autostart.h"
#include "platform/Platform.h"
#include "platform/PointerScreens.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QKeySequence>
#include <QLayout>
#include <QWidget>

#include <initializer_list>

#include <opencv2/core/utility.hpp>

namespace {

const char *const kSoundFiles[] = {
    "LMB-Press-Shorter.wav",
    "LMB-Release-Shorter.wav",
    "Click-Shorter.wav",
    "DoubleClick-Shorter.wav",
    "Pluck-Soft.wav",
    "Beep-Short.wav",
    "BeepHi-Short.wav",
    "BeepLo-Short.wav",
    "Tick-Short.wav",
    "Tock-Short.wav",
    "ScrollTick.wav",
    "RightDrag.wav",
    "Zoom.wav",
    "LoudBlink.wav",
};
static_assert(sizeof(kSoundFiles) / sizeof(kSoundFiles[0]) == size_t(SoundId::Count),
              "one file per sound");

// Long enough to read where and why, in a message that closes by itself.
constexpr int SaveFailureNoticeMs = 15000;

bool isKeySequenceKey(const QString &key)
{
    return key.startsWith(QLatin1String("HK_KEYSEQ_"));
}

// Integer settings hold numbers: switches come in as bools from check boxes and as
// "true"/"false" from files of older versions; both are stored as 0 or 1. Text that is not a
// number stays as it is (readers convert it).
QVariant normalisedInt(const QVariant &value)
{
    if (value.userType() == QMetaType::Bool)
        return QVariant(value.toBool() ? 1 : 0);
    if (value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QVariant(1);
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QVariant(0);
        bool ok = false;
        const int number = text.toInt(&ok);
        return ok ? QVariant(number) : value;
    }
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? QVariant(number) : value;
}

// Key sequences are kept in their portable text form, the form the settings file holds.
QVariant normalisedString(const QString &key, const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QKeySequence>())
        return QVariant(value.value<QKeySequence>().toString(QKeySequence::PortableText));
    Q_UNUSED(key)
    return QVariant(value.toString());
}

QVariant normalised(const SettingDefinition &def, const QVariant &value)
{
    return def.isString ? normalisedString(QString::fromLatin1(def.key), value)
                        : normalisedInt(value);
}

bool sameValue(const SettingDefinition &def, const QVariant &a, const QVariant &b)
{
    if (def.isString) {
        const QString key = QString::fromLatin1(def.key);
        if (isKeySequenceKey(key))
            return QKeySequence::fromString(a.toString(), QKeySequence::PortableText) ==
                   QKeySequence::fromString(b.toString(), QKeySequence::PortableText);
        return a.toString() == b.toString();
    }
    bool okA = false, okB = false;
    const int x = a.toInt(&okA), y = b.toInt(&okB);
    if (okA && okB)
        return x == y;
    return a == b;
}

QString geometryKey(QWidget *widget)
{
    return widget->objectName() + "/geometry";
}

// The device pixel ratio the geometry was saved at.
QString geometryScaleKey(QWidget *widget)
{
    return widget->objectName() + "/geometryScale";
}

// The primary screen's size in the desktop's pixels when the geometry was saved.
QString geometryScreenKey(QWidget *widget)
{
    return widget->objectName() + "/geometryScreen";
}

// What the toolkit's saved geometry holds: the frame and the client area when it was saved.
struct SavedPlace
{
    QRect frame;
    QRect client;
    bool maximised = false;
    bool fullScreen = false;
};

// Null rectangles when the data is not of the toolkit's form.
SavedPlace savedPlace(const QByteArray &geometry)
{
    QDataStream stream(geometry);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    qint32 screen = 0, screenWidth = 0;
    quint8 maximised = 0, fullScreen = 0;
    SavedPlace saved;
    QRect normal;
    stream >> magic >> major >> minor >> saved.frame >> normal >> screen >> maximised >>
        fullScreen >> screenWidth >> saved.client;
    if (stream.status() != QDataStream::Ok || magic != 0x1D9D0CB || major != 3)
        return {};
    saved.maximised = maximised != 0;
    saved.fullScreen = fullScreen != 0;
    return saved;
}

} // namespace

const char *soundFileName(SoundId id)
{
    return kSoundFiles[size_t(id)];
}

FacialDetectionApp::FacialDetectionApp(int &argc, char **argv)
    : Application(argc, argv)
{
    oswFaceNotFound = new osw_FaceNotFound(nullptr);
    oswLips = new osw_LipsNotClearlyVisible(nullptr);
    oswExternal = new osw_ExternalMouseMoveDetected(nullptr);
    oswAutoCenter = new osw_AutoCenter(nullptr);
    oswCameraStopped = new osw_CameraStopped(nullptr);
    connect(this, &FacialDetectionApp::showFaceNotFound, oswFaceNotFound, &OnScreenWarning::Show);
    connect(this, &FacialDetectionApp::hideFaceNotFound, oswFaceNotFound, &OnScreenWarning::Hide);
    connect(this, &FacialDetectionApp::showLipsNotClearlyVisible, oswLips, &OnScreenWarning::Show);
    connect(this, &FacialDetectionApp::hideLipsNotClearlyVisible, oswLips, &OnScreenWarning::Hide);
    connect(this, &FacialDetectionApp::showExternalMouseMoveDetected, oswExternal,
            &OnScreenWarning::Show);
    connect(this, &FacialDetectionApp::hideExternalMouseMoveDetected, oswExternal,
            &OnScreenWarning::Hide);
    connect(this, &FacialDetectionApp::showAutoCenter, oswAutoCenter, &OnScreenWarning::Show);
    connect(this, &FacialDetectionApp::hideAutoCenter, oswAutoCenter, &OnScreenWarning::Hide);
    connect(this, &FacialDetectionApp::showCameraStopped, oswCameraStopped, &OnScreenWarning::Show);
    connect(this, &FacialDetectionApp::hideCameraStopped, oswCameraStopped, &OnScreenWarning::Hide);
    // The click engine and the main window read whether these two are on screen.
    connect(oswExternal, &OnScreenWarning::shownChanged, this,
            [this](bool shown) { oswExternalMouseMoveShown = shown; });
    connect(oswAutoCenter, &OnScreenWarning::shownChanged, this,
            [this](bool shown) { oswAutoCenterShown = shown; });

    loadAllSettings();
    keepMessagesAboveClickWindows(this);

    pointerOverClickOptions = false;
    pointerOverClickPause = false;
    pointerOffScreen = false;
    clickingActive = getSetting(SettingKeys::CLICK_OPTION_CLICKING_ACTIVE).toBool();
    clickCounter = 0;
    tickFrequency = cv::getTickFrequency();

    loadSounds();
}

FacialDetectionApp::~FacialDetectionApp()
{
    delete oswCameraStopped;
    delete oswAutoCenter;
    delete oswExternal;
    delete oswLips;
    delete oswFaceNotFound;
}

void FacialDetectionApp::placeWarningsAgain()
{
    for (OnScreenWarning *warning : std::initializer_list<OnScreenWarning *>{
             oswFaceNotFound, oswLips, oswExternal, oswAutoCenter, oswCameraStopped})
        if (warning)
            warning->placeAgainIfShown();
}

FacialDetectionApp *FacialDetectionApp::instance()
{
    return qobject_cast<FacialDetectionApp *>(QCoreApplication::instance());
}

QVariant FacialDetectionApp::getSetting(const QString &key)
{
    std::lock_guard<std::recursive_mutex> lock(settingsMutex);
    auto it = settingsMap.constFind(key);
    return it == settingsMap.constEnd() ? QVariant() : it->value;
}

bool FacialDetectionApp::storeLocked(const QString &key, const QVariant &value,
                                     QVariantMap &toWrite)
{
    const SettingDefinition *def = SettingsSchema::find(key);
    auto it = settingsMap.find(key);
    if (!def || it == settingsMap.end())
        return false;
    const QVariant stored = normalised(*def, value);
    if (sameValue(*def, it->value, stored))
        return false;
    it->value = stored;
    it->changed = true;
    anyChangedMark = true;
    toWrite.insert(key, stored);
    // Only queued from here: the entry follows once the store's call is over. A value put
    // back to what is so after a failed change has nothing to follow.
    if (key == QLatin1String(SettingKeys::START_AUTOMATICALLY) && !settlingAutostart)
        followStartAutomatically();
    return true;
}

bool FacialDetectionApp::writeToFile(const QVariantMap &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        unsavedValues.insert(it.key(), it.value());
    // What the file holds now (a restored profile, say), with every value of this run over it.
    QVariantMap whole;
    QString why;
    if (IniFile::read(settingsFilePath, &whole, &why)) {
        for (auto it = unsavedValues.constBegin(); it != unsavedValues.constEnd(); ++it)
            whole.insert(it.key(), it.value());
        if (IniFile::replaceWhole(settingsFilePath, IniFile::content(whole), &why)) {
            unsavedValues.clear();
            return true;
        }
    }
    lastSaveFailure = why;
    if (saveFailureTold)
        return false;
    // The values still hold for this run; said once, in a message that waits for no hand, and
    // never inside the store's call.
    saveFailureTold = true;
    qWarning().noquote() << "Settings could not be written to" << settingsFilePath << "-" << why
                         << "- changes hold until the program ends";
    const QString text =
        tr("Tovra Mouse could not save its settings to\n%1:\n%2.\n\nWhat you change holds only "
           "until Tovra Mouse ends. It tries again at every change and at its end. This message "
           "closes by itself.")
            .arg(QDir::toNativeSeparators(settingsFilePath), why);
    QMetaObject::invokeMethod(
        this,
        [text] {
            showClosingMessage(QMessageBox::Warning, tr("Settings Not Saved"), text,
                               SaveFailureNoticeMs);
        },
        Qt::QueuedConnection);
    return false;
}

bool FacialDetectionApp::saveUnsavedSettings()
{
    std::lock_guard<std::recursive_mutex> lock(settingsMutex);
    if (unsavedValues.isEmpty() || writeToFile({}))
        return true;
    qWarning().noquote() << "The settings changed in this run could not be saved to"
                         << settingsFilePath << "-" << lastSaveFailure;
    return false;
}

QByteArray FacialDetectionApp::settingsContent()
{
    std::lock_guard<std::recursive_mutex> lock(settingsMutex);
    QVariantMap whole;
    QString why;
    if (!IniFile::read(settingsFilePath, &whole, &why))
        return QByteArray();
    for (auto it = unsavedValues.constBegin(); it != unsavedValues.constEnd(); ++it)
        whole.insert(it.key(), it.value());
    return IniFile::content(whole);
}

QVariant FacialDetectionApp::fileValue(const QString &key)
{
    std::lock_guard<std::recursive_mutex> lock(settingsMutex);
    if (unsavedValues.contains(key))
        return unsavedValues.value(key);
    QVariantMap values;
    QString why;
    IniFile::read(settingsFilePath, &values, &why);
    return values.value(key);
}

void FacialDetectionApp::setSetting(const QString &key, const QVariant &value)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(settingsMutex);
        QVariantMap toWrite;
        changed = storeLocked(key, value, toWrite);
        if (changed)
            writeToFile(toWrite);
    }
    // Emitted without the lock: a receiver on another thread may ask the user something
    // while the worker must go on reading settings.
    if (changed)
        emit SettingsChanged();
}

void FacialDetectionApp::setSettings(const QList<QPair<QString, QVariant>> &pairs)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(settingsMutex);
        QVariantMap toWrite;
        for (const auto &pair : pairs)
            changed = storeLocked(pair.first, pair.second, toWrite) || changed;
        if (changed)
            writeToFile(toWrite);
    }
    if (changed) {
        emit SettingsChanged();
        emit ClickOptionsSettingsChanged();
    }
}

QList<SettingEntry> FacialDetectionApp::takeChangedSettings()
{
    std::lock_guard<std::recursive_mutex> lock(settingsMutex);
    QList<SettingEntry> entries;
    entries.reserve(settingsMap.size());
    for (auto it = settingsMap.begin(); it != settingsMap.end(); ++it) {
        entries.append(*it);
        it->changed = false;
    }
    anyChangedMark = false;
    return entries;
}

bool FacialDetectionApp::hasChangedSettings()
{
    std::lock_guard<std::recursive_mutex> lock(settingsMutex);
    return anyChangedMark;
}

void FacialDetectionApp::loadAllSettings()
{
    // A reload (a restored file) may change START_AUTOMATICALLY; the first load leaves the
    // entry to the start-up's application of every setting.
    bool reload = false;
    {
        std::lock_guard<std::recursive_mutex> lock(settingsMutex);
        reload = !settingsMap.isEmpty();
        // The file as it is now wins over what an earlier write could not save.
        unsavedValues.clear();
        // One pass over the file: a missing file is created holding every key.
        QVariantMap file, missing;
        QString why;
        IniFile::read(settingsFilePath, &file, &why);
        const SettingDefinition *defs = SettingsSchema::definitions();
        for (std::size_t i = 0; i < SettingsSchema::count(); ++i) {
            const SettingDefinition &def = defs[i];
            const QString key = QString::fromLatin1(def.key);
            const QVariant fallback = SettingsSchema::loadDefault(def);
            if (!file.contains(key))
                missing.insert(key, fallback);
            QVariant raw = file.value(key, fallback);
            // An unquoted comma makes the INI reader split a text into a list.
            if (raw.userType() == QMetaType::QStringList)
                raw = raw.toStringList().join(QLatin1Char(','));
            settingsMap.insert(
                key, SettingEntry{key, def.isString ? QVariant(raw.toString()) : normalisedInt(raw),
                                  true});
        }
        anyChangedMark = true;
        if (!missing.isEmpty())
            writeToFile(missing);
    }
    if (reload)
        followStartAutomatically();
    emit SettingsChanged();
}

QVariant FacialDetectionApp::readSettingWithDefault(const QString &key,
                                                    const QVariant &defaultValue)
{
    std::lock_guard<std::recursive_mutex> lock(settingsMutex);
    const QVariant value = fileValue(key);
    if (value.isValid())
        return value;
    writeToFile({{key, defaultValue}});
    return defaultValue;
}

void FacialDetectionApp::writeSetting(const QString &key, const QVariant &value)
{
    std::lock_guard<std::recursive_mutex> lock(settingsMutex);
    writeToFile({{key, value}});
}

FacialDetectionApp::RestoredPlace FacialDetectionApp::restoreWidgetGeometry(QWidget *widget)
{
    if (!widget)
        return RestoredPlace::NoneSaved;
    QByteArray geometry;
    double savedScale = 0;
    QSize savedScreen;
    {
        std::lock_guard<std::recursive_mutex> lock(settingsMutex);
        geometry = fileValue(geometryKey(widget)).toByteArray();
        savedScale = fileValue(geometryScaleKey(widget)).toDouble();
        savedScreen = fileValue(geometryScreenKey(widget)).toSize();
    }
    if (geometry.isEmpty())
        return RestoredPlace::NoneSaved;
    const SavedPlace saved = savedPlace(geometry);
    const double scale = platform::pointerScreens().devicePixelRatio();
    const bool sameScale = savedScale <= 0 || qFuzzyCompare(savedScale, scale);
    const QSize screen = platform::pointerScreens().primaryScreen().size();
    const bool otherScreen =
        !sameScale || (savedScreen.isValid() && !screen.isEmpty() && savedScreen != screen);
    // The least size its content needs, which the window takes when it is first shown, in
    // force before the restore: a saved size below it is seen here as a place that no longer
    // fits.
    if (QLayout *layout = widget->layout())
        layout->activate();
    // The toolkit restores nothing saved on a screen more than a quarter wider or narrower (in
    // logical pixels): a laptop's own screen after a desk's monitor, another scale.
    if (!widget->restoreGeometry(geometry))
        return otherScreen || !saved.frame.isNull() ? RestoredPlace::OtherScreen
                                                    : RestoredPlace::NoneSaved;
    // Saved at another scale, the place is where it was on the screen, not where the same
    // logical numbers point now (mid-screen or past an edge); the size stays, in logical
    // pixels, what the window's content needs.
    if (!sameScale && !saved.frame.isNull())
        widget->move(QPoint(int(saved.frame.x() * savedScale / scale),
                            int(saved.frame.y() * savedScale / scale)));
    // A place that does not fit the screen as it is now is fitted, not restored as it was.
    fitToWorkArea(widget);
    if (otherScreen)
        return RestoredPlace::OtherScreen;
    if (saved.client.isNull())
        return RestoredPlace::Changed;
    if (saved.maximised || saved.fullScreen || widget->geometry() == saved.client)
        return RestoredPlace::AsSaved;
    return RestoredPlace::Changed;
}

void FacialDetectionApp::saveWidgetGeometry(QWidget *widget)
{
    if (!widget)
        return;
    std::lock_guard<std::recursive_mutex> lock(settingsMutex);
    writeToFile({{geometryKey(widget), widget->saveGeometry()},
                 {geometryScaleKey(widget), platform::pointerScreens().devicePixelRatio()},
                 {geometryScreenKey(widget), platform::pointerScreens().primaryScreen().size()}});
}

void FacialDetectionApp::setExternalMotion(bool detected, int timeMs)
{
    if (detected) {
        externalMotionTimeMs = timeMs;
        externalMotionDetected = true;
    } else {
        externalMotionDetected = false;
    }
}

void FacialDetectionApp::setClickingActive(bool active)
{
    if (clickingActive.exchange(active) != active)
        emit ClickingActiveChanged(active);
}

void FacialDetectionApp::storeClickOptionsOfAnEnd()
{
    using namespace SettingKeys;
    setSettings({{CLICK_OPTION_DRAG_MODE_LOCKED, 0},
                 {CLICK_OPTION_DRAG_MODE, 0},
                 {CLICK_OPTION_CLICKING_ACTIVE, 1}});
}

void FacialDetectionApp::loadSounds()
{
    for (size_t i = 0; i < sounds.size(); ++i)
        sounds[i].load(kSoundFiles[i]);
}

bool FacialDetectionApp::isOn(const char *key)
{
    return getSetting(QString::fromLatin1(key)).toInt() != 0;
}

void FacialDetectionApp::ResetClickOptions_Hard()
{
    using namespace SettingKeys;
    setSettings({
        {CLICK_OPTION_LEFT_CLICK, 1},
        {CLICK_OPTION_RIGHT_CLICK, 0},
        {CLICK_OPTION_LEFT_CLICK_LOCKED, 0},
        {CLICK_OPTION_RIGHT_CLICK_LOCKED, 0},
        {CLICK_OPTION_TIMES2_MODE, 0},
        {CLICK_OPTION_DRAG_MODE, 0},
        {CLICK_OPTION_SCROLL_MODE, 0},
        {CLICK_OPTION_TIMES2_MODE_LOCKED, 0},
        {CLICK_OPTION_DRAG_MODE_LOCKED, 0},
        {CLICK_OPTION_SCROLL_MODE_LOCKED, 0},
    });
}

void FacialDetectionApp::ResetClickOptions_Softly()
{
    using namespace SettingKeys;
    bool written = false;

    const bool buttonKept =
        (isOn(CLICK_OPTION_LEFT_CLICK) && isOn(CLICK_OPTION_LEFT_CLICK_LOCKED)) ||
        (isOn(CLICK_OPTION_RIGHT_CLICK) && isOn(CLICK_OPTION_RIGHT_CLICK_LOCKED));
    if (!buttonKept) {
        setSettings({{CLICK_OPTION_RIGHT_CLICK_LOCKED, 0},
                     {CLICK_OPTION_RIGHT_CLICK, 0},
                     {CLICK_OPTION_LEFT_CLICK_LOCKED, 0},
                     {CLICK_OPTION_LEFT_CLICK, 1}});
        written = true;
    }

    const bool doubleOrDragKept =
        (isOn(CLICK_OPTION_TIMES2_MODE) && isOn(CLICK_OPTION_TIMES2_MODE_LOCKED)) ||
        (isOn(CLICK_OPTION_DRAG_MODE) && isOn(CLICK_OPTION_DRAG_MODE_LOCKED));
    if (!doubleOrDragKept) {
        setSettings({{CLICK_OPTION_DRAG_MODE_LOCKED, 0},
                     {CLICK_OPTION_DRAG_MODE, 0},
                     {CLICK_OPTION_TIMES2_MODE_LOCKED, 0},
                     {CLICK_OPTION_TIMES2_MODE, 0}});
        written = true;
    }

    const bool scrollKept = isOn(CLICK_OPTION_SCROLL_MODE) && isOn(CLICK_OPTION_SCROLL_MODE_LOCKED);
    if (!scrollKept) {
        setSettings({{CLICK_OPTION_SCROLL_MODE_LOCKED, 0}, {CLICK_OPTION_SCROLL_MODE, 0}});
        written = true;
    }

    if (written)
        emit ClickOptionsSettingsChanged();
}

void FacialDetectionApp::onStartAutomaticallyChanged(bool checked)
{
    // Told without a question: the box already shows what is so, and nothing waits for a hand.
    const QString failure = applyAutostart(checked);
    if (!failure.isEmpty())
        showClosingMessage(QMessageBox::Warning, tr("Warning: Command Failed"), failure);
}

void FacialDetectionApp::followStartAutomatically()
{
    // Queued: never inside the store's call (a failure asks the user), and never on the
    // worker's thread.
    QMetaObject::invokeMethod(
        this,
        [this] {
            onStartAutomaticallyChanged(getSetting(SettingKeys::START_AUTOMATICALLY).toBool());
        },
        Qt::QueuedConnection);
}

QString FacialDetectionApp::matchAutostartToSetting()
{
    return applyAutostart(getSetting(SettingKeys::START_AUTOMATICALLY).toBool());
}

QString FacialDetectionApp::applyAutostart(bool wanted)
{
    platform::Autostart &autostart = platform::autostart();
    const QString entry = autostart.entryPath();
    QString failure;
    // Without a folder there is no entry to remove: only a wanted one is missed.
    if (entry.isEmpty()) {
        if (wanted)
            failure = tr("Could not find the autostart folder (%1), which holds the programs "
                         "that start when you log in: Tovra Mouse was not added to them.")
                          .arg(autostart.folderDescription());
    } else if (wanted != autostart.isEnabled()) {
        if (wanted && !autostart.enable(QCoreApplication::applicationFilePath()))
            failure =
                tr("Could not write %1: Tovra Mouse will not start when you log in.").arg(entry);
        else if (!wanted && !autostart.disable())
            failure =
                tr("Could not remove %1: Tovra Mouse will still start when you log in.").arg(entry);
    }
    if (!failure.isEmpty()) {
        // Both callers tell it in a message that closes by itself.
        failure += QLatin1Char(' ') + tr("This message closes by itself.");
        // The box and the file show what is so: ticked while an entry stays, unticked without.
        settlingAutostart = true;
        setSetting(QString::fromLatin1(SettingKeys::START_AUTOMATICALLY), autostart.isEnabled());
        settlingAutostart = false;
    }
    return failure;
}

void FacialDetectionApp::onSingleClickDesktopChanged(bool checked)
{
    // Single-click opening of desktop icons belongs to the user's file manager on Linux;
    // the program has no business rewriting it. Kept as a slot for callers that connect it.
    Q_UNUSED(checked)
}
