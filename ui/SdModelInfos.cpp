#include "ui/SdModelInfos.h"

#include "app/DSharedApp.h"
#include "app/VxprExport.h"
#include "geometry/Model.h"
#include "io/PartImport.h"

#include <algorithm>

#include <QEvent>
#include <QHeaderView>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
const QString kSubscriber = QStringLiteral("SdModelInfos");
}

SdModelInfos::SdModelInfos(DSharedApp *app, QWidget *parent) : QFrame(parent), m_app(app)
{
    setObjectName(QStringLiteral("SdModelInfos"));
    setStyleSheet(QStringLiteral("SdModelInfos{background:#ffffff;border:1px solid #d0d4da;}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_table = new QTableWidget(0, 6, this);
    m_table->setObjectName(QStringLiteral("modelTable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setStyleSheet(QStringLiteral("selection-background-color:#6fd2ff;"));
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_table);
    connect(m_table, &QTableWidget::cellClicked, this, &SdModelInfos::tableWidgetClicked);
    if (m_app)
        m_app->subscribe(kSubscriber, [this](Orvane3Ds::EAppEvent e, const QString &) {
            if (e == Orvane3Ds::SceneChanged && isVisible())
                updateModelInfoList();
        });
    resize(560, 240);
    retranslate();
}

SdModelInfos::~SdModelInfos()
{
    if (m_app)
        m_app->events().unsubscribe(kSubscriber);
}

void SdModelInfos::retranslate()
{
    m_table->setHorizontalHeaderLabels({tr("fileName"), tr("size"), tr("volume"),
                                        tr("NumberOfTrangle"), tr("NumberOfPoints"),
                                        tr("hollowedVolume")});
}

void SdModelInfos::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void SdModelInfos::showWin()
{
    updateModelInfoList();
    raise();
    show();
}

void SdModelInfos::updateModelInfoList()
{
    m_table->setRowCount(0);
    if (!m_app)
        return;
    int row = 0;
    for (const auto &model : m_app->scene().models()) {
        model->recomputeBounds();
        const Vec3f e = model->extent();
        m_table->insertRow(row);
        QStringList cells{model->name(),
                          QStringLiteral("%1*%2*%3")
                              .arg(QString::number(e.x, 'f', 2), QString::number(e.y, 'f', 2),
                                   QString::number(e.z, 'f', 2)),
                          QString::number(model->volume() / 1000.0, 'f', 2),
                          QString::number(model->triangleCount()),
                          QString::number(model->pointCount()),
                          QString()};
        if (model->hollowing().enabled) {
            const double shell = hollowVolume(model);
            cells.last() =
                shell >= 0.0 ? QString::number(shell / 1000.0, 'f', 2) : QStringLiteral("?");
        }
        // What the import mended shows on the model's row.
        const QString repaired = model->repairReport().any()
                                     ? repairSummary(model->repairReport(), model->name())
                                     : QString();
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setToolTip(repaired);
            m_table->setItem(row, c, item);
        }
        // The model selected in the view is the highlighted row.
        if (model == m_app->scene().currentModel())
            m_table->selectRow(row);
        ++row;
    }
    m_table->resizeColumnsToContents();
}

void SdModelInfos::tableWidgetClicked(int row, int)
{
    if (!m_app || !m_table->item(row, 0))
        return;
    const QString name = m_table->item(row, 0)->text();
    DScene &scene = m_app->scene();
    scene.clearSelection();
    for (const auto &model : scene.models())
        if (model->name() == name) {
            scene.select(model);
            break;
        }
    m_app->refreshSceneState();
    m_app->requestRepaint();
}

double SdModelInfos::hollowVolume(const std::shared_ptr<Model> &model)
{
    const double solid = model->volume();
    for (auto it = m_hollowVolumes.begin(); it != m_hollowVolumes.end();) {
        const std::shared_ptr<Model> kept = it->model.lock();
        if (!kept) {
            it = m_hollowVolumes.erase(it);
            continue;
        }
        if (kept == model && it->params == model->hollowing() && it->solidVolume == solid)
            return it->shellVolume;
        ++it;
    }
    QString thickness =
        QSettings().value(QStringLiteral("slicer/layerThickness")).toString().trimmed();
    if (!checkLayerThickness(thickness, nullptr))
        thickness = QStringLiteral("0.05");
    OrvaneDlp::HollowReport report;
    double shell = -1.0;
    if (modelHollowReport(model, thickness, nullptr, &report, nullptr))
        shell = report.hollowVolumeMm3;
    m_hollowVolumes.erase(
        std::remove_if(m_hollowVolumes.begin(), m_hollowVolumes.end(),
                       [&](const HollowVolume &v) { return v.model.lock() == model; }),
        m_hollowVolumes.end());
    m_hollowVolumes.push_back({model, model->hollowing(), solid, shell});
    return shell;
}
