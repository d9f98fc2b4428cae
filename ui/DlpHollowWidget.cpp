#include "ui/DlpHollowWidget.h"

#include "app/DSharedApp.h"
#include "app/HollowingCommand.h"
#include "geometry/DScene.h"
#include "geometry/Model.h"
#include "render/COrvaneFrame.h"
#include "render/DViewInput.h"
#include "render/InputEvent.h"
#include "render/OrvaneInteractor.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace Orvane3Ds
{

// The view's input while holes are added: a left click on a model hands the point and the
// outward normal of the face hit to the panel; everything else goes to the camera as usual.
class DrainHoleInteractor : public OrvaneInteractor
{
  public:
    using Placed =
        std::function<void(const std::shared_ptr<Model> &, const Vec3f &, const Vec3f &)>;
    explicit DrainHoleInteractor(Placed placed) : m_placed(std::move(placed)) {}

    void handleEvent(const void *record) override
    {
        if (record && m_frame && m_scene && m_mode != 0 && inputEventType(record) == 2) {
            const auto *e = static_cast<const InputEvent *>(record);
            if (e->button == 1) {
                const Ray ray = m_frame->pickRay(e->x, e->y, e->widgetWidth, e->widgetHeight);
                const RayHit hit = m_scene->nearestHit(ray);
                if (hit.isHit() && hit.face >= 0 &&
                    std::size_t(hit.face) < hit.model->faceNormals().size()) {
                    m_placed(hit.model, hit.point, hit.model->faceNormals()[std::size_t(hit.face)]);
                }
                return;
            }
        }
        defaultDispatch(record);
    }

  private:
    Placed m_placed;
};

} // namespace Orvane3Ds

namespace
{
const QString kSubscriber = QStringLiteral("DlpHollowWidget");
} // namespace

DlpHollowWidget::DlpHollowWidget(DSharedApp *app, InputProvider input, QWidget *parent)
    : QFrame(parent), m_app(app), m_input(std::move(input))
{
    setObjectName(QStringLiteral("DlpHollowWidget"));
    setStyleSheet(QStringLiteral("DlpHollowWidget{background:#ffffff;border:1px solid #d0d4da;"
                                 "border-radius:6px;}"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    m_title = new QLabel(this);
    m_title->setStyleSheet(QStringLiteral("font-weight:bold;"));
    grid->addWidget(m_title, 0, 0, 1, 2);
    m_enable = new QCheckBox(this);
    m_enable->setObjectName(QStringLiteral("hollowEnable"));
    grid->addWidget(m_enable, 1, 0, 1, 2);
    m_wallLabel = new QLabel(this);
    grid->addWidget(m_wallLabel, 2, 0);
    m_wall = new QDoubleSpinBox(this);
    m_wall->setObjectName(QStringLiteral("hollowWall"));
    m_wall->setRange(Lamellor::kMinWallMm, Lamellor::kMaxWallMm);
    m_wall->setDecimals(1);
    m_wall->setSingleStep(0.5);
    m_wall->setSuffix(QStringLiteral(" mm"));
    m_wall->setValue(Lamellor::kDefaultWallMm);
    // One value, one step: typing is applied when the field is left or Return is pressed.
    m_wall->setKeyboardTracking(false);
    grid->addWidget(m_wall, 2, 1);
    m_holesLabel = new QLabel(this);
    grid->addWidget(m_holesLabel, 3, 0, 1, 2);
    m_holes = new QListWidget(this);
    m_holes->setObjectName(QStringLiteral("hollowHoles"));
    m_holes->setMinimumWidth(230);
    m_holes->setFixedHeight(96);
    grid->addWidget(m_holes, 4, 0, 1, 2);
    m_diameterLabel = new QLabel(this);
    grid->addWidget(m_diameterLabel, 5, 0);
    m_diameter = new QDoubleSpinBox(this);
    m_diameter->setObjectName(QStringLiteral("hollowHoleDiameter"));
    m_diameter->setRange(Lamellor::kMinHoleDiameterMm, Lamellor::kMaxHoleDiameterMm);
    m_diameter->setDecimals(1);
    m_diameter->setSingleStep(0.5);
    m_diameter->setSuffix(QStringLiteral(" mm"));
    m_diameter->setValue(Lamellor::kDefaultHoleDiameterMm);
    grid->addWidget(m_diameter, 5, 1);
    m_addHole = new QPushButton(this);
    m_addHole->setObjectName(QStringLiteral("hollowAddHole"));
    m_addHole->setCheckable(true);
    grid->addWidget(m_addHole, 6, 0);
    m_remove = new QPushButton(this);
    m_remove->setObjectName(QStringLiteral("hollowRemoveHole"));
    grid->addWidget(m_remove, 6, 1);

    m_tool = std::make_shared<Orvane3Ds::DrainHoleInteractor>(
        [this](const std::shared_ptr<Model> &model, const Vec3f &point, const Vec3f &normal) {
            addHole(model, point, normal);
        });

    connect(m_enable, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            change([on](Lamellor::HollowParams &p) { p.enabled = on; });
    });
    connect(m_wall, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double mm) {
        if (!m_refreshing)
            change([mm](Lamellor::HollowParams &p) { p.wallMm = mm; });
    });
    connect(m_addHole, &QPushButton::toggled, this, &DlpHollowWidget::setAddMode);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const int row = m_holes->currentRow();
        if (row < 0)
            return;
        change([row](Lamellor::HollowParams &p) {
            if (std::size_t(row) < p.holes.size())
                p.holes.erase(p.holes.begin() + row);
        });
    });
    connect(m_holes, &QListWidget::currentRowChanged, this,
            [this](int row) { m_remove->setEnabled(row >= 0); });
    if (m_app) {
        m_app->subscribe(kSubscriber, [this](Orvane3Ds::EAppEvent e, const QString &) {
            if (e == Orvane3Ds::SceneChanged)
                refresh();
        });
        connect(m_app, &DSharedApp::historyStepped, this, &DlpHollowWidget::refresh);
    }
    retranslate();
    refresh();
    adjustSize();
}

DlpHollowWidget::~DlpHollowWidget()
{
    if (m_app)
        m_app->events().unsubscribe(kSubscriber);
    if (Orvane3Ds::DViewInput *input = m_input ? m_input() : nullptr)
        input->remove(m_tool);
}

void DlpHollowWidget::retranslate()
{
    m_title->setText(tr("hollowTitle"));
    m_enable->setText(tr("hollowEnable"));
    m_wallLabel->setText(tr("hollowWall"));
    m_holesLabel->setText(tr("hollowHoles"));
    m_diameterLabel->setText(tr("hollowHoleDiameter"));
    m_addHole->setText(tr("hollowAddHole"));
    m_remove->setText(tr("hollowRemoveHole"));
    refresh();
}

void DlpHollowWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void DlpHollowWidget::hideEvent(QHideEvent *event)
{
    m_addHole->setChecked(false);
    QFrame::hideEvent(event);
}

void DlpHollowWidget::setAddMode(bool on)
{
    Orvane3Ds::DViewInput *input = m_input ? m_input() : nullptr;
    if (!input)
        return;
    if (on) {
        input->install(m_tool, 1);
    } else {
        input->remove(m_tool);
    }
}

void DlpHollowWidget::refresh()
{
    const std::shared_ptr<Model> model = m_app ? m_app->scene().currentModel() : nullptr;
    m_refreshing = true;
    const Lamellor::HollowParams params = model ? model->hollowing() : Lamellor::HollowParams{};
    m_enable->setEnabled(model != nullptr);
    m_enable->setChecked(params.enabled);
    m_wall->setEnabled(model && params.enabled);
    m_wall->setValue(params.wallMm);
    const int row = m_holes->currentRow();
    m_holes->clear();
    for (std::size_t i = 0; i < params.holes.size(); ++i) {
        const Lamellor::DrainHole &h = params.holes[i];
        m_holes->addItem(tr("hollowHoleItem")
                             .arg(i + 1)
                             .arg(h.x, 0, 'f', 1)
                             .arg(h.y, 0, 'f', 1)
                             .arg(h.z, 0, 'f', 1)
                             .arg(h.diameterMm, 0, 'f', 1));
    }
    if (row >= 0 && row < m_holes->count())
        m_holes->setCurrentRow(row);
    m_remove->setEnabled(m_holes->currentRow() >= 0);
    const bool canAdd = model && params.enabled;
    m_addHole->setEnabled(canAdd);
    m_refreshing = false;
    if (!canAdd)
        m_addHole->setChecked(false);
}

void DlpHollowWidget::change(const std::function<void(Lamellor::HollowParams &)> &edit)
{
    const std::shared_ptr<Model> model = m_app ? m_app->scene().currentModel() : nullptr;
    if (!model)
        return;
    Lamellor::HollowParams after = model->hollowing();
    edit(after);
    if (!m_app->changeHollowing(model, after))
        refresh();
}

bool DlpHollowWidget::addHole(const std::shared_ptr<Model> &model, const Vec3f &point,
                              const Vec3f &normal)
{
    if (!m_app || !model)
        return false;
    if (m_app->scene().currentModel() != model) {
        m_app->scene().clearSelection();
        m_app->scene().select(model);
        m_app->sceneChanged();
    }
    if (!model->hollowing().enabled)
        return false;
    Lamellor::HollowParams after = model->hollowing();
    after.holes.push_back(drainHoleAtSurface(point, normal, m_diameter->value()));
    const bool done = m_app->changeHollowing(model, after);
    if (done)
        m_holes->setCurrentRow(m_holes->count() - 1);
    return done;
}
