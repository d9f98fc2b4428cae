#pragma once

#include <QWidget>

#include <memory>

struct LayerPreview;

// Draws one layer of a layer preview seen from above: the platform, the layer's parts with
// their holes left open, and the islands of that layer in red (each also ringed, so that an
// island too small to see still shows). Platform +y points up. Painting reads only what the
// preview holds.
class DlpLayerView : public QWidget
{
    Q_OBJECT
  public:
    // The colour islands are filled and ringed with.
    static const QColor IslandColor;

    explicit DlpLayerView(QWidget *parent = nullptr);

    // Shows preview (may be null: the platform alone) at layer 0.
    void setPreview(std::shared_ptr<const LayerPreview> preview);
    std::shared_ptr<const LayerPreview> preview() const { return m_preview; }
    // Shows layer index (from 0), clamped to the preview's layers.
    void setLayer(int layer);
    int layer() const { return m_layer; }
    // Rings island index of the preview more strongly; -1 for none.
    void setHighlightedIsland(int index);
    int highlightedIsland() const { return m_highlighted; }

    // The widget point that shows the platform point (xMm, yMm).
    QPointF toWidget(double xMm, double yMm) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    // Pixels per millimetre and the widget point of the platform's centre.
    double scale() const;
    QPointF centre() const;

    std::shared_ptr<const LayerPreview> m_preview;
    int m_layer = 0;
    int m_highlighted = -1;
};
