#pragma once

#include "app/LayerPreview.h"

#include <QByteArray>
#include <QFrame>

#include <memory>

class DlpLayerView;
class DlpOrvaneApp;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTableWidget;
class QToolButton;

// The layer preview panel (Window > Layer preview): the scene sliced as the export slices it,
// one layer at a time under a slider, with the unsupported islands counted, listed and drawn in
// red. Choosing an island in the list shows its layer.
//
// The slicing runs on a worker thread with the panel's progress bar while the window stays in
// use; the layers are kept, so moving the slider slices nothing. It runs again on Refresh, and
// when the panel is opened after the scene changed.
class DlpLayerPreview : public QFrame
{
    Q_OBJECT
  public:
    // app may be null (the panel then shows an empty platform).
    explicit DlpLayerPreview(DlpOrvaneApp *app, QWidget *parent = nullptr);
    ~DlpLayerPreview() override;

    DlpLayerView *view() const { return m_view; }
    QSlider *slider() const { return m_slider; }
    QLabel *layerLabel() const { return m_layerLabel; }
    // "3 unsupported islands", "No unsupported islands", or what the slicing is doing.
    QLabel *countLabel() const { return m_countLabel; }
    // One row per island: layer (from 1), z, x, y (mm), area (mm^2).
    QTableWidget *islandTable() const { return m_table; }
    QPushButton *refreshButton() const { return m_refresh; }
    QToolButton *closeButton() const { return m_close; }
    QProgressBar *progressBar() const { return m_progress; }

    // True while the layers are being sliced.
    bool isComputing() const;
    // Slicing runs started by this panel so far.
    int slicingRuns() const;
    std::shared_ptr<const LayerPreview> preview() const;

    void retranslate();

  public slots:
    // Shows the panel; slices the scene again when it changed since the last slicing (or when
    // it was never sliced).
    void showPanel();
    // Slices the scene again now; a slicing still running is dropped.
    void refresh();
    // Shows layer (from 0) under the slider.
    void showLayer(int layer);

  signals:
    // A slicing ended and the panel shows its outcome (ok false: failed or cancelled).
    void previewUpdated(bool ok);

  protected:
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void onFinished(bool ok, const QString &error);
    void onIslandChosen();
    void fillIslandTable();
    void updateLayerLabel();
    void updateCountLabel();
    // What the slicing depends on, to tell whether the scene changed since.
    QByteArray sceneSignature() const;

    DlpOrvaneApp *m_app;
    LayerPreviewRun m_run;
    DlpLayerView *m_view = nullptr;
    QLabel *m_title = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_layerLabel = nullptr;
    QLabel *m_countLabel = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *m_refresh = nullptr;
    QToolButton *m_close = nullptr;
    QProgressBar *m_progress = nullptr;
    // The scene as it was when the shown layers were sliced.
    QByteArray m_signature;
    // An application event said the scene changed after that slicing.
    bool m_stale = true;
    // Why the last slicing failed; empty after a success.
    QString m_error;
    bool m_emptyScene = false;
};
