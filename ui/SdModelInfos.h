#pragma once

#include "hollowing/HollowParams.h"

#include <QFrame>

#include <memory>

class DSharedApp;
class Model;
class QTableWidget;

// The model list: one row per scene model with its name, size, volume, counts and, for a hollowed
// model, the volume of its shell (what it prints with). Clicking a
// row selects that model alone. Refreshes itself while shown whenever the scene changes.
class SdModelInfos : public QFrame
{
    Q_OBJECT
  public:
    explicit SdModelInfos(DSharedApp *app, QWidget *parent = nullptr);
    ~SdModelInfos() override;

    QTableWidget *table() const { return m_table; }
    void retranslate();

  public slots:
    void showWin();
    void updateModelInfoList();
    void tableWidgetClicked(int row, int col);

  protected:
    void changeEvent(QEvent *event) override;

  private:
    // The shell volume (mm^3) of a hollowed model, kept while the model, its hollowing and its
    // solid volume stay the same; negative when it cannot be found.
    double hollowVolume(const std::shared_ptr<Model> &model);

    DSharedApp *m_app;
    struct HollowVolume {
        std::weak_ptr<Model> model;
        Lamellor::HollowParams params;
        double solidVolume = 0.0;
        double shellVolume = -1.0;
    };
    std::vector<HollowVolume> m_hollowVolumes;
    QTableWidget *m_table = nullptr;
};
