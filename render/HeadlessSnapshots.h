#pragma once

#include <QList>
#include <QString>

#include <QByteArray>

#include <array>
#include <memory>

class Model;

namespace Orvane3Ds
{

// Renders the front, top and left preview pictures of the models into `dir`: front.dat,
// top.dat and left.dat (raw 256 x 256 RGB) plus front.png, top.png and left.png.
//
// Draws with the window's renderer in an OpenGL context of its own: Qt's where the program has a
// display (the running QGuiApplication, or one created for the call when there is no
// application object at all and DISPLAY is set), otherwise a headless context that needs no
// display (HeadlessGlContext). Returns false with a reason in *error when no GL context is
// available or a file cannot be written. The models are placed in a scene of their own for the
// duration.
bool writeSnapshots(const QList<std::shared_ptr<Model>> &models, const QString &dir,
                    QString *error);

// The same pictures as raw canvases (front, top, left; 196,608 bytes each), for callers that
// store them elsewhere (a work package). Same context rules as writeSnapshots().
bool renderSnapshots(const QList<std::shared_ptr<Model>> &models,
                     std::array<QByteArray, 3> *canvases, QString *error);

// The drawing of renderSnapshots() in the context already current on this thread (Qt's or a
// HeadlessGlContext), whichever way it was made. False with a reason when the context lacks the
// GL the renderer needs.
bool renderSnapshotsInCurrentContext(const QList<std::shared_ptr<Model>> &models,
                                     std::array<QByteArray, 3> *canvases, QString *error);

} // namespace Orvane3Ds
