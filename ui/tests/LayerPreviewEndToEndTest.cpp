#include "UiTestSupport.h"

#include "app/DlpOrvaneApp.h"
#include "app/LayerPreview.h"
#include "geometry/Model.h"
#include "io/DModelIoManager.h"
#include "testsupport/TestFiles.h"
#include "ui/CDlpMainWindow.h"
#include "ui/DlpLayerPreview.h"
#include "ui/DlpLayerView.h"
#include "ui/DlpMainWindow.h"
#include "ui/DlpMenuBar.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using testsupport::boxTriangles;
using testsupport::Triangle;

// Slicing a few small models takes well under a second; the bound only keeps a broken run from
// hanging the suite on a loaded machine.
constexpr int kSliceTimeoutMs = 60000;

std::vector<Triangle> joined(std::initializer_list<std::vector<Triangle>> parts)
{
    std::vector<Triangle> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A post with an arm on each side, each arm joined to the post only along its top: the first
// layer of each arm stands on nothing. The right arm starts at z 10, the left one at z 6.
std::vector<Triangle> postWithArms()
{
    return joined({boxTriangles(40, 20, 0, 44, 24, 13), boxTriangles(45, 20, 10, 60, 24, 13),
                   boxTriangles(43.5f, 20, 12, 45.5f, 24, 13), boxTriangles(25, 20, 6, 39, 24, 9),
                   boxTriangles(38.5f, 20, 8, 40.5f, 24, 9)});
}

// A square frame 20 mm wide with a 12 mm hole, standing on the platform.
std::vector<Triangle> frame()
{
    return joined({boxTriangles(0, 0, 0, 20, 4, 5), boxTriangles(0, 16, 0, 20, 20, 5),
                   boxTriangles(0, 3.5f, 0, 4, 16.5f, 5), boxTriangles(16, 3.5f, 0, 20, 16.5f, 5)});
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

int redPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += isRed(image.pixel(x, y));
    return count;
}

QRect around(const QPointF &p, int radius)
{
    const QPoint c = p.toPoint();
    return {c.x() - radius, c.y() - radius, 2 * radius + 1, 2 * radius + 1};
}

class LayerPreviewEndToEnd : public ::testing::Test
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
    void TearDown() override
    {
        uitest::useLanguage(QStringLiteral("en"));
        QSettings().remove(QStringLiteral("enableCheckNewVersion"));
    }

    QString writeStl(const QString &name, const std::vector<Triangle> &triangles)
    {
        const QString path = m_files.filePath(name);
        testsupport::writeFile(path, testsupport::binaryStl(triangles));
        return path;
    }

    static bool waitForLoad(CDlpMainWindow &window, size_t models)
    {
        DlpOrvaneApp *app = window.app();
        const bool loaded = QTest::qWaitFor(
            [&] {
                return app->scene().models().size() >= models &&
                       !app->getImportManager()->isLoading();
            },
            kSliceTimeoutMs);
        uitest::settle();
        return loaded;
    }

    std::unique_ptr<CDlpMainWindow> startWith(const QString &file)
    {
        auto window = std::make_unique<CDlpMainWindow>(QStringList{file}, nullptr, m_userFolder,
                                                       uitest::programFolder());
        window->showNormal();
        window->setGeometry(0, 0, 1280, 800);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitForLoad(*window, 1));
        window->activateWindow();
        return window;
    }

    // Window > Layer preview, then waits until its slicing has ended.
    static DlpLayerPreview *openPreview(CDlpMainWindow &window)
    {
        window.dlpMenuBar()->action(QStringLiteral("layer_preview"))->trigger();
        DlpLayerPreview *panel = window.mainWindow()->layerPreview();
        EXPECT_TRUE(panel && panel->isVisible());
        if (!panel)
            return nullptr;
        EXPECT_TRUE(waitForSlicing(panel));
        return panel;
    }

    static bool waitForSlicing(DlpLayerPreview *panel)
    {
        const bool done =
            QTest::qWaitFor([panel] { return !panel->isComputing(); }, kSliceTimeoutMs);
        uitest::settle();
        return done;
    }

    // What a user does to look at an island: click its row in the list.
    static void chooseRow(DlpLayerPreview *panel, int row)
    {
        QTableWidget *table = panel->islandTable();
        QTableWidgetItem *item = table->item(row, 0);
        ASSERT_NE(item, nullptr);
        table->scrollToItem(item);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualItemRect(item).center());
        uitest::settle();
    }

    static Box3f modelBox(CDlpMainWindow &window)
    {
        const auto model = window.app()->scene().models().front();
        model->recomputeBounds();
        return model->boundingBox();
    }

    QTemporaryDir m_files;
    QString m_userFolder;
};

TEST_F(LayerPreviewEndToEnd, countsListsAndDrawsTheIslandsOfArmsHangingBesideAPost)
{
    auto window = startWith(writeStl(QStringLiteral("arms.stl"), postWithArms()));
    DlpLayerPreview *panel = openPreview(*window);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->preview(), nullptr);
    EXPECT_EQ(panel->countLabel()->text(), QStringLiteral("2 unsupported islands"));
    ASSERT_EQ(panel->islandTable()->rowCount(), 2);
    ASSERT_EQ(panel->preview()->islands.size(), 2u);

    // The list is in layer order: the left arm (z 6) first, then the right one (z 10).
    const Lamellor::Island left = panel->preview()->islands[0].island;
    const Lamellor::Island right = panel->preview()->islands[1].island;
    EXPECT_NEAR(left.z, 6.0, 0.1);
    EXPECT_NEAR(right.z, 10.0, 0.1);
    EXPECT_NEAR(right.areaMm2, 15.0 * 4.0, 0.5);
    EXPECT_EQ(panel->islandTable()->item(1, 0)->text(), QString::number(right.layer + 1));

    // The model was placed on the platform as one piece: the post's middle lies 17 mm right of
    // its box's left edge (x 25 in the file), the right arm's 27.5 mm.
    const Box3f box = modelBox(*window);
    const double postX = box.min.x + 17.0;
    const double postY = (box.min.y + box.max.y) / 2.0;
    EXPECT_NEAR(right.x, box.min.x + 27.5, 0.05);
    EXPECT_NEAR(right.y, postY, 0.05);

    chooseRow(panel, 1);
    EXPECT_EQ(panel->slider()->value(), right.layer);
    EXPECT_EQ(panel->view()->layer(), right.layer);
    EXPECT_TRUE(panel->layerLabel()->text().startsWith(
        QStringLiteral("Layer %1 of ").arg(right.layer + 1)));
    QImage image = panel->view()->grab().toImage();
    EXPECT_GT(redPixels(image, around(panel->view()->toWidget(right.x, right.y), 4)), 60);
    // The post is drawn in the ordinary colour beside it.
    EXPECT_EQ(redPixels(image, around(panel->view()->toWidget(postX, postY), 3)), 0);

    chooseRow(panel, 0);
    EXPECT_EQ(panel->slider()->value(), left.layer);

    // The first layer holds the post alone: nothing red at all.
    panel->slider()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel->slider(), Qt::Key_Home);
    uitest::settle();
    EXPECT_EQ(panel->view()->layer(), 0);
    image = panel->view()->grab().toImage();
    EXPECT_EQ(redPixels(image, image.rect()), 0);
    // A layer above an island stands on it: no red either.
    for (int i = 0; i < right.layer + 1; ++i)
        QTest::keyClick(panel->slider(), Qt::Key_Right);
    uitest::settle();
    EXPECT_EQ(panel->view()->layer(), right.layer + 1);
    image = panel->view()->grab().toImage();
    EXPECT_EQ(redPixels(image, image.rect()), 0);
}

TEST_F(LayerPreviewEndToEnd, movingTheSliderSlicesNothingAndRefreshSlicesAgain)
{
    auto window = startWith(writeStl(QStringLiteral("arms.stl"), postWithArms()));
    DlpLayerPreview *panel = openPreview(*window);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->slicingRuns(), 1);
    const auto sliced = panel->preview();

    panel->slider()->setFocus(Qt::TabFocusReason);
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_Left})
        QTest::keyClick(panel->slider(), key);
    chooseRow(panel, 1);
    chooseRow(panel, 0);
    uitest::settle();
    EXPECT_FALSE(panel->isComputing());
    EXPECT_EQ(panel->slicingRuns(), 1);
    EXPECT_EQ(panel->preview(), sliced);

    // Opening the panel again while the scene is as it was keeps the layers.
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    openPreview(*window);
    EXPECT_EQ(panel->slicingRuns(), 1);

    QTest::mouseClick(panel->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSlicing(panel));
    EXPECT_EQ(panel->slicingRuns(), 2);
    EXPECT_NE(panel->preview(), sliced);
    EXPECT_EQ(panel->countLabel()->text(), QStringLiteral("2 unsupported islands"));
}

TEST_F(LayerPreviewEndToEnd, opensAfterASceneChangeWithTheNewScene)
{
    auto window = startWith(writeStl(QStringLiteral("frame.stl"), frame()));
    DlpLayerPreview *panel = openPreview(*window);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->countLabel()->text(), QStringLiteral("No unsupported islands"));
    EXPECT_EQ(panel->islandTable()->rowCount(), 0);
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);

    window->mainWindow()->openFiles({writeStl(QStringLiteral("arms.stl"), postWithArms())});
    ASSERT_TRUE(waitForLoad(*window, 2));
    openPreview(*window);
    EXPECT_EQ(panel->slicingRuns(), 2);
    EXPECT_EQ(panel->countLabel()->text(), QStringLiteral("2 unsupported islands"));
}

TEST_F(LayerPreviewEndToEnd, aFrameHasNoIslandAndItsHoleStaysOpen)
{
    auto window = startWith(writeStl(QStringLiteral("frame.stl"), frame()));
    DlpLayerPreview *panel = openPreview(*window);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->preview(), nullptr);
    EXPECT_EQ(panel->countLabel()->text(), QStringLiteral("No unsupported islands"));
    EXPECT_EQ(panel->islandTable()->rowCount(), 0);
    EXPECT_EQ(int(panel->preview()->layers.size()), panel->slider()->maximum() + 1);

    QTest::keyClick(panel->slider(), Qt::Key_PageUp);
    uitest::settle();
    const Box3f box = modelBox(*window);
    const double cx = (box.min.x + box.max.x) / 2.0;
    const double cy = (box.min.y + box.max.y) / 2.0;
    const QImage image = panel->view()->grab().toImage();
    EXPECT_EQ(redPixels(image, image.rect()), 0);
    // The hole shows the platform, the frame's side the part colour.
    const QRgb hole = image.pixel(panel->view()->toWidget(cx, cy).toPoint());
    const QRgb side = image.pixel(panel->view()->toWidget(box.min.x + 2.0, cy).toPoint());
    EXPECT_GT(qGreen(hole), 200) << std::hex << hole;
    EXPECT_LT(qRed(side), 120) << std::hex << side;
    EXPECT_GT(qBlue(side), 150) << std::hex << side;

    // The count follows the language.
    ASSERT_TRUE(uitest::useLanguage(QStringLiteral("zh")));
    window->onchangeLanguage();
    uitest::settle();
    EXPECT_EQ(panel->countLabel()->text(), QStringLiteral("没有无支撑的悬空区域"));
}

} // namespace
