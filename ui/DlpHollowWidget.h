#pragma once

#include "geometry/Vec3.h"
#include "hollowing/HollowParams.h"

#include <QFrame>

#include <functional>
#include <memory>

class DSharedApp;
class Model;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace Orvane3Ds
{
class DViewInput;
class DrainHoleInteractor;
} // namespace Orvane3Ds

// The hollowing panel of the tool strip, for the selected model: hollowing on or off, the wall
// thickness, and the model's drain holes with their diameters. In "Add hole" mode a click on a
// model places a hole at the point clicked, running into the model against the surface normal;
// Remove takes out the hole chosen in the list. Every change is one undo step.
class DlpHollowWidget : public QFrame
{
    Q_OBJECT
  public:
    // `input` gives the view's input dispatch, or null once the view is gone.
    using InputProvider = std::function<Orvane3Ds::DViewInput *()>;
    DlpHollowWidget(DSharedApp *app, InputProvider input, QWidget *parent = nullptr);
    ~DlpHollowWidget() override;

    QCheckBox *enableCheck() const { return m_enable; }
    QDoubleSpinBox *wallSpin() const { return m_wall; }
    QDoubleSpinBox *diameterSpin() const { return m_diameter; }
    QListWidget *holeList() const { return m_holes; }
    QPushButton *addHoleButton() const { return m_addHole; }
    QPushButton *removeButton() const { return m_remove; }
    void retranslate();

    // Places a hole on `model` at `point` of its surface whose outward normal is `normal`, of
    // the diameter in the panel; the model becomes the selected one. Recorded.
    bool addHole(const std::shared_ptr<Model> &model, const Vec3f &point, const Vec3f &normal);

  protected:
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    void refresh();
    void change(const std::function<void(Lamellor::HollowParams &)> &edit);
    void setAddMode(bool on);

    DSharedApp *m_app;
    InputProvider m_input;
    std::shared_ptr<Orvane3Ds::DrainHoleInteractor> m_tool;
    QLabel *m_title = nullptr;
    QCheckBox *m_enable = nullptr;
    QLabel *m_wallLabel = nullptr;
    QDoubleSpinBox *m_wall = nullptr;
    QLabel *m_holesLabel = nullptr;
    QListWidget *m_holes = nullptr;
    QLabel *m_diameterLabel = nullptr;
    QDoubleSpinBox *m_diameter = nullptr;
    QPushButton *m_addHole = nullptr;
    QPushButton *m_remove = nullptr;
    bool m_refreshing = false;
};
