#include "io/DPlavinIoManager.h"

#include "geometry/Model.h"
#include "io/DIoError.h"
#include "io/DIoVXPJ.h"
#include "io/ProjectLoad.h"

#include <QDebug>
#include <QFileInfo>

#include <exception>

DPlavinIoManager::DPlavinIoManager(IImportHost *host, QObject *parent)
    : DModelIoManager(host, parent)
{
}

void DPlavinIoManager::onImportProject(QString file)
{
    ImportFailures failures;
    try {
        if (!Vxpj::isProjectPath(file))
            throw DIoError("Not a project file (.vxpj)");
        const LoadedProject loaded =
            loadProjectWithSupports(file, platformSize(), m_regenerator, this);
        const ModelList &models = loaded.models;
        if (!isCancelled()) {
            for (const ProjectSupportRefusal &refusal : loaded.refused)
                failures.append({file, QStringLiteral("Supports of %1 were not generated again: %2")
                                           .arg(refusal.model->name(), refusal.error)});
            if (!isCancelled()) {
                placeBesideScene(models);
                onAddModels2Engine(models);
            }
        }
    } catch (const DIoError &e) {
        if (!isCancelled())
            failures.append({file, e.message()});
    } catch (const std::exception &e) {
        failures.append({file, QString::fromUtf8(e.what())});
    }
    finishLoad(failures);
}
