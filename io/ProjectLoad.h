#pragma once

#include "geometry/DModelOperator.h"
#include "geometry/PlatformSize.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class IProgressable;
class Model;

// Builds the supports of a model again; returns why it could not (empty when it could).
using SupportRegenerator =
    std::function<QString(Model &model, const PlatformSize &platform, IProgressable *progress)>;

struct ProjectSupportRefusal {
    std::shared_ptr<Model> model;
    QString error;
};

struct LoadedProject {
    ModelList models;
    // The models whose supports could not be generated again; they are in `models` still, with
    // their overhang points.
    QList<ProjectSupportRefusal> refused;
};

// The one way a project is opened, by the window's import manager and by the command line:
// reads the project (kept where it was saved: no drop, no layout) and has the supports of every
// model with overhang points generated again by `regenerate` (none when it is empty). Stops
// after the read when progress is cancelled. Throws DIoError when the file cannot be read.
LoadedProject loadProjectWithSupports(const QString &file, const PlatformSize &platform,
                                      const SupportRegenerator &regenerate,
                                      IProgressable *progress);
