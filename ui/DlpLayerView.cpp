#include "ui/DlpLayerView.h"

#include "app/LayerPreview.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kMargin = 8;
constexpr double kRingRadius = 7.0; // pixels
const QColor kBackground(0x2b, 0x2f, 0x36);
const QColor kPlatform(0xf0, 0xf2, 0xf5);
const QColor kPlatformEdge(0x9a, 0xa3, 0xae);
const QColor kPart(0x3d, 0x7b, 0xd9);

QPainterPath partPath(const Lamellor::SlicePart &part)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const ClipperLib::Path &loop : part) {
        if (loop.size() < 3)
            continue;
        QPolygonF polygon;
        polygon.reserve(int(loop.size()) + 1);
        for (const ClipperLib::IntPoint &p : loop)
            polygon << QPointF(double(p.X), double(p.Y));
        polygon << polygon.front();
        path.addPolygon(polygon);
    }
    return path;
}

} // namespace

const QColor DlpLayerView::IslandColor(0xe0, 0x1e, 0x1e);

DlpLayerView::DlpLayerView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DlpLayerView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DlpLayerView::setPreview(std::shared_ptr<const LayerPreview> preview)
{
    m_preview = std::move(preview);
    m_layer = 0;
    m_highlighted = -1;
    update();
}

void DlpLayerView::setLayer(int layer)
{
    const int last = m_preview ? int(m_preview->layers.size()) - 1 : 0;
    layer = std::max(0, std::min(layer, last));
    if (layer == m_layer)
        return;
    m_layer = layer;
    update();
}

void DlpLayerView::setHighlightedIsland(int index)
{
    if (index == m_highlighted)
        return;
    m_highlighted = index;
    update();
}

QSize DlpLayerView::sizeHint() const
{
    return {480 + 2 * kMargin, heightForWidth(480 + 2 * kMargin)};
}

QSize DlpLayerView::minimumSizeHint() const
{
    return {240, 135};
}

int DlpLayerView::heightForWidth(int width) const
{
    const double px = m_preview ? double(m_preview->platform.x) : 96.0;
    const double py = m_preview ? double(m_preview->platform.y) : 54.0;
    return int((width - 2 * kMargin) * py / px) + 2 * kMargin;
}

double DlpLayerView::scale() const
{
    const double px = m_preview ? double(m_preview->platform.x) : 96.0;
    const double py = m_preview ? double(m_preview->platform.y) : 54.0;
    const double w = std::max(1, width() - 2 * kMargin);
    const double h = std::max(1, height() - 2 * kMargin);
    return std::min(w / px, h / py);
}

QPointF DlpLayerView::centre() const
{
    return {width() / 2.0, height() / 2.0};
}

QPointF DlpLayerView::toWidget(double xMm, double yMm) const
{
    const double s = scale();
    return centre() + QPointF(xMm * s, -yMm * s);
}

void DlpLayerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = scale();
    const double px = m_preview ? double(m_preview->platform.x) : 96.0;
    const double py = m_preview ? double(m_preview->platform.y) : 54.0;
    const QRectF platform(toWidget(-px / 2, py / 2), toWidget(px / 2, -py / 2));
    painter.setPen(QPen(kPlatformEdge, 1.0));
    painter.setBrush(kPlatform);
    painter.drawRect(platform);
    if (!m_preview || m_layer >= int(m_preview->layers.size()))
        return;

    const LayerPreviewLayer &layer = m_preview->layers[size_t(m_layer)];
    const std::vector<int> islands = m_preview->islandsOf(m_layer);
    std::vector<bool> isIsland(layer.parts.size(), false);
    for (int index : islands) {
        const int part = m_preview->islands[size_t(index)].part;
        if (part >= 0 && part < int(isIsland.size()))
            isIsland[size_t(part)] = true;
    }

    // Parts are in micrometres with +y up.
    painter.save();
    painter.translate(centre());
    painter.scale(s / 1000.0, -s / 1000.0);
    painter.setPen(Qt::NoPen);
    for (size_t i = 0; i < layer.parts.size(); ++i) {
        painter.setBrush(isIsland[i] ? IslandColor : kPart);
        painter.drawPath(partPath(layer.parts[i]));
    }
    painter.restore();

    for (int index : islands) {
        const Lamellor::Island &island = m_preview->islands[size_t(index)].island;
        const bool chosen = index == m_highlighted;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(IslandColor, chosen ? 3.0 : 2.0));
        if (m_preview->islands[size_t(index)].part < 0) {
            painter.setBrush(IslandColor);
            painter.drawRect(
                QRectF(toWidget(island.minX, island.maxY), toWidget(island.maxX, island.minY)));
            painter.setBrush(Qt::NoBrush);
        }
        const QRectF box(toWidget(island.minX, island.maxY), toWidget(island.maxX, island.minY));
        const double radius = std::max(chosen ? 2 * kRingRadius : kRingRadius,
                                       0.5 * std::hypot(box.width(), box.height()) + 4.0);
        painter.drawEllipse(toWidget(island.x, island.y), radius, radius);
    }
}
