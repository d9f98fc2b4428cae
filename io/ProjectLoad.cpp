#include "io/ProjectLoad.h"

#include "geometry/IProgressable.h"
#include "geometry/Model.h"
#include "io/DIoVXPJ.h"

#include <QDebug>

LoadedProject loadProjectWithSupports(const QString &file, const PlatformSize &platform,
                                      const SupportRegenerator &regenerate, IProgressable *progress)
{
    LoadedProject loaded;
    const std::vector<std::shared_ptr<Model>> read = Vxpj::loadProject(file, progress);
    loaded.models = ModelList(read.begin(), read.end());
    for (const auto &model : loaded.models) {
        if (progress && progress->isCancelled())
            break;
        if (model->overhangs().empty())
            continue;
        if (!regenerate) {
            qWarning() << "Support regeneration after a project load is not built yet;"
                       << model->name() << "keeps its overhang points without supports";
            continue;
        }
        const QString error = regenerate(*model, platform, progress);
        if (!error.isEmpty())
            loaded.refused.append({model, error});
    }
    return loaded;
}
