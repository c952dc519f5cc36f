// The four warning dialogs: their forms, their place and their show and hide signals.

#include "core/FacialDetectionApp.h"
#include "feedback/COnScreenText.h"
#include "feedback/osw_AutoCenter.h"
#include "feedback/osw_ExternalMouseMoveDetected.h"
#include "feedback/osw_FaceNotFound.h"
#include "feedback/osw_LipsNotClearlyVisible.h"
#include "platform/Platform.h"
#include "platform/recording/RecordingPointerScreens.h"
#include "platform/recording/RecordingProcess.h"
#include "tests/feedback/QtOverlayChecks.h"
#include "tests/support/Patience.h"
#include "ui_osw_AutoCenter.h"
#include "ui_osw_ExternalMouseMoveDetected.h"
#include "ui_osw_FaceNotFound.h"
#include "ui_osw_LipsNotClearlyVisible.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

FacialDetectionApp *app()
{
    return FacialDetectionApp::instance();
}

struct Form
{
    QString dialogName, labelName;
    QSize size;
    QSizePolicy::Policy policy;
    QSize minimum, labelMinimum;
    QStringList paragraphs;
};

// The form as built on a bare dialog, before the warning fits and places it.
template<class UiForm> void expectForm(const Form &expected)
{
    SCOPED_TRACE(expected.dialogName.toStdString());
    QDialog dialog;
    UiForm form;
    form.setupUi(&dialog);
    EXPECT_EQ(dialog.objectName(), expected.dialogName);
    EXPECT_EQ(dialog.size(), expected.size);
    EXPECT_EQ(dialog.minimumSize(), expected.minimum);
    EXPECT_EQ(dialog.sizePolicy().horizontalPolicy(), expected.policy);
    EXPECT_EQ(dialog.sizePolicy().verticalPolicy(), expected.policy);
    EXPECT_NEAR(dialog.windowOpacity(), 0.5, 0.01);
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
    EXPECT_EQ(form.verticalLayout->objectName(), "verticalLayout");

    QLabel *label = dialog.findChild<QLabel *>(expected.labelName);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->minimumSize(), expected.labelMinimum);
    EXPECT_EQ(label->sizePolicy().horizontalPolicy(), expected.policy);
    EXPECT_EQ(label->font().family(), "Tahoma");
    EXPECT_EQ(label->font().pointSize(), 36);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_TRUE(label->styleSheet().contains("background-color: rgb(0, 0, 0);"));
    EXPECT_TRUE(label->styleSheet().contains("border-radius: 15px;"));
    QTextDocument text;
    text.setHtml(label->text());
    EXPECT_EQ(text.toPlainText().split('\n'), expected.paragraphs);
    EXPECT_TRUE(label->text().contains("color:#ffffff"));
}

} // namespace

TEST(WarningDialogs, FormsCarryTheirNamesSizesAndTexts)
{
    using P = QSizePolicy;
    expectForm<Ui_osw_FaceNotFound>(
        {"osw_FaceNotFound",
         "lab_FaceNotFound",
         {960, 203},
         P::MinimumExpanding,
         {960, 200},
         {940, 180},
         {"Face Not Found!", "Be in the view of the camera and turn your head towards it."}});
    expectForm<Ui_osw_LipsNotClearlyVisible>(
        {"osw_LipsNotClearlyVisible",
         "lab_LipsNotClearlyVisible",
         {960, 202},
         P::MinimumExpanding,
         {960, 200},
         {780, 180},
         {"Lips Not Clearly Visible",
          "Turn your head towards the camera. Make sure lighting is good."}});
    expectForm<Ui_osw_AutoCenter>(
        {"osw_AutoCenter",
         "lab_AutoCenter",
         {802, 200},
         P::Minimum,
         {760, 200},
         {760, 140},
         {"Recentering Mouse Pointer...", "Hold Head Steady to Continue"}});
    expectForm<Ui_osw_ExternalMouseMoveDetected>(
        {"osw_ExternalMouseMoveDetected",
         "lab_MouseMoveRecenter",
         {820, 200},
         P::Minimum,
         {820, 200},
         {800, 140},
         {"External Mouse Motion Detected", "Processing Temporarily Stopped",
          "(Processing will resume after a time lag, and the mouse will recenter if you have "
          "chosen "
          "that)"}});
}

TEST(WarningDialogs, AreClickThroughToolWindowsPlacedOnThePrimaryScreen)
{
    platform::installRecording();
    platform::recordingPointerScreens().setScreens(QRect(1920, 0, 1920, 1080),
                                                   QRect(0, 0, 3840, 1080));
    osw_FaceNotFound face;
    const osw_AutoCenter centre;
    for (const OnScreenWarning *w : {static_cast<const OnScreenWarning *>(&face),
                                     static_cast<const OnScreenWarning *>(&centre)}) {
        EXPECT_EQ(w->windowType(), Qt::Tool);
        expectClickThroughAndNeverFocused(w);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowContextHelpButtonHint);
        EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_FALSE(w->isModal());
        EXPECT_FALSE(w->isVisible());
    }
    // Centred across the primary screen; half way down, or a quarter for the recentring.
    const QSize f = face.frameGeometry().size();
    EXPECT_EQ(face.pos(), QPoint(1920 + 960 - f.width() / 2, 540 - f.height() / 2));
    const QSize c = centre.frameGeometry().size();
    EXPECT_EQ(centre.pos(), QPoint(1920 + 960 - c.width() / 2, 270 - c.height() / 2));
    // Shown on a screen that changed since (or whose scale was not known yet): placed there.
    platform::recordingPointerScreens().setScreens(QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 768));
    face.Show();
    EXPECT_EQ(face.pos(), QPoint(683 - f.width() / 2, 384 - f.height() / 2));
    // The screen changing under the application's warning shown: placed again on the new one;
    // one not shown waits for its showing.
    OnScreenWarning *shown = app()->faceNotFoundWindow();
    const OnScreenWarning *hidden = app()->autoCenterWindow();
    shown->Show();
    const QPoint hiddenAt = hidden->pos();
    platform::recordingPointerScreens().setScreens(QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 600));
    app()->placeWarningsAgain();
    EXPECT_EQ(shown->pos(), QPoint(512 - f.width() / 2, 300 - f.height() / 2));
    EXPECT_EQ(hidden->pos(), hiddenAt);
    // While the calibration draws over the middle of the screen the warning stands below its
    // band, and in the middle again once the calibration has ended.
    platform::recordingPointerScreens().setScreens(QRect(0, 0, 1920, 1080),
                                                   QRect(0, 0, 1920, 1080));
    app()->placeWarningsAgain();
    const QRect middle = shown->frameGeometry();
    CalibrationText.Start("Calibrating...", 700, 260);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shown->frameGeometry().top() >= 540 + kCalibrationPromptBelowCentre; },
        patientMs(5000)))
        << shown->frameGeometry().top();
    CalibrationText.Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->frameGeometry() == middle; }, patientMs(5000)));
    shown->Hide();
}

// Every warning on the screens users have, in logical pixels (800 x 480, 1280 x 720 and 1366 x
// 768 at scale 2, 1366 x 768 at 1.5, 1920 x 1080 at 2, 1280 x 800 at 1.25, 1366 x 768 and 1920 x
// 1080 at 1), a panel at the top: whole in the work area, each line of its text whole, wrapped or
// made smaller; and so while the calibration draws over the middle, clear of its band where the
// screen has room.
class WarningsFit : public ::testing::TestWithParam<QSize>
{};

TEST_P(WarningsFit, EveryLineOfEachStandsWholeInTheWorkArea)
{
    platform::installRecording();
    const QRect area(QPoint(0, 30), GetParam() - QSize(0, 30));
    platform::recordingPointerScreens().setScreens(QRect(QPoint(), GetParam()));
    platform::recordingProcess().setWorkArea(area);
    const QSize screen = GetParam();
    const QRect band(0, screen.height() / 2 - kCalibrationHeadingAboveCentre, screen.width(),
                     kCalibrationHeadingAboveCentre + kCalibrationPromptBelowCentre);
    int warnings = 0;
    for (const bool calibrating : {false, true})
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *w = qobject_cast<OnScreenWarning *>(window);
            if (!w)
                continue;
            warnings += !calibrating;
            if (calibrating && !CalibrationText.isRunning()) {
                CalibrationText.Start("Calibrating...", 0, band.top());
                ASSERT_TRUE(QTest::qWaitFor([] { return CalibrationText.isRunning(); }));
            }
            w->Show();
            SCOPED_TRACE(w->objectName().toStdString() + (calibrating ? " calibrating" : ""));
            const bool besideCalibration = calibrating && !w->frameGeometry().intersects(band);
            if (calibrating && screen.height() >= 768) {
                EXPECT_TRUE(besideCalibration);
            }
            for (const QLabel *label : w->findChildren<QLabel *>()) {
                EXPECT_TRUE(area.contains(w->frameGeometry()) &&
                            w->rect().contains(label->geometry()));
                QTextDocument text; // laid out as the label lays it out
                text.setDocumentMargin(0);
                text.setDefaultFont(label->font());
                text.setHtml(label->text());
                text.setTextWidth(label->contentsRect().width());
                EXPECT_LE(text.idealWidth(), label->contentsRect().width());
                EXPECT_LE(text.size().height(), label->contentsRect().height());
                // Made smaller only where it has to be: the heading as designed on a large screen.
                if (GetParam().width() >= 1920) {
                    EXPECT_GE(text.begin().begin().fragment().charFormat().fontPointSize(), 28);
                }
                // Beside the calibration never so small that the 18 point line is hard to read.
                if (besideCalibration) {
                    EXPECT_GE(text.lastBlock().begin().fragment().charFormat().fontPointSize(),
                              18 * 0.6);
                }
            }
            w->Hide();
        }
    CalibrationText.Stop();
    EXPECT_EQ(warnings, 5);
    platform::recordingProcess().setWorkArea(QRect());
}

INSTANTIATE_TEST_SUITE_P(Screens, WarningsFit,
                         ::testing::Values(QSize(400, 240), QSize(640, 360), QSize(683, 384),
                                           QSize(908, 510), QSize(960, 540), QSize(1024, 640),
                                           QSize(1366, 768), QSize(1920, 1080)));

TEST(WarningDialogs, TheApplicationShowsAndHidesThemFromTheWorkerThread)
{
    osw_ExternalMouseMoveDetected *external = app()->externalMouseMoveWindow();
    osw_AutoCenter *autoCenter = app()->autoCenterWindow();
    onWorkerThread([] {
        emit app()->showExternalMouseMoveDetected();
        emit app()->showAutoCenter();
        emit app()->showFaceNotFound();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return external->isVisible() && autoCenter->isVisible(); },
                                patientMs(5000)));
    EXPECT_TRUE(app()->faceNotFoundWindow()->isVisible());
    EXPECT_TRUE(app()->oswExternalMouseMoveShown);
    EXPECT_TRUE(app()->oswAutoCenterShown);

    onWorkerThread([] {
        emit app()->hideExternalMouseMoveDetected();
        emit app()->hideAutoCenter();
        emit app()->hideAutoCenter(); // repeated: harmless
        emit app()->hideFaceNotFound();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app()->oswAutoCenterShown; }, patientMs(5000)));
    EXPECT_FALSE(autoCenter->isVisible());
    EXPECT_FALSE(external->isVisible());
    EXPECT_FALSE(app()->oswExternalMouseMoveShown);
    EXPECT_FALSE(app()->faceNotFoundWindow()->isVisible());
}
