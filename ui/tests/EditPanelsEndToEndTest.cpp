#include "UiTestSupport.h"

#include "app/CSupportApp.h"
#include "app/CommandStack.h"
#include "app/DlpOrvaneApp.h"
#include "geometry/DModelOperator.h"
#include "geometry/Model.h"
#include "io/DModelIoManager.h"
#include "render/CContext.h"
#include "render/COrvaneFrame.h"
#include "render/DRenderHost.h"
#include "render/DRotateModelInteractor.h"
#include "render/DViewInput.h"
#include "render/GLBox.h"
#include "render/GlMath.h"
#include "testsupport/TestFiles.h"
#include "ui/BasicModelCreateWidget.h"
#include "ui/CDlpMainWindow.h"
#include "ui/DlpLoginW.h"
#include "ui/DlpMainWindow.h"
#include "ui/DlpMenuBar.h"
#include "ui/DlpModelOperateWidget.h"
#include "ui/DlpScaleWidget.h"
#include "ui/LanguageChooser.h"
#include "ui/SdModelInfos.h"
#include "ui/SdModelLayout.h"
#include "ui/SdModelRorate.h"
#include "ui/SdSupportConfigFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

using Button = DlpModelOperateWidget::Button;

// Runs `act` on the first modal dialog of type T that appears (polling), once.
template <typename T> void whenModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(20);
}

class EditPanels : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        qputenv("RESINOR_DISCOVERY_TARGET", "127.0.0.1");
        m_userFolder = uitest::isolatedUserFolder();
        ASSERT_TRUE(m_files.isValid());
        ASSERT_TRUE(uitest::useLanguage(QStringLiteral("en")));
    }

    QString writeBox(const QString &name, float x, float y, float z)
    {
        const QString path = m_files.filePath(name);
        testsupport::writeFile(path,
                               testsupport::binaryStl(testsupport::boxTriangles(0, 0, 0, x, y, z)));
        return path;
    }

    // The window started the way a user starts it with a part named on the command line.
    std::unique_ptr<CDlpMainWindow> startWith(const QString &part)
    {
        auto window = std::make_unique<CDlpMainWindow>(QStringList{part}, nullptr, m_userFolder,
                                                       uitest::programFolder());
        window->showNormal();
        window->setGeometry(0, 0, 1280, 800);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        for (int i = 0; i < 200 && (window->app()->scene().models().empty() ||
                                    window->app()->getImportManager()->isLoading());
             ++i)
            QTest::qWait(25);
        uitest::settle();
        window->glBox()->grabFramebuffer();
        EXPECT_EQ(window->app()->scene().models().size(), 1u);
        // Other test programs may share the X server: nothing below relies on the window being
        // the active one.
        window->activateWindow();
        return window;
    }

    static std::shared_ptr<Model> only(CDlpMainWindow &w)
    {
        return w.app()->scene().models().front();
    }

    static Vec3f extent(const std::shared_ptr<Model> &m)
    {
        m->recomputeBounds();
        return m->extent();
    }

    static void pressToolButton(CDlpMainWindow &w, Button which)
    {
        QTest::mouseClick(w.mainWindow()->toolStrip()->button(which), Qt::LeftButton);
        uitest::settle();
    }

    // Gives `widget` the keyboard focus of its window, as a click into it does.
    static void focus(QWidget *widget)
    {
        widget->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(widget->window()->focusWidget(), widget);
    }

    // Shortcut keys are pressed with the 3D view under the keyboard. Other test programs may
    // share the X server and hold its focus, so the window is made Qt's active one directly.
    static void activate(QWidget *widget)
    {
        QApplication::setActiveWindow(widget->window());
        widget->setFocus(Qt::MouseFocusReason);
    }

    static void typeInto(QLineEdit *field, const QString &text)
    {
        focus(field);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        uitest::settle();
    }

    // The widget pixel of the view where the world point `p` is drawn.
    static QPoint pixelOf(CDlpMainWindow &w, const Vec3f &p)
    {
        Orvane3Ds::COrvaneFrame *frame = w.renderHost()->engine().frame().get();
        GLBox *view = w.glBox();
        const Vec3f ndc = Orvane3Ds::projectPoint(frame->viewProjection(), p);
        return {int((ndc.x + 1.0f) * 0.5f * view->width()),
                view->height() - 1 - int((ndc.y + 1.0f) * 0.5f * view->height())};
    }

    // Where the ray under a pixel of the view meets the platform plane z = 0.
    static Vec3f planePoint(CDlpMainWindow &w, const QPoint &p)
    {
        Orvane3Ds::COrvaneFrame *frame = w.renderHost()->engine().frame().get();
        const Ray ray = frame->pickRay(p.x(), p.y(), w.glBox()->width(), w.glBox()->height());
        return ray.origin + ray.direction * (-ray.origin.z / ray.direction.z);
    }

    // A left-button drag in the view, as a mouse makes it: press, six moves, release.
    static void dragInView(CDlpMainWindow &w, const QPoint &from, const QPoint &to)
    {
        GLBox *view = w.glBox();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 6; ++i) {
            QMouseEvent move(QEvent::MouseMove, from + (to - from) * i / 6, Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
        }
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
        uitest::settle();
    }

    // Ends the window as the test harness does (the save question is the main window's own
    // test).
    static void closeWindow(std::unique_ptr<CDlpMainWindow> &w) { w.reset(); }

    QString screenshotPath(const QString &name)
    {
        const QString folder = QDir(QCoreApplication::applicationDirPath())
                                   .absoluteFilePath(QStringLiteral("screenshots"));
        QDir().mkpath(folder);
        return QStringLiteral("%1/%2.png").arg(folder, name);
    }

    QString m_userFolder;
    QTemporaryDir m_files;
};

// ---- scale panel ---------------------------------------------------------------------------

TEST_F(EditPanels, scaleButtonOpensThePanelAndAFactorScalesTheModelUndoRedoByKeys)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 20, 10, 5));
    pressToolButton(*window, DlpModelOperateWidget::Scale);
    auto *panel = qobject_cast<DlpScaleWidget *>(window->mainWindow()->panel(Button::Scale));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->sizeField(0)->text(), QStringLiteral("20.00"));
    EXPECT_EQ(panel->factorField(0)->text(), QStringLiteral("1.00"));
    auto model = only(*window);
    const QByteArray before(reinterpret_cast<const char *>(model->vertices().data()),
                            int(model->vertices().size() * sizeof(Point3f)));
    typeInto(panel->factorField(0), QStringLiteral("2"));
    Vec3f e = extent(model);
    EXPECT_NEAR(e.x, 40.0f, 1e-3);
    EXPECT_NEAR(e.y, 20.0f, 1e-3) << "locked: all axes follow";
    EXPECT_NEAR(e.z, 10.0f, 1e-3);
    EXPECT_EQ(model->boundingBox().min.z, 0.0f);
    EXPECT_EQ(panel->sizeField(1)->text(), QStringLiteral("20.00"));

    QAction *undo = window->dlpMenuBar()->action(QStringLiteral("undo"));
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Scale"));
    activate(window->glBox());
    QTest::keyClick(window->glBox(), Qt::Key_Z, Qt::ControlModifier);
    uitest::settle();
    const QByteArray after(reinterpret_cast<const char *>(model->vertices().data()),
                           int(model->vertices().size() * sizeof(Point3f)));
    EXPECT_EQ(after, before) << "Ctrl+Z gives the imported vertices back";
    EXPECT_EQ(panel->sizeField(0)->text(), QStringLiteral("20.00")) << "the panel follows";
    activate(window->glBox());
    QTest::keyClick(window->glBox(), Qt::Key_Y, Qt::ControlModifier);
    uitest::settle();
    EXPECT_NEAR(extent(model).x, 40.0f, 1e-3);
    QTest::keyClick(window->glBox(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    uitest::settle();
    EXPECT_NEAR(extent(model).x, 40.0f, 1e-3) << "nothing left to redo";
    closeWindow(window);
}

// Typing "1.5" scales at each usable digit but makes one undo step; a number typed after the
// edit ended is a step of its own.
TEST_F(EditPanels, theDigitsOfOneTypedNumberAreOneUndoStep)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 20, 10, 5));
    pressToolButton(*window, DlpModelOperateWidget::Scale);
    auto *panel = qobject_cast<DlpScaleWidget *>(window->mainWindow()->panel(Button::Scale));
    ASSERT_TRUE(panel);
    auto model = only(*window);
    auto vertices = [&model] {
        return QByteArray(reinterpret_cast<const char *>(model->vertices().data()),
                          int(model->vertices().size() * sizeof(Point3f)));
    };
    const QByteArray imported = vertices();
    const std::size_t depth = window->app()->commandStack().undoList().size();

    typeInto(panel->factorField(0), QStringLiteral("1.5"));
    EXPECT_NEAR(extent(model).x, 30.0f, 1e-3);
    EXPECT_EQ(window->app()->commandStack().undoList().size(), depth + 1);
    // The edit ends (Enter), then a second number: a second step.
    QTest::keyClick(panel->factorField(0), Qt::Key_Return);
    uitest::settle();
    const QByteArray once = vertices();
    typeInto(panel->factorField(1), QStringLiteral("2"));
    EXPECT_NEAR(extent(model).y, 30.0f, 1e-3) << "twice the size after 1.5";
    EXPECT_EQ(window->app()->commandStack().undoList().size(), depth + 2);

    activate(window->glBox());
    QTest::keyClick(window->glBox(), Qt::Key_Z, Qt::ControlModifier);
    uitest::settle();
    EXPECT_EQ(vertices(), once) << "the first undo takes back the second number only";
    QTest::keyClick(window->glBox(), Qt::Key_Z, Qt::ControlModifier);
    uitest::settle();
    EXPECT_EQ(vertices(), imported) << "the second takes back all of 1.5";
    EXPECT_EQ(window->app()->commandStack().undoList().size(), depth);
    QTest::keyClick(window->glBox(), Qt::Key_Y, Qt::ControlModifier);
    uitest::settle();
    EXPECT_EQ(vertices(), once) << "redo gives 1.5 in one step";
    closeWindow(window);
}

struct FieldCase {
    const char *name;
    bool factor;
    int axis;
    const char *typed;
    const char *shown;
    Vec3f extent; // of a 10 x 10 x 10 box afterwards
    bool unlock;
};

class ScaleFieldRules : public EditPanels, public ::testing::WithParamInterface<FieldCase>
{
};

TEST_P(ScaleFieldRules, onlyWhatIsValidIsApplied)
{
    const FieldCase &c = GetParam();
    auto window = startWith(writeBox(QStringLiteral("cube.stl"), 10, 10, 10));
    pressToolButton(*window, DlpModelOperateWidget::Scale);
    auto *panel = qobject_cast<DlpScaleWidget *>(window->mainWindow()->panel(Button::Scale));
    ASSERT_TRUE(panel);
    if (c.unlock)
        QTest::mouseClick(panel->lockButton(), Qt::LeftButton);
    QLineEdit *field = c.factor ? panel->factorField(c.axis) : panel->sizeField(c.axis);
    typeInto(field, QLatin1String(c.typed));
    EXPECT_EQ(field->text(), QLatin1String(c.shown));
    const Vec3f e = extent(only(*window));
    EXPECT_NEAR(e.x, c.extent.x, 1e-3);
    EXPECT_NEAR(e.y, c.extent.y, 1e-3);
    EXPECT_NEAR(e.z, c.extent.z, 1e-3);
    closeWindow(window);
}

const FieldCase kFieldCases[] = {
    {"EighthDecimalIsRemoved",
     true,
     0,
     "1.12345678",
     "1.1234567",
     {11.234567f, 11.234567f, 11.234567f},
     false},
    {"SecondPointIsRemoved", true, 0, "1.5.", "1.5", {15, 15, 15}, false},
    {"ZeroFactorIsNeverApplied", true, 1, "0", "0", {10, 10, 10}, false},
    {"ZeroPointZeroIsNeverApplied", true, 1, "0.0", "0.0", {10, 10, 10}, false},
    {"LettersAreDropped", false, 2, "12a", "12", {12, 12, 12}, false},
    {"UnlockedSizeYScalesOnlyY", false, 1, "20", "20", {10, 20, 10}, true},
    {"UnlockedFactorZScalesOnlyZ", true, 2, "3", "3", {10, 10, 30}, true},
};

INSTANTIATE_TEST_SUITE_P(DlpScaleWidget, ScaleFieldRules, ::testing::ValuesIn(kFieldCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditPanels, emptiedFieldGetsItsValueBackWhenTheEditEnds)
{
    auto window = startWith(writeBox(QStringLiteral("cube.stl"), 10, 10, 10));
    pressToolButton(*window, DlpModelOperateWidget::Scale);
    auto *panel = qobject_cast<DlpScaleWidget *>(window->mainWindow()->panel(Button::Scale));
    typeInto(panel->sizeField(0), QString());
    QTest::keyClick(panel->sizeField(0), Qt::Key_Return);
    EXPECT_EQ(panel->sizeField(0)->text(), QStringLiteral("10.00"));
    EXPECT_NEAR(extent(only(*window)).x, 10.0f, 1e-4);
    closeWindow(window);
}

TEST_F(EditPanels, volumeBelowTenCubicMillimetresShowsLessThanAHundredth)
{
    auto window = startWith(writeBox(QStringLiteral("tiny.stl"), 2, 2, 2));
    pressToolButton(*window, DlpModelOperateWidget::Scale);
    auto *panel = qobject_cast<DlpScaleWidget *>(window->mainWindow()->panel(Button::Scale));
    EXPECT_EQ(panel->volumeLabel()->text(), QStringLiteral("<0.01 cm^3"));
    closeWindow(window);
}

TEST_F(EditPanels, resetPutsTheReferenceSizeBack)
{
    auto window = startWith(writeBox(QStringLiteral("cube.stl"), 10, 10, 10));
    pressToolButton(*window, DlpModelOperateWidget::Scale);
    auto *panel = qobject_cast<DlpScaleWidget *>(window->mainWindow()->panel(Button::Scale));
    typeInto(panel->factorField(0), QStringLiteral("1.5"));
    ASSERT_NEAR(extent(only(*window)).x, 15.0f, 1e-3);
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    uitest::settle();
    EXPECT_NEAR(extent(only(*window)).x, 10.0f, 1e-3);
    EXPECT_EQ(panel->factorField(0)->text(), QStringLiteral("1.00"));
    closeWindow(window);
}

// Sizes and factors along the model's own axes, factors of its current size: a turned model
// that was never scaled reads 1.00 everywhere, and 0.6 typed on a model at 0.5 makes it smaller.
// The world extents of a box a x b turned by 30 degrees about Z, a cos 30 + b sin 30 by
// a sin 30 + b cos 30, check the own-axis sizes independently.
TEST_F(EditPanels, scaleFactorsAreOfTheCurrentSizeAlongTheModelsOwnAxes)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 20, 10, 5));
    auto model = only(*window);
    const float c30 = std::cos(30.0f * 3.14159265f / 180.0f);
    const float s30 = 0.5f;
    auto expectTurnedBox = [&](float a, float b, float h) {
        const Vec3f e = extent(model);
        EXPECT_NEAR(e.x, a * c30 + b * s30, 2e-3);
        EXPECT_NEAR(e.y, a * s30 + b * c30, 2e-3);
        EXPECT_NEAR(e.z, h, 1e-3);
    };
    pressToolButton(*window, DlpModelOperateWidget::Rorate);
    auto *rotate = qobject_cast<SdModelRorate *>(window->mainWindow()->panel(Button::Rorate));
    ASSERT_TRUE(rotate && rotate->isVisible());
    focus(rotate->spinBox(2));
    rotate->spinBox(2)->selectAll();
    QTest::keyClicks(rotate->spinBox(2), QStringLiteral("30"));
    QTest::keyClick(rotate->spinBox(2), Qt::Key_Return);
    uitest::settle();
    expectTurnedBox(20, 10, 5);

    pressToolButton(*window, DlpModelOperateWidget::Scale);
    auto *panel = qobject_cast<DlpScaleWidget *>(window->mainWindow()->panel(Button::Scale));
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->noteLabel()->text(),
              QStringLiteral("Factors multiply the current size, along the model's own axes. "
                             "Reset gives back the imported size."));
    auto fields = [&](QLineEdit *(DlpScaleWidget::*field)(int) const) {
        return QStringList{(panel->*field)(0)->text(), (panel->*field)(1)->text(),
                           (panel->*field)(2)->text()};
    };
    const QStringList ones{QStringLiteral("1.00"), QStringLiteral("1.00"), QStringLiteral("1.00")};
    EXPECT_EQ(fields(&DlpScaleWidget::factorField), ones) << "a turn scales nothing";
    EXPECT_EQ(
        fields(&DlpScaleWidget::sizeField),
        (QStringList{QStringLiteral("20.00"), QStringLiteral("10.00"), QStringLiteral("5.00")}));

    // Half, then 0.6 of that: 0.3 of the imported size.
    typeInto(panel->factorField(0), QStringLiteral("0.5"));
    QTest::keyClick(panel->factorField(0), Qt::Key_Return);
    uitest::settle();
    expectTurnedBox(10, 5, 2.5f);
    EXPECT_EQ(fields(&DlpScaleWidget::factorField), ones) << "the next factor is of this size";
    typeInto(panel->factorField(0), QStringLiteral("0.6"));
    EXPECT_EQ(panel->factorField(1)->text(), QStringLiteral("0.60")) << "locked: all follow";
    QTest::keyClick(panel->factorField(0), Qt::Key_Return);
    uitest::settle();
    expectTurnedBox(6, 3, 1.5f);
    EXPECT_EQ(
        fields(&DlpScaleWidget::sizeField),
        (QStringList{QStringLiteral("6.00"), QStringLiteral("3.00"), QStringLiteral("1.50")}));

    // Unlocked, a factor stretches the model along its own axis, turned with it.
    QTest::mouseClick(panel->lockButton(), Qt::LeftButton);
    typeInto(panel->factorField(1), QStringLiteral("2"));
    QTest::keyClick(panel->factorField(1), Qt::Key_Return);
    uitest::settle();
    expectTurnedBox(6, 6, 1.5f);
    EXPECT_EQ(panel->sizeField(1)->text(), QStringLiteral("6.00"));

    // Reset gives the imported size back, still turned.
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    uitest::settle();
    expectTurnedBox(20, 10, 5);
    EXPECT_EQ(fields(&DlpScaleWidget::factorField), ones);
    closeWindow(window);
}

// ---- rotate panel ------------------------------------------------------------------------

TEST_F(EditPanels, rotatePanelTurnsTheModelByTheTypedAngleAndRestsItOnThePlatform)
{
    auto window = startWith(writeBox(QStringLiteral("bar.stl"), 20, 10, 4));
    pressToolButton(*window, DlpModelOperateWidget::Rorate);
    auto *panel = qobject_cast<SdModelRorate *>(window->mainWindow()->panel(Button::Rorate));
    ASSERT_TRUE(panel && panel->isVisible());
    Orvane3Ds::COrvaneFrame *frame = window->renderHost()->engine().frame().get();
    EXPECT_TRUE(frame->interactor()) << "the rotate tool is on while the panel shows";
    EXPECT_TRUE(frame->excirclesShown());
    QSpinBox *x = panel->spinBox(0);
    focus(x);
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("90"));
    QTest::keyClick(x, Qt::Key_Return);
    uitest::settle();
    const Vec3f e = extent(only(*window));
    EXPECT_NEAR(e.x, 20.0f, 1e-3);
    EXPECT_NEAR(e.y, 4.0f, 1e-3) << "y and z swapped";
    EXPECT_NEAR(e.z, 10.0f, 1e-3);
    EXPECT_NEAR(only(*window)->boundingBox().min.z, 0.0f, 1e-5);
    // Reset takes the turn back.
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    uitest::settle();
    EXPECT_NEAR(extent(only(*window)).z, 4.0f, 1e-3);
    EXPECT_EQ(x->value(), 0);
    pressToolButton(*window, DlpModelOperateWidget::Rorate);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(frame->interactor()) << "hiding the panel removes the tool";
    closeWindow(window);
}

TEST_F(EditPanels, changingOneAngleZeroesTheOthers)
{
    auto window = startWith(writeBox(QStringLiteral("bar.stl"), 20, 10, 4));
    pressToolButton(*window, DlpModelOperateWidget::Rorate);
    auto *panel = qobject_cast<SdModelRorate *>(window->mainWindow()->panel(Button::Rorate));
    panel->spinBox(1)->setValue(30);
    focus(panel->spinBox(0));
    QTest::keyClick(panel->spinBox(0), Qt::Key_Up);
    EXPECT_EQ(panel->spinBox(1)->value(), 0);
    EXPECT_EQ(panel->spinBox(0)->value(), 1);
    closeWindow(window);
}

// The arrow keys move the selected model by 1 mm, with Shift by 10 mm, each press one step.
TEST_F(EditPanels, arrowKeysNudgeTheSelectedModel)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 10, 10, 5));
    auto model = only(*window);
    DScene &scene = window->app()->scene();
    scene.clearSelection();
    scene.select(model);
    window->app()->sceneChanged();
    model->recomputeBounds();
    const Vec3f start = model->boundingBox().min;
    const std::size_t depth = window->app()->commandStack().undoList().size();
    activate(window->glBox());
    QTest::keyClick(window->glBox(), Qt::Key_Right);
    QTest::keyClick(window->glBox(), Qt::Key_Up, Qt::ShiftModifier);
    uitest::settle();
    model->recomputeBounds();
    EXPECT_NEAR(model->boundingBox().min.x, start.x + 1.0f, 1e-4);
    EXPECT_NEAR(model->boundingBox().min.y, start.y + 10.0f, 1e-4);
    EXPECT_NEAR(model->boundingBox().min.z, start.z, 1e-6);
    EXPECT_EQ(window->app()->commandStack().undoList().size(), depth + 2);
    ASSERT_TRUE(window->app()->undoCommand());
    model->recomputeBounds();
    EXPECT_NEAR(model->boundingBox().min.y, start.y, 1e-4) << "one press, one step";
    EXPECT_NEAR(model->boundingBox().min.x, start.x + 1.0f, 1e-4);
    // Nothing selected: the keys move nothing.
    scene.clearSelection();
    window->app()->sceneChanged();
    QTest::keyClick(window->glBox(), Qt::Key_Left);
    uitest::settle();
    model->recomputeBounds();
    EXPECT_NEAR(model->boundingBox().min.x, start.x + 1.0f, 1e-4);
    closeWindow(window);
}

// Reset takes back the turns of the selected model only, and only those since its last reset
// that were not undone.
TEST_F(EditPanels, resetTurnsBackOnlyTheSelectedModelsOwnTurns)
{
    auto window = startWith(writeBox(QStringLiteral("bar.stl"), 20, 10, 4));
    window->app()->copyModels(1, 2);
    DScene &scene = window->app()->scene();
    ASSERT_EQ(scene.models().size(), 2u);
    const auto a = scene.models().front();
    const auto b = scene.models().back();
    // As a click on the model in the view selects it.
    auto selectOnly = [&](const std::shared_ptr<Model> &m) {
        scene.clearSelection();
        scene.select(m);
        window->app()->sceneChanged();
        uitest::settle();
    };
    selectOnly(a);
    pressToolButton(*window, DlpModelOperateWidget::Rorate);
    auto *panel = qobject_cast<SdModelRorate *>(window->mainWindow()->panel(Button::Rorate));
    ASSERT_TRUE(panel && panel->isVisible());
    QSpinBox *x = panel->spinBox(0);
    auto turnA = [&] {
        focus(x);
        x->selectAll();
        QTest::keyClicks(x, QStringLiteral("90"));
        QTest::keyClick(x, Qt::Key_Return);
        uitest::settle();
    };
    turnA();
    ASSERT_NEAR(extent(a).z, 10.0f, 1e-3);

    selectOnly(b);
    EXPECT_EQ(x->value(), 0) << "the fields speak of the selected model";
    panel->resetButton()->click();
    uitest::settle();
    EXPECT_NEAR(extent(b).z, 4.0f, 1e-3) << "B was never turned";
    EXPECT_NEAR(extent(a).z, 10.0f, 1e-3) << "A keeps its turn";

    selectOnly(a);
    panel->resetButton()->click();
    uitest::settle();
    EXPECT_NEAR(extent(a).z, 4.0f, 1e-3) << "A's own turn is taken back";

    // A turn undone is not taken back again by Reset.
    turnA();
    ASSERT_NEAR(extent(a).z, 10.0f, 1e-3);
    ASSERT_TRUE(window->app()->undoCommand());
    uitest::settle();
    EXPECT_NEAR(extent(a).z, 4.0f, 1e-3);
    panel->resetButton()->click();
    uitest::settle();
    EXPECT_NEAR(extent(a).z, 4.0f, 1e-3) << "Reset after an undo turns nothing";
    closeWindow(window);
}

// A turn that swings a model past the platform's edge while its footprint still fits sets it
// back inside, the least distance; the arrow keys put it near the edge first.
struct EdgeTurn {
    const char *name;
    Vec3f box;          // mm
    int axis;           // angle field 0..2
    int shiftUps;       // Shift+Up presses before the turn (10 mm each)
    Vec3f turnedExtent; // after the quarter turn
};

TEST_F(EditPanels, aTurnSetsTheModelBackOnThePlatformWhenItFits)
{
    const EdgeTurn cases[] = {
        // 40 mm along y after the turn, centred 20 mm off the middle: 0..40 past the edge at 27.
        {"aboutZ", {40, 10, 4}, 2, 2, {10, 40, 4}},
        {"aboutX", {10, 10, 40}, 0, 2, {10, 40, 10}},
    };
    for (const EdgeTurn &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = startWith(writeBox(QStringLiteral("bar.stl"), c.box.x, c.box.y, c.box.z));
        auto model = only(*window);
        DScene &scene = window->app()->scene();
        scene.clearSelection();
        scene.select(model);
        window->app()->sceneChanged();
        model->recomputeBounds();
        const float startX = model->boundingBox().center().x;
        const float startY = model->boundingBox().center().y;
        activate(window->glBox());
        for (int i = 0; i < c.shiftUps; ++i)
            QTest::keyClick(window->glBox(), Qt::Key_Up, Qt::ShiftModifier);
        uitest::settle();
        model->recomputeBounds();
        ASSERT_NEAR(model->boundingBox().center().y, startY + 10.0f * c.shiftUps, 1e-3);
        pressToolButton(*window, DlpModelOperateWidget::Rorate);
        auto *panel = qobject_cast<SdModelRorate *>(window->mainWindow()->panel(Button::Rorate));
        ASSERT_TRUE(panel && panel->isVisible());
        QSpinBox *spin = panel->spinBox(c.axis);
        focus(spin);
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("90"));
        QTest::keyClick(spin, Qt::Key_Return);
        uitest::settle();
        const Vec3f e = extent(model);
        EXPECT_NEAR(e.x, c.turnedExtent.x, 1e-3);
        EXPECT_NEAR(e.y, c.turnedExtent.y, 1e-3);
        EXPECT_NEAR(e.z, c.turnedExtent.z, 1e-3);
        const Box3f box = model->boundingBox();
        EXPECT_FALSE(DModelOperator::isOutOfBounds(box, window->app()->platformSize()));
        // Moved in y only, just far enough: against the far edge (y = 27).
        EXPECT_NEAR(box.max.y, 27.0f, 1e-3);
        EXPECT_NEAR(box.center().x, startX, 1e-3);
        EXPECT_NEAR(box.min.z, 0.0f, 1e-5);
        // One step: undo puts it back where it was before the turn.
        ASSERT_TRUE(window->app()->undoCommand());
        model->recomputeBounds();
        EXPECT_NEAR(model->boundingBox().center().y, startY + 10.0f * c.shiftUps, 1e-3);
        closeWindow(window);
    }
}

TEST_F(EditPanels, rotatingWithTwoModelsSelectedDoesNothing)
{
    auto window = startWith(writeBox(QStringLiteral("bar.stl"), 20, 10, 4));
    window->app()->copyModels(1, 2);
    window->app()->selectAllModels();
    pressToolButton(*window, DlpModelOperateWidget::Rorate);
    auto *panel = qobject_cast<SdModelRorate *>(window->mainWindow()->panel(Button::Rorate));
    const std::size_t depth = window->app()->commandStack().undoList().size();
    focus(panel->spinBox(2));
    panel->spinBox(2)->setValue(45);
    QTest::keyClick(panel->spinBox(2), Qt::Key_Return);
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    EXPECT_EQ(window->app()->commandStack().undoList().size(), depth);
    closeWindow(window);
}

// ---- layout panel ------------------------------------------------------------------------

TEST_F(EditPanels, layoutPanelLetsTheMouseDragTheModelAndCtrlZPutsItBack)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 10, 10, 10));
    pressToolButton(*window, DlpModelOperateWidget::Layout);
    ASSERT_TRUE(window->mainWindow()->panel(Button::Layout)->isVisible());
    GLBox *view = window->glBox();
    Orvane3Ds::COrvaneFrame *frame = window->renderHost()->engine().frame().get();
    auto model = only(*window);
    model->recomputeBounds();
    const Box3f start = model->boundingBox();
    const Vec3f top{start.center().x, start.center().y, start.max.z};
    const Vec3f ndc = Orvane3Ds::projectPoint(frame->viewProjection(), top);
    const QPoint from(int((ndc.x + 1.0f) * 0.5f * view->width()),
                      view->height() - 1 - int((ndc.y + 1.0f) * 0.5f * view->height()));
    const QPoint to = from + QPoint(-120, 10);
    auto planePoint = [&](const QPoint &p) {
        const Ray ray = frame->pickRay(p.x(), p.y(), view->width(), view->height());
        return ray.origin + ray.direction * (-ray.origin.z / ray.direction.z);
    };
    const Vec3f expected = planePoint(to) - planePoint(from);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 6; ++i) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * i / 6, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    uitest::settle();
    model->recomputeBounds();
    EXPECT_GT(std::fabs(expected.x), 5.0f);
    EXPECT_NEAR(model->boundingBox().min.x, start.min.x + expected.x, 1e-2);
    EXPECT_NEAR(model->boundingBox().min.y, start.min.y + expected.y, 1e-2);
    EXPECT_EQ(model->boundingBox().min.z, 0.0f);
    EXPECT_EQ(window->dlpMenuBar()->action(QStringLiteral("undo"))->text(),
              QStringLiteral("Undo Move"));
    activate(view);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    uitest::settle();
    model->recomputeBounds();
    EXPECT_EQ(model->boundingBox().min.x, start.min.x);
    EXPECT_EQ(model->boundingBox().max.y, start.max.y);
    closeWindow(window);
}

// With no panel open, dragging the selected model moves it: the move tool is the view's
// default. One drag is one undo step. While the rotate panel holds the mouse a drag over the
// model moves nothing.
TEST_F(EditPanels, draggingAModelMovesItWithoutAnyPanelOpen)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 10, 10, 10));
    for (int i = 0; i < DlpModelOperateWidget::ButtonCount; ++i) {
        if (QWidget *panel = window->mainWindow()->panel(Button(i))) {
            ASSERT_FALSE(panel->isVisible());
        }
    }
    auto model = only(*window);
    model->recomputeBounds();
    const Box3f start = model->boundingBox();
    const Vec3f top{start.center().x, start.center().y, start.max.z};
    const QPoint from = pixelOf(*window, top);
    const QPoint to = from + QPoint(-120, 10);
    const Vec3f expected = planePoint(*window, to) - planePoint(*window, from);
    ASSERT_GT(std::fabs(expected.x), 5.0f);
    const std::size_t depth = window->app()->commandStack().undoList().size();
    dragInView(*window, from, to);
    model->recomputeBounds();
    EXPECT_NEAR(model->boundingBox().min.x, start.min.x + expected.x, 1e-2);
    EXPECT_NEAR(model->boundingBox().min.y, start.min.y + expected.y, 1e-2);
    EXPECT_EQ(model->boundingBox().min.z, 0.0f);
    EXPECT_EQ(window->app()->scene().selection(), DScene::ModelList{model});
    EXPECT_EQ(window->app()->commandStack().undoList().size(), depth + 1) << "one drag, one step";
    EXPECT_EQ(window->dlpMenuBar()->action(QStringLiteral("undo"))->text(),
              QStringLiteral("Undo Move"));
    activate(window->glBox());
    QTest::keyClick(window->glBox(), Qt::Key_Z, Qt::ControlModifier);
    uitest::settle();
    model->recomputeBounds();
    EXPECT_EQ(model->boundingBox().min.x, start.min.x);
    EXPECT_EQ(model->boundingBox().min.y, start.min.y);

    // The rotate panel's rings hold the mouse: a drag over the model, off the rings, moves
    // nothing.
    pressToolButton(*window, DlpModelOperateWidget::Rorate);
    ASSERT_TRUE(window->mainWindow()->panel(Button::Rorate)->isVisible());
    const QPoint offRings = pixelOf(*window, {start.min.x + 2.0f, start.center().y, start.max.z});
    dragInView(*window, offRings, offRings + QPoint(-120, 10));
    model->recomputeBounds();
    EXPECT_EQ(model->boundingBox().min.x, start.min.x);
    EXPECT_EQ(model->boundingBox().max.z, start.max.z) << "nor turns it";
    // Closed again, the view's own tool is back.
    pressToolButton(*window, DlpModelOperateWidget::Rorate);
    const Vec3f again =
        planePoint(*window, offRings + QPoint(-120, 10)) - planePoint(*window, offRings);
    dragInView(*window, offRings, offRings + QPoint(-120, 10));
    model->recomputeBounds();
    EXPECT_NEAR(model->boundingBox().min.x, start.min.x + again.x, 1e-2);
    closeWindow(window);
}

TEST_F(EditPanels, copyAddsTheCopiesAndAutoLayoutSeparatesThem)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 10, 10, 10));
    pressToolButton(*window, DlpModelOperateWidget::Layout);
    auto *panel = qobject_cast<SdModelLayout *>(window->mainWindow()->panel(Button::Layout));
    panel->numbers()->setValue(3);
    panel->interval()->setValue(5);
    QTest::mouseClick(panel->copyButton(), Qt::LeftButton);
    uitest::settle();
    DScene &scene = window->app()->scene();
    ASSERT_EQ(scene.models().size(), 4u);
    EXPECT_EQ(scene.selection().size(), 3u) << "the copies are selected";
    QTest::mouseClick(panel->selectInverseButton(), Qt::LeftButton);
    EXPECT_EQ(scene.selection().size(), 1u);
    QTest::mouseClick(panel->selectAllButton(), Qt::LeftButton);
    EXPECT_EQ(scene.selection().size(), 4u);
    QTest::mouseClick(panel->layoutButton(), Qt::LeftButton);
    uitest::settle();
    std::vector<Box3f> boxes;
    for (const auto &m : scene.models()) {
        m->recomputeBounds();
        boxes.push_back(m->boundingBox());
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const bool apart = boxes[i].max.x <= boxes[j].min.x + 1e-4f ||
                               boxes[j].max.x <= boxes[i].min.x + 1e-4f ||
                               boxes[i].max.y <= boxes[j].min.y + 1e-4f ||
                               boxes[j].max.y <= boxes[i].min.y + 1e-4f;
            EXPECT_TRUE(apart) << i << " and " << j << " overlap";
        }
    EXPECT_STREQ(window->app()->commandStack().undoName(), "LayoutModel");
    // Undo the layout, then the copy.
    window->dlpMenuBar()->action(QStringLiteral("undo"))->trigger();
    window->dlpMenuBar()->action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(scene.models().size(), 1u);
    closeWindow(window);
}

TEST_F(EditPanels, copyWithNothingSelectedSaysSo)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 10, 10, 10));
    window->app()->scene().clearSelection();
    pressToolButton(*window, DlpModelOperateWidget::Layout);
    auto *panel = qobject_cast<SdModelLayout *>(window->mainWindow()->panel(Button::Layout));
    uitest::MessageBoxAnswerer answerer;
    QTest::mouseClick(panel->copyButton(), Qt::LeftButton);
    ASSERT_EQ(answerer.count(), 1);
    EXPECT_EQ(answerer.texts().first(), QStringLiteral("Select the models to copy first."));
    EXPECT_EQ(window->app()->scene().models().size(), 1u);
    closeWindow(window);
}

// ---- model list, basic model, small dialogs ---------------------------------------------------

TEST_F(EditPanels, modelListShowsARowPerModelAndClickingOneSelectsIt)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 20, 10, 5));
    window->app()->copyModels(1, 3);
    window->dlpMenuBar()->action(QStringLiteral("model_infos"))->trigger();
    SdModelInfos *list = window->mainWindow()->modelInfos();
    ASSERT_TRUE(list && list->isVisible());
    QTableWidget *table = list->table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("box.stl"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("20.00*10.00*5.00"));
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("1.00"));
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("12"));
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("36"));
    const QString second = table->item(1, 0)->text();
    EXPECT_NE(second, QStringLiteral("box.stl"));
    const QRect cell = table->visualItemRect(table->item(1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_EQ(window->app()->scene().selection().size(), 1u);
    EXPECT_EQ(window->app()->scene().currentModel()->name(), second);
    // A model selected in the view highlights its row.
    DScene &scene = window->app()->scene();
    scene.clearSelection();
    scene.select(scene.models().front());
    window->app()->sceneChanged();
    uitest::settle();
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows().front().row(), 0);
    scene.clearSelection();
    scene.select(scene.models().back());
    window->app()->sceneChanged();
    uitest::settle();
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows().front().row(), 1);
    // A deleted model leaves the list.
    QTest::keyClick(window->glBox(), Qt::Key_Delete);
    uitest::settle();
    EXPECT_EQ(table->rowCount(), 1);
    closeWindow(window);
}

TEST_F(EditPanels, basicModelDialogBuildsARectangleOnThePlatform)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 10, 10, 10));
    whenModal<BasicModelCreateWidget>([](BasicModelCreateWidget *dialog) {
        dialog->lengthField()->setText(QStringLiteral(" 30 "));
        dialog->widthField()->setText(QStringLiteral("12"));
        dialog->heightField()->setText(QStringLiteral("2.5"));
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    });
    window->dlpMenuBar()->action(QStringLiteral("createBasicModel"))->trigger();
    uitest::settle();
    DScene &scene = window->app()->scene();
    ASSERT_EQ(scene.models().size(), 2u);
    auto block = scene.models().back();
    const Vec3f e = extent(block);
    EXPECT_NEAR(e.x, 30.0f, 1e-4);
    EXPECT_NEAR(e.y, 12.0f, 1e-4);
    EXPECT_NEAR(e.z, 2.5f, 1e-5);
    EXPECT_EQ(block->boundingBox().min.z, 0.0f);
    EXPECT_NEAR(block->volume(), 30.0 * 12.0 * 2.5, 1e-2) << "closed and wound outward";
    EXPECT_FALSE(window->app()->isSceneOutOfBounds());
    closeWindow(window);
}

struct RectangleCase {
    const char *name;
    const char *length;
    const char *width;
    const char *height;
};

class InvalidRectangle : public EditPanels, public ::testing::WithParamInterface<RectangleCase>
{
};

TEST_P(InvalidRectangle, isRefusedWithAWarning)
{
    const RectangleCase &c = GetParam();
    BasicModelCreateWidget dialog(nullptr);
    QStringList warnings;
    dialog.setWarning([&](const QString &t, const QString &text) { warnings << t + "/" + text; });
    dialog.lengthField()->setText(QLatin1String(c.length));
    dialog.widthField()->setText(QLatin1String(c.width));
    dialog.heightField()->setText(QLatin1String(c.height));
    QTest::mouseClick(dialog.createButton(), Qt::LeftButton);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("warning/invalid rectangle parameter")});
}

INSTANTIATE_TEST_SUITE_P(BasicModelCreateWidget, InvalidRectangle,
                         ::testing::Values(RectangleCase{"EmptyLength", "", "10", "5"},
                                           RectangleCase{"BlankHeight", "10", "10", "  "},
                                           RectangleCase{"NotAWholeNumber", "1.5", "10", "5"},
                                           RectangleCase{"ZeroHeight", "10", "10", "0"},
                                           RectangleCase{"Negative", "10", "-4", "5"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditPanels, languageChooserSwitchesAtOnceAndRemembersTheChoice)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 10, 10, 10));
    pressToolButton(*window, DlpModelOperateWidget::Layout);
    QString title;
    whenModal<LanguageChooser>([&title](LanguageChooser *chooser) {
        EXPECT_EQ(chooser->buttons().size(), 2);
        for (QRadioButton *button : chooser->buttons())
            if (button->text() == QStringLiteral("简体中文"))
                QTest::mouseClick(button, Qt::LeftButton);
        title = chooser->windowTitle();
        chooser->accept();
    });
    window->dlpMenuBar()->action(QStringLiteral("Languages"))->trigger();
    uitest::settle();
    EXPECT_EQ(title, QStringLiteral("语言：简体中文"));
    EXPECT_EQ(QSettings().value("softLang").toString(), QStringLiteral("zh"));
    EXPECT_EQ(window->mainWindow()->tabs()->tabText(0), QStringLiteral("程序编辑"));
    auto *layout = qobject_cast<SdModelLayout *>(window->mainWindow()->panel(Button::Layout));
    EXPECT_EQ(layout->copyButton()->text(), QStringLiteral("复制"));
    EXPECT_EQ(window->dlpMenuBar()->menu(QStringLiteral("edit"))->title(), QStringLiteral("编辑"));
    whenModal<LanguageChooser>([](LanguageChooser *chooser) {
        for (QRadioButton *button : chooser->buttons())
            if (button->text() == QStringLiteral("English"))
                QTest::mouseClick(button, Qt::LeftButton);
        chooser->accept();
    });
    window->dlpMenuBar()->action(QStringLiteral("Languages"))->trigger();
    uitest::settle();
    EXPECT_EQ(QSettings().value("softLang").toString(), QStringLiteral("en"));
    EXPECT_EQ(layout->copyButton()->text(), QStringLiteral("Copy"));
    closeWindow(window);
    ASSERT_TRUE(uitest::useLanguage(QStringLiteral("en")));
}

// The model list and an open panel share the page beside the tool strip: whichever panel is
// open, in either language, and after switching between them, neither covers the other.
TEST_F(EditPanels, panelsKeepClearOfTheModelListInBothLanguages)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 10, 10, 10));
    DlpMainWindow *main = window->mainWindow();
    window->dlpMenuBar()->action(QStringLiteral("model_infos"))->trigger();
    SdModelInfos *list = main->modelInfos();
    ASSERT_TRUE(list && list->isVisible());
    auto choose = [&](const QString &label) {
        whenModal<LanguageChooser>([label](LanguageChooser *chooser) {
            for (QRadioButton *button : chooser->buttons())
                if (button->text() == label)
                    QTest::mouseClick(button, Qt::LeftButton);
            chooser->accept();
        });
        window->dlpMenuBar()->action(QStringLiteral("Languages"))->trigger();
        uitest::settle();
    };
    const Button panels[] = {Button::Scale, Button::Rorate, Button::Layout, Button::Support};
    auto check = [&](const char *language) {
        for (Button which : panels) {
            SCOPED_TRACE(std::string(language) + " panel " + std::to_string(int(which)));
            pressToolButton(*window, which);
            QWidget *panel = main->panel(which);
            ASSERT_TRUE(panel && panel->isVisible());
            uitest::settle();
            ASSERT_TRUE(list->isVisible());
            EXPECT_FALSE(panel->geometry().intersects(list->geometry()))
                << "panel " << panel->geometry().x() << "," << panel->geometry().y() << " "
                << panel->width() << "x" << panel->height() << ", list " << list->x() << ","
                << list->y() << " " << list->width() << "x" << list->height();
            EXPECT_FALSE(main->toolStrip()->geometry().intersects(list->geometry()));
            EXPECT_LE(list->geometry().right(), list->parentWidget()->width());
            pressToolButton(*window, which);
        }
    };
    // A panel open while the language changes, too.
    pressToolButton(*window, Button::Support);
    choose(QStringLiteral("简体中文"));
    pressToolButton(*window, Button::Support);
    check("zh");
    pressToolButton(*window, Button::Layout);
    choose(QStringLiteral("English"));
    pressToolButton(*window, Button::Layout);
    check("en");
    closeWindow(window);
    ASSERT_TRUE(uitest::useLanguage(QStringLiteral("en")));
}

// Editing the support points shows the model in the middle of the orthographic picture, whole
// (before, the platform lay on the bottom edge and a small model with it), and gives the camera
// back afterwards.
TEST_F(EditPanels, supportEditingShowsTheModelInTheMiddleOfThePicture)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 12, 10, 8));
    auto model = only(*window);
    Orvane3Ds::COrvaneFrame *frame = window->renderHost()->engine().frame().get();
    const Matrix4f viewBefore = frame->context()->view;
    pressToolButton(*window, Button::Support);
    auto *panel =
        qobject_cast<SdSupportConfigFiles *>(window->mainWindow()->panel(Button::Support));
    ASSERT_TRUE(panel && panel->isVisible());
    QComboBox *profiles = panel->profileList();
    const int medium = profiles->findText(QStringLiteral("medium.ini"));
    ASSERT_GT(medium, 0);
    profiles->setCurrentIndex(medium);
    emit profiles->activated(medium);
    Orvane3Ds::CSupportApp &support = window->app()->supportApp();
    ASSERT_TRUE(panel->editButton()->isEnabled());
    QTest::mouseClick(panel->editButton(), Qt::LeftButton);
    support.waitForJob();
    uitest::settle();
    ASSERT_TRUE(support.isEditing());
    ASSERT_EQ(frame->context()->projection[15], 1.0f) << "orthographic while editing";
    model->recomputeBounds();
    const Box3f box = model->boundingBox();
    const Vec3f middle = Orvane3Ds::projectPoint(frame->viewProjection(), box.center());
    EXPECT_NEAR(middle.x, 0.0f, 0.02f);
    EXPECT_NEAR(middle.y, 0.0f, 0.02f);
    for (int i = 0; i < 8; ++i) {
        const Vec3f corner{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                           (i & 4) ? box.max.z : box.min.z};
        const Vec3f p = Orvane3Ds::projectPoint(frame->viewProjection(), corner);
        EXPECT_LT(std::fabs(p.x), 0.9f) << "corner " << i;
        EXPECT_LT(std::fabs(p.y), 0.9f) << "corner " << i;
    }
    QTest::mouseClick(panel->editButton(), Qt::LeftButton);
    support.waitForJob();
    uitest::settle();
    ASSERT_FALSE(support.isEditing());
    EXPECT_EQ(frame->context()->view, viewBefore) << "the camera from before editing";
    closeWindow(window);
}

TEST_F(EditPanels, chooserChecksTheChineseButtonForAChineseLocale)
{
    LanguageChooser chooser(QStringLiteral("zh_CN"));
    int checked = 0;
    for (QRadioButton *button : chooser.buttons())
        if (button->isChecked()) {
            ++checked;
            EXPECT_EQ(button->text(), QStringLiteral("简体中文"));
        }
    EXPECT_EQ(checked, 1);
}

TEST_F(EditPanels, choosingTheActiveLanguageAgainStillTellsTheWindow)
{
    LanguageChooser chooser(QStringLiteral("en"));
    QSignalSpy changed(&chooser, &LanguageChooser::schangeLanguage);
    for (QRadioButton *button : chooser.buttons())
        if (button->isChecked())
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(QSettings().value("softLang").toString(), QStringLiteral("en"));
    ASSERT_TRUE(uitest::useLanguage(QStringLiteral("en")));
}

TEST_F(EditPanels, loginWindowHidesAndSignalsAnEmptyLogin)
{
    DlpLoginW login;
    QSignalSpy logins(&login, &DlpLoginW::sLogin);
    login.show();
    QTest::mouseClick(login.loginButton(), Qt::LeftButton);
    EXPECT_FALSE(login.isVisible());
    ASSERT_EQ(logins.count(), 1);
    EXPECT_TRUE(logins.first().first().toByteArray().isEmpty());
    login.show();
    QTest::mouseClick(login.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(logins.count(), 1);
}

// Every text of the panels and dialogs is translated in both languages: no raw key shows, and
// the Chinese texts hold no English words (units aside).
class NoRawKeysInPanels : public EditPanels, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(NoRawKeysInPanels, inPanelsDialogsAndTheEditMenu)
{
    const QString lang = QLatin1String(GetParam());
    ASSERT_TRUE(uitest::useLanguage(lang));
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 10, 10, 10));
    uitest::settle();
    const QStringList rawKeys{"ScaleLabel",
                              "sizeMm",
                              "factor",
                              "VolLabel",
                              "resetScale",
                              "lockProportions",
                              "RorateLabel",
                              "LayFlatCheck",
                              "rorateReset",
                              "rorateApplyTip",
                              "Copying Model",
                              "Layout Models",
                              "Selecte All",
                              "Selecte Inverse",
                              "Numbers",
                              "Interval",
                              "fileName",
                              "NumberOfTrangle",
                              "NumberOfPoints",
                              "Form",
                              "modelType",
                              "rectangle",
                              "other",
                              "undoName",
                              "undoNothing",
                              "redoNothing",
                              "edit",
                              "undo",
                              "redo",
                              "Which Language",
                              "Account:",
                              "Passwd:",
                              "selectModelToCopy",
                              "noModelToLayout"};
    QStringList texts;
    auto collect = [&texts](QWidget *root) {
        for (QWidget *w : root->findChildren<QWidget *>()) {
            if (auto *label = qobject_cast<QLabel *>(w))
                texts << label->text();
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                texts << button->text();
            if (auto *group = qobject_cast<QGroupBox *>(w))
                texts << group->title();
            if (auto *box = qobject_cast<QComboBox *>(w))
                for (int i = 0; i < box->count(); ++i)
                    texts << box->itemText(i);
            texts << w->toolTip();
        }
    };
    for (Button which : {DlpModelOperateWidget::Scale, DlpModelOperateWidget::Rorate,
                         DlpModelOperateWidget::Layout})
        collect(window->mainWindow()->panel(which));
    window->dlpMenuBar()->action(QStringLiteral("model_infos"))->trigger();
    QTableWidget *table = window->mainWindow()->modelInfos()->table();
    for (int c = 0; c < table->columnCount(); ++c)
        texts << table->horizontalHeaderItem(c)->text();
    BasicModelCreateWidget basic(window->app());
    collect(&basic);
    texts << basic.windowTitle();
    DlpLoginW login;
    collect(&login);
    LanguageChooser chooser(lang);
    collect(&chooser);
    texts << chooser.windowTitle();
    for (QAction *action : window->dlpMenuBar()->menu(QStringLiteral("edit"))->actions())
        texts << action->text();
    texts << window->dlpMenuBar()->menu(QStringLiteral("edit"))->title();
    texts.removeAll(QString());
    ASSERT_GT(texts.size(), 30);
    // Units and axis names may stay Latin.
    const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    const QStringList units{"mm", "cm", "ml"};
    for (const QString &text : texts) {
        EXPECT_FALSE(rawKeys.contains(text) && lang == QLatin1String("zh")) << qPrintable(text);
        if (lang == QLatin1String("en")) {
            for (const QString &key : {QStringLiteral("sizeMm"), QStringLiteral("ScaleLabel"),
                                       QStringLiteral("LayFlatCheck"), QStringLiteral("undoName"),
                                       QStringLiteral("Selecte All"), QStringLiteral("fileName")})
                EXPECT_NE(text, key);
            continue;
        }
        if (text == QStringLiteral("English") || text.startsWith(QStringLiteral("box")))
            continue;
        auto it = word.globalMatch(text);
        while (it.hasNext()) {
            const QString found = it.next().captured();
            EXPECT_TRUE(units.contains(found)) << qPrintable(text);
        }
    }
    closeWindow(window);
    ASSERT_TRUE(uitest::useLanguage(QStringLiteral("en")));
}

INSTANTIATE_TEST_SUITE_P(EditPanels, NoRawKeysInPanels, ::testing::Values("en", "zh"));

// Pictures of each panel (English) for a reviewer: <build>/ui/screenshots/.
TEST_F(EditPanels, screenshotOfEveryPanel)
{
    auto window = startWith(writeBox(QStringLiteral("box.stl"), 20, 14, 10));
    for (auto [which, name] : {std::pair{DlpModelOperateWidget::Scale, "panel_scale"},
                               std::pair{DlpModelOperateWidget::Rorate, "panel_rotate"},
                               std::pair{DlpModelOperateWidget::Layout, "panel_layout"}}) {
        pressToolButton(*window, which);
        uitest::settle();
        EXPECT_EQ(uitest::savePicture(window.get(), screenshotPath(QLatin1String(name))),
                  QString());
    }
    window->dlpMenuBar()->action(QStringLiteral("model_infos"))->trigger();
    uitest::settle();
    EXPECT_EQ(uitest::savePicture(window.get(), screenshotPath(QStringLiteral("panel_model_list"))),
              QString());
    BasicModelCreateWidget basic(window->app());
    basic.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&basic));
    EXPECT_EQ(uitest::savePicture(&basic, screenshotPath(QStringLiteral("dialog_basic_model"))),
              QString());
    LanguageChooser chooser(QStringLiteral("en"));
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    EXPECT_EQ(uitest::savePicture(&chooser, screenshotPath(QStringLiteral("dialog_language"))),
              QString());
    closeWindow(window);
}

} // namespace
