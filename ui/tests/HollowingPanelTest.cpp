#include "UiTestSupport.h"

#include "app/DlpOrvaneApp.h"
#include "app/shell/DlpConfigAccuracyForm.h"
#include "geometry/Model.h"
#include "io/DModelIoManager.h"
#include "render/COrvaneFrame.h"
#include "render/DRenderHost.h"
#include "render/GLBox.h"
#include "render/GlMath.h"
#include "testsupport/TestFiles.h"
#include "ui/CDlpMainWindow.h"
#include "ui/DlpHollowWidget.h"
#include "ui/DlpMainWindow.h"
#include "ui/DlpMenuBar.h"
#include "ui/DlpModelOperateWidget.h"
#include "ui/DlpProccessBar.h"
#include "ui/SdModelInfos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace
{

using Button = DlpModelOperateWidget::Button;

// A 20 mm cube hollowed with 2 mm walls keeps 20^3 - 16^3 mm^3 of resin; its cavity is 16^3.
constexpr float kSide = 20.0f;
constexpr double kSolid = 8000.0;
constexpr double kCavity = 4096.0;

using uitest::packageLayers;
using Layer = uitest::PackageLayer;

// Area (mm^2) a layer prints: outlines less the holes inside them, by the even-odd count of
// the paths over a 0.1 mm grid (independent of how the writer orients its paths).
double printedArea(const Layer &layer, float x0, float y0, float x1, float y1)
{
    constexpr float step = 0.1f;
    long inside = 0;
    for (float y = y0 + step / 2; y < y1; y += step) {
        for (float x = x0 + step / 2; x < x1; x += step) {
            int crossings = 0;
            for (const auto &path : layer.paths) {
                const std::size_t n = path.size();
                for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                    const auto &a = path[i];
                    const auto &b = path[j];
                    if ((a.second > y) != (b.second > y) &&
                        x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
                        ++crossings;
                }
            }
            inside += crossings % 2;
        }
    }
    return double(inside) * step * step;
}

class HollowingPanel : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        qputenv("RESINOR_DISCOVERY_TARGET", "127.0.0.1");
        m_userFolder = uitest::isolatedUserFolder();
        QSettings().setValue(QStringLiteral("enableCheckNewVersion"), false);
        ASSERT_TRUE(m_files.isValid());
        ASSERT_TRUE(uitest::useLanguage(QStringLiteral("en")));
    }
    void TearDown() override { QSettings().remove(QStringLiteral("enableCheckNewVersion")); }

    std::unique_ptr<CDlpMainWindow> startWithCube()
    {
        const QString part = m_files.filePath(QStringLiteral("cube.stl"));
        testsupport::writeFile(
            part, testsupport::binaryStl(testsupport::boxTriangles(0, 0, 0, kSide, kSide, kSide)));
        auto window = std::make_unique<CDlpMainWindow>(QStringList{part}, nullptr, m_userFolder,
                                                       uitest::programFolder());
        window->showNormal();
        window->setGeometry(0, 0, 1280, 800);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        DlpOrvaneApp *app = window->app();
        for (int i = 0;
             i < 200 && (app->scene().models().empty() || app->getImportManager()->isLoading());
             ++i)
            QTest::qWait(25);
        uitest::settle();
        window->glBox()->grabFramebuffer();
        EXPECT_EQ(app->scene().models().size(), 1u);
        window->activateWindow();
        return window;
    }

    static std::shared_ptr<Model> cube(CDlpMainWindow &w)
    {
        auto model = w.app()->scene().models().front();
        model->recomputeBounds();
        return model;
    }

    static DlpHollowWidget *openPanel(CDlpMainWindow &w)
    {
        QTest::mouseClick(w.mainWindow()->toolStrip()->button(Button::Hollow), Qt::LeftButton);
        uitest::settle();
        return qobject_cast<DlpHollowWidget *>(w.mainWindow()->panel(Button::Hollow));
    }

    // The widget pixel that shows the scene point p.
    static QPoint pixelOf(CDlpMainWindow &w, const Vec3f &p)
    {
        GLBox *view = w.glBox();
        const Vec3f ndc =
            Orvane3Ds::projectPoint(w.renderHost()->engine().frame()->viewProjection(), p);
        return {int(std::lround((ndc.x + 1.0f) * 0.5f * view->width())),
                view->height() - 1 - int(std::lround((ndc.y + 1.0f) * 0.5f * view->height()))};
    }

    static void clickAt(CDlpMainWindow &w, const Vec3f &p)
    {
        const QPoint at = pixelOf(w, p);
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.glBox(), &move);
        QTest::mouseClick(w.glBox(), Qt::LeftButton, Qt::NoModifier, at);
        uitest::settle();
    }

    // Exports the scene through File > Export Vxpr into a folder of its own; the questions asked
    // on the way go to `asked` and are answered with `goOn`. The package path, or empty.
    QString exportPackage(CDlpMainWindow &w, QStringList *asked, bool goOn)
    {
        const QString folder = m_files.filePath(QStringLiteral("packages"));
        EXPECT_TRUE(QDir().mkpath(folder));
        w.app()->setAccuracyFormRunner([](DlpConfigAccuracyForm &form) {
            form.cbAccuracy()->setCurrentText(QStringLiteral("0.05"));
            QTest::keyClicks(form.lePrefix(), QStringLiteral("cube"));
            form.onOK();
            return form.result() == QDialog::Accepted;
        });
        w.app()->setDirectoryChooser([folder](QWidget *, const QString &) { return folder; });
        w.app()->setQuestionHandler([asked, goOn](const QString &, const QString &text) {
            asked->append(text);
            return goOn;
        });
        QSignalSpy finished(w.app(), &DlpOrvaneApp::printDataFinished);
        uitest::MessageBoxAnswerer answerer;
        w.dlpMenuBar()->action(QStringLiteral("exportVxpr"))->trigger();
        if (!goOn && !asked->isEmpty())
            return QString();
        for (int i = 0; i < 6000 && finished.isEmpty(); ++i)
            finished.wait(10);
        w.app()->waitForPrintData();
        uitest::settle();
        EXPECT_FALSE(finished.isEmpty());
        if (finished.isEmpty())
            return QString();
        EXPECT_TRUE(finished.first().at(1).toBool())
            << qPrintable(finished.first().at(2).toString());
        return finished.first().at(0).toString();
    }

    QString m_userFolder;
    QTemporaryDir m_files;
};

TEST_F(HollowingPanel, holePlacedByAClickIsUndoneRedoneAndDrainsTheExportedShell)
{
    auto window = startWithCube();
    const std::shared_ptr<Model> model = cube(*window);
    const Box3f box = model->boundingBox();
    ASSERT_NEAR(box.extent().z, kSide, 1e-3);
    DlpHollowWidget *panel = openPanel(*window);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(window->mainWindow()->toolStrip()->isButtonActive(Button::Hollow));
    EXPECT_FALSE(panel->addHoleButton()->isEnabled()) << "holes need hollowing on";
    EXPECT_DOUBLE_EQ(panel->wallSpin()->value(), 2.0);

    QTest::mouseClick(panel->enableCheck(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(8, panel->enableCheck()->height() / 2));
    uitest::settle();
    ASSERT_TRUE(model->hollowing().enabled);
    EXPECT_EQ(model->hollowing().wallMm, 2.0);
    EXPECT_TRUE(model->hollowing().holes.empty());
    ASSERT_TRUE(panel->addHoleButton()->isEnabled());

    // Add-hole mode, then a click on the middle of the cube's top.
    QTest::mouseClick(panel->addHoleButton(), Qt::LeftButton);
    uitest::settle();
    ASSERT_TRUE(panel->addHoleButton()->isChecked());
    const Vec3f top = {box.center().x, box.center().y, box.max.z};
    clickAt(*window, top);
    ASSERT_EQ(model->hollowing().holes.size(), 1u);
    const Lamellor::DrainHole hole = model->hollowing().holes.front();
    // On the top face, within two pixels of the point clicked (seen at a slant, a pixel of the
    // top face spans more along y than along x), running straight down.
    auto mmPerPixel = [&](const Vec3f &along) {
        const QPoint d = pixelOf(*window, top + along * 10.0f) - pixelOf(*window, top);
        return 10.0 / std::max(1.0, std::hypot(double(d.x()), double(d.y())));
    };
    EXPECT_NEAR(hole.z, box.max.z, 1e-3);
    EXPECT_NEAR(hole.x, top.x, 2.0 * mmPerPixel({1, 0, 0}));
    EXPECT_NEAR(hole.y, top.y, 2.0 * mmPerPixel({0, 1, 0}));
    EXPECT_NEAR(hole.ax, 0.0, 1e-6);
    EXPECT_NEAR(hole.ay, 0.0, 1e-6);
    EXPECT_NEAR(hole.az, -1.0, 1e-6);
    EXPECT_EQ(hole.diameterMm, 3.0);
    ASSERT_EQ(panel->holeList()->count(), 1);
    EXPECT_TRUE(panel->holeList()->item(0)->text().contains(QStringLiteral("Ø 3.0 mm")))
        << qPrintable(panel->holeList()->item(0)->text());
    // Clicks beside the model place nothing.
    clickAt(*window, {box.max.x + 30.0f, box.center().y, 0.0f});
    EXPECT_EQ(model->hollowing().holes.size(), 1u);

    // One undo step takes the hole away (hollowing stays on), redo puts it back.
    QAction *undo = window->dlpMenuBar()->action(QStringLiteral("undo"));
    QAction *redo = window->dlpMenuBar()->action(QStringLiteral("redo"));
    ASSERT_TRUE(undo && redo);
    undo->trigger();
    uitest::settle();
    EXPECT_TRUE(model->hollowing().holes.empty());
    EXPECT_TRUE(model->hollowing().enabled);
    EXPECT_EQ(panel->holeList()->count(), 0);
    redo->trigger();
    uitest::settle();
    ASSERT_EQ(model->hollowing().holes.size(), 1u);
    EXPECT_EQ(model->hollowing().holes.front(), hole);
    EXPECT_EQ(panel->holeList()->count(), 1);

    // Remove takes out the hole chosen in the list, a wall step changes the thickness; each is
    // one undo step.
    const QRect row = panel->holeList()->visualItemRect(panel->holeList()->item(0));
    QTest::mouseClick(panel->holeList()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(panel->removeButton()->isEnabled());
    QTest::mouseClick(panel->removeButton(), Qt::LeftButton);
    uitest::settle();
    EXPECT_TRUE(model->hollowing().holes.empty());
    EXPECT_EQ(panel->holeList()->count(), 0);
    undo->trigger();
    uitest::settle();
    ASSERT_EQ(model->hollowing().holes.size(), 1u);
    panel->wallSpin()->stepUp();
    uitest::settle();
    EXPECT_EQ(model->hollowing().wallMm, 2.5);
    undo->trigger();
    uitest::settle();
    EXPECT_EQ(model->hollowing().wallMm, 2.0);
    EXPECT_DOUBLE_EQ(panel->wallSpin()->value(), 2.0);
    EXPECT_EQ(model->hollowing().holes.size(), 1u);

    // The model list gives the solid and the hollowed volume.
    window->dlpMenuBar()->action(QStringLiteral("model_infos"))->trigger();
    uitest::settle();
    QTableWidget *table = window->mainWindow()->modelInfos()->table();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_NEAR(table->item(0, 2)->text().toDouble(), kSolid / 1000.0, 0.01);
    const double listed = table->item(0, 5)->text().toDouble() * 1000.0;
    EXPECT_NEAR(listed, kSolid - kCavity, 0.02 * (kSolid - kCavity));

    // The hole opens the cavity: no trapped-resin question, and the package holds the shell.
    QStringList asked;
    const QString package = exportPackage(*window, &asked, true);
    EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join('\n'));
    ASSERT_FALSE(package.isEmpty());
    const std::vector<Layer> layers = packageLayers(testsupport::readFile(package));
    ASSERT_GT(layers.size(), 300u);
    const float margin = 1.0f;
    double volume = 0.0;
    double step = 0.05;
    for (const Layer &layer : layers)
        volume += printedArea(layer, box.min.x - margin, box.min.y - margin, box.max.x + margin,
                              box.max.y + margin) *
                  step;
    EXPECT_LT(volume, 0.6 * kSolid);
    EXPECT_NEAR(volume, kSolid - kCavity, 0.03 * kSolid);
}

TEST_F(HollowingPanel, aCavityWithoutAHoleIsNamedWithItsVolumeBeforeExport)
{
    auto window = startWithCube();
    const std::shared_ptr<Model> model = cube(*window);
    DlpHollowWidget *panel = openPanel(*window);
    ASSERT_TRUE(panel);
    panel->enableCheck()->click();
    uitest::settle();
    ASSERT_TRUE(model->hollowing().enabled);
    QStringList asked;
    EXPECT_TRUE(exportPackage(*window, &asked, false).isEmpty());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(model->name())) << qPrintable(asked.first());
    const QRegularExpressionMatch volume =
        QRegularExpression(QStringLiteral("(\\d+\\.\\d) mm³")).match(asked.first());
    ASSERT_TRUE(volume.hasMatch()) << qPrintable(asked.first());
    EXPECT_NEAR(volume.captured(1).toDouble(), kCavity, 0.02 * kCavity);
    EXPECT_TRUE(
        QDir(m_files.filePath(QStringLiteral("packages"))).entryList(QDir::Files).isEmpty());
}

TEST_F(HollowingPanel, hollowingInTheExportShowsProgressAndCancelsFromTheProgressWindow)
{
    auto window = startWithCube();
    const std::shared_ptr<Model> model = cube(*window);
    DlpHollowWidget *panel = openPanel(*window);
    ASSERT_TRUE(panel);
    panel->enableCheck()->click();
    uitest::settle();
    ASSERT_TRUE(model->hollowing().enabled);
    const QString folder = m_files.filePath(QStringLiteral("packages"));
    ASSERT_TRUE(QDir().mkpath(folder));
    DlpOrvaneApp *app = window->app();
    app->setAccuracyFormRunner([](DlpConfigAccuracyForm &form) {
        form.cbAccuracy()->setCurrentText(QStringLiteral("0.05"));
        QTest::keyClicks(form.lePrefix(), QStringLiteral("cube"));
        form.onOK();
        return form.result() == QDialog::Accepted;
    });
    app->setDirectoryChooser([folder](QWidget *, const QString &) { return folder; });
    // The trapped-resin question is answered with "go on".
    app->setQuestionHandler([](const QString &, const QString &) { return true; });
    // The window's own progress route, held in the hollowing step until the user cancels.
    std::atomic<bool> hollowingSeen{false};
    app->setProgressCallback([app, &hollowingSeen](int percent, const QString &stage, bool) {
        DlpProccessBar::instance()->report(stage, percent, !app->isCancelled());
        if (stage == QLatin1String("Hollowing")) {
            hollowingSeen = true;
            QElapsedTimer timer;
            timer.start();
            while (!app->isCancelled() && timer.elapsed() < 10000)
                QThread::msleep(5);
        }
    });
    QSignalSpy finished(app, &DlpOrvaneApp::printDataFinished);
    uitest::MessageBoxAnswerer answerer;
    window->dlpMenuBar()->action(QStringLiteral("exportVxpr"))->trigger();
    DlpProccessBar *progress = DlpProccessBar::instance();
    for (int i = 0; i < 1000 && !(hollowingSeen && progress->isVisible()); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(hollowingSeen);
    ASSERT_TRUE(progress->isVisible());
    QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    for (int i = 0; i < 2000 && finished.isEmpty(); ++i)
        finished.wait(10);
    app->waitForPrintData();
    uitest::settle();
    ASSERT_FALSE(finished.isEmpty());
    EXPECT_EQ(finished.first().at(2).toString(), QStringLiteral("Canceled"));
    EXPECT_EQ(answerer.count(), 0) << "a cancel is no failure to report";
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(window->mainWindow()->isEnabled());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

} // namespace
