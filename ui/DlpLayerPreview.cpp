#include "ui/DlpLayerPreview.h"

#include "app/DlpOrvaneApp.h"
#include "geometry/Mesh3D.h"
#include "ui/DlpLayerView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

const QString kSubscriber = QStringLiteral("DlpLayerPreview");
constexpr int kSampledVertices = 32;

template <typename T> void append(QByteArray &bytes, const T &value)
{
    bytes.append(reinterpret_cast<const char *>(&value), int(sizeof value));
}

// The meshes of a plan (which, how many triangles, where, a sample of their vertices), its
// layer thickness and the platform: a change to any of them changes the slicing.
QByteArray signatureOf(const VxprExportPlan &plan, const PlatformSize &platform)
{
    QByteArray bytes = plan.job.layerThickness.toUtf8();
    append(bytes, platform.x);
    append(bytes, platform.y);
    append(bytes, platform.z);
    for (const auto &mesh : plan.job.meshes) {
        if (!mesh)
            continue;
        append(bytes, mesh.get());
        append(bytes, mesh->sourceKind());
        append(bytes, mesh->faces().size());
        const std::vector<Point3f> &vertices = mesh->vertices();
        append(bytes, vertices.size());
        const Box3f &box = mesh->boundingBox();
        for (float v : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z})
            append(bytes, v);
        const size_t step = std::max<size_t>(1, vertices.size() / kSampledVertices);
        for (size_t i = 0; i < vertices.size(); i += step)
            for (float v : {vertices[i].x, vertices[i].y, vertices[i].z})
                append(bytes, v);
    }
    return bytes;
}

QTableWidgetItem *numberItem(const QString &text, int island)
{
    auto *item = new QTableWidgetItem(text);
    item->setData(Qt::UserRole, island);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

DlpLayerPreview::DlpLayerPreview(DlpOrvaneApp *app, QWidget *parent) : QFrame(parent), m_app(app)
{
    setObjectName(QStringLiteral("DlpLayerPreview"));
    setStyleSheet(QStringLiteral("DlpLayerPreview{background:#ffffff;border:1px solid #d0d4da;}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);

    auto *titleRow = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setStyleSheet(QStringLiteral("font-size:14px;font-weight:bold;"));
    m_refresh = new QPushButton(this);
    m_refresh->setObjectName(QStringLiteral("previewRefresh"));
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("previewClose"));
    m_close->setText(QStringLiteral("\u00d7"));
    m_close->setAutoRaise(true);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_refresh);
    titleRow->addWidget(m_close);
    layout->addLayout(titleRow);

    m_view = new DlpLayerView(this);
    m_view->setMinimumSize(480, 270);
    layout->addWidget(m_view, 1);

    auto *sliderRow = new QHBoxLayout;
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("previewLayerSlider"));
    m_slider->setRange(0, 0);
    m_slider->setEnabled(false);
    m_layerLabel = new QLabel(this);
    m_layerLabel->setObjectName(QStringLiteral("previewLayerLabel"));
    m_layerLabel->setMinimumWidth(200);
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(m_layerLabel);
    layout->addLayout(sliderRow);

    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setMaximumHeight(16);
    m_progress->hide();
    layout->addWidget(m_progress);

    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("previewIslandCount"));
    m_countLabel->setWordWrap(true);
    layout->addWidget(m_countLabel);

    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("previewIslandTable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setFixedHeight(130);
    layout->addWidget(m_table);

    connect(m_slider, &QSlider::valueChanged, this, &DlpLayerPreview::showLayer);
    connect(m_refresh, &QPushButton::clicked, this, &DlpLayerPreview::refresh);
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &DlpLayerPreview::onIslandChosen);
    connect(&m_run, &LayerPreviewRun::progressChanged, m_progress, &QProgressBar::setValue);
    connect(&m_run, &LayerPreviewRun::finished, this, &DlpLayerPreview::onFinished);
    if (m_app)
        m_app->subscribe(kSubscriber, [this](Orvane3Ds::EAppEvent event, const QString &) {
            switch (event) {
            case Orvane3Ds::SceneChanged:
            case Orvane3Ds::SupportState:
            case Orvane3Ds::CommandRecorded:
            case Orvane3Ds::ManualSupportsChanged:
                m_stale = true;
                updateCountLabel();
                break;
            default:
                break;
            }
        });
    adjustSize();
    retranslate();
}

DlpLayerPreview::~DlpLayerPreview()
{
    if (m_app)
        m_app->events().unsubscribe(kSubscriber);
}

bool DlpLayerPreview::isComputing() const
{
    return m_run.isRunning();
}

int DlpLayerPreview::slicingRuns() const
{
    return m_run.slicingRuns();
}

std::shared_ptr<const LayerPreview> DlpLayerPreview::preview() const
{
    return m_view->preview();
}

void DlpLayerPreview::retranslate()
{
    m_title->setText(tr("layerPreviewTitle"));
    m_refresh->setText(tr("previewRefresh"));
    m_close->setToolTip(tr("previewClose"));
    m_table->setHorizontalHeaderLabels({tr("previewColumnLayer"), tr("previewColumnZ"),
                                        tr("previewColumnX"), tr("previewColumnY"),
                                        tr("previewColumnArea")});
    updateLayerLabel();
    updateCountLabel();
}

void DlpLayerPreview::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void DlpLayerPreview::hideEvent(QHideEvent *event)
{
    // Nobody looks at a slicing that goes on behind a closed panel; opening it again starts anew.
    // A window that is only minimised keeps its panel, and the slicing goes on.
    if (m_run.isRunning() && !isVisibleTo(parentWidget())) {
        m_run.cancel();
        m_stale = true;
    }
    QFrame::hideEvent(event);
}

void DlpLayerPreview::showPanel()
{
    raise();
    show();
    if (!m_app)
        return;
    const bool changed =
        m_stale || signatureOf(m_app->islandCheckPlan(), m_app->platformSize()) != m_signature;
    if (changed && !m_run.isRunning())
        refresh();
}

void DlpLayerPreview::refresh()
{
    if (!m_app)
        return;
    const VxprExportPlan plan = m_app->islandCheckPlan();
    m_signature = signatureOf(plan, m_app->platformSize());
    m_stale = false;
    m_error.clear();
    m_emptyScene = m_app->scene().isEmpty();
    m_progress->setValue(0);
    m_progress->setVisible(plan.ok());
    m_run.start(plan, m_app->platformSize());
    updateCountLabel();
}

void DlpLayerPreview::onFinished(bool ok, const QString &error)
{
    m_progress->hide();
    m_error = ok ? QString() : error;
    if (ok) {
        m_view->setPreview(m_run.result());
        const int layers = int(m_run.result()->layers.size());
        const QSignalBlocker blocker(m_slider);
        m_slider->setRange(0, std::max(0, layers - 1));
        m_slider->setValue(0);
        m_slider->setEnabled(layers > 1);
        fillIslandTable();
    } else if (m_emptyScene) {
        m_view->setPreview(nullptr);
        m_slider->setRange(0, 0);
        m_slider->setEnabled(false);
        fillIslandTable();
    }
    updateLayerLabel();
    updateCountLabel();
    emit previewUpdated(ok);
}

void DlpLayerPreview::showLayer(int layer)
{
    if (m_slider->value() != layer) {
        m_slider->setValue(layer); // comes back here
        return;
    }
    m_view->setLayer(layer);
    const int chosen = m_view->highlightedIsland();
    const auto preview = m_view->preview();
    if (chosen >= 0 && preview && preview->islands[size_t(chosen)].island.layer != layer)
        m_view->setHighlightedIsland(-1);
    updateLayerLabel();
}

void DlpLayerPreview::onIslandChosen()
{
    const QList<QTableWidgetItem *> items = m_table->selectedItems();
    const auto preview = m_view->preview();
    if (items.isEmpty() || !preview)
        return;
    const int island = items.first()->data(Qt::UserRole).toInt();
    if (island < 0 || island >= int(preview->islands.size()))
        return;
    showLayer(preview->islands[size_t(island)].island.layer);
    m_view->setHighlightedIsland(island);
}

void DlpLayerPreview::fillIslandTable()
{
    const QSignalBlocker blocker(m_table);
    m_table->clearContents();
    const auto preview = m_view->preview();
    const int count = preview ? int(preview->islands.size()) : 0;
    m_table->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const Lamellor::Island &island = preview->islands[size_t(row)].island;
        m_table->setItem(row, 0, numberItem(QString::number(island.layer + 1), row));
        m_table->setItem(row, 1, numberItem(QString::number(island.z, 'f', 3), row));
        m_table->setItem(row, 2, numberItem(QString::number(island.x, 'f', 2), row));
        m_table->setItem(row, 3, numberItem(QString::number(island.y, 'f', 2), row));
        m_table->setItem(row, 4, numberItem(QString::number(island.areaMm2, 'f', 2), row));
    }
}

void DlpLayerPreview::updateLayerLabel()
{
    const auto preview = m_view->preview();
    if (!preview || preview->layers.empty()) {
        m_layerLabel->clear();
        return;
    }
    const int layer = m_view->layer();
    m_layerLabel->setText(tr("previewLayer")
                              .arg(layer + 1)
                              .arg(preview->layers.size())
                              .arg(QString::number(preview->layers[size_t(layer)].zMm, 'f', 3)));
}

void DlpLayerPreview::updateCountLabel()
{
    QString text;
    if (m_run.isRunning()) {
        text = tr("previewSlicing");
    } else if (m_emptyScene) {
        text = tr("previewNoModel");
    } else if (!m_error.isEmpty()) {
        text = tr("previewFailed").arg(m_error);
    } else if (const auto preview = m_view->preview()) {
        const size_t count = preview->islands.size();
        text = count == 0   ? tr("previewNoIslands")
               : count == 1 ? tr("previewOneIsland")
                            : tr("previewIslands").arg(count);
        if (m_stale)
            text += QLatin1Char('\n') + tr("previewOutdated");
    }
    m_countLabel->setText(text);
    m_countLabel->setStyleSheet(m_view->preview() && !m_view->preview()->islands.empty() &&
                                        !m_run.isRunning() && m_error.isEmpty()
                                    ? QStringLiteral("color:#cd335b;")
                                    : QString());
}
