#include "render/HeadlessSnapshots.h"

#include "render/COrvaneFrame.h"
#include "render/CRenderEngine.h"
#include "render/FrameSnapshot.h"
#include "render/HeadlessGlContext.h"

#include "geometry/DScene.h"
#include "geometry/Model.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace Orvane3Ds
{

namespace
{

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

// The window's renderer: its shaders and the snapshot camera.
bool renderSnapshotsInCurrentContext(const QList<std::shared_ptr<Model>> &models,
                                     std::array<QByteArray, 3> *canvases, QString *error)
{
    DScene scene;
    CRenderEngine engine(&scene);
    // The start-up messages of the view would only clutter the command's output.
    engine.setQuiet(true);
    if (!engine.initialiseGL() || !engine.programsBuilt()) {
        setError(error, QStringLiteral("OpenGL 2.1 with GLSL 1.20 is not available"));
        return false;
    }
    scene.addModels(DScene::ModelList(models.begin(), models.end()));
    scene.clearSelection();
    for (int view = 0; view < 3; ++view)
        (*canvases)[view] = engine.frame()->renderSnapshot(static_cast<SnapshotView>(view));
    // Drawables unhook from the models and free their buffers while the context is current.
    for (const auto &model : models)
        scene.removeModel(model);
    return true;
}

namespace
{

// Through Qt's context on the display. False, with *contextMade false, when Qt cannot make one
// (a platform without GL, such as "offscreen" with no X server behind it).
bool drawInQtContext(const QList<std::shared_ptr<Model>> &models,
                     std::array<QByteArray, 3> *canvases, bool *contextMade, QString *error)
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    *contextMade = surface.isValid() && context.create() && context.makeCurrent(&surface);
    if (!*contextMade) {
        setError(error, QStringLiteral("cannot create an OpenGL context for the snapshots"));
        return false;
    }
    const bool ok = renderSnapshotsInCurrentContext(models, canvases, error);
    context.doneCurrent();
    return ok;
}

// Through a context that needs no display.
bool drawInHeadlessContext(const QList<std::shared_ptr<Model>> &models,
                           std::array<QByteArray, 3> *canvases, QString *error)
{
    const std::unique_ptr<HeadlessGlContext> context = HeadlessGlContext::create(error);
    return context && renderSnapshotsInCurrentContext(models, canvases, error);
}

// Qt's context where the program has a display, else the headless one.
bool renderCanvases(const QList<std::shared_ptr<Model>> &models,
                    std::array<QByteArray, 3> *canvases, QString *error)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        bool contextMade = false;
        QString qtError;
        if (drawInQtContext(models, canvases, &contextMade, &qtError))
            return true;
        if (contextMade) {
            setError(error, qtError);
            return false;
        }
    }
    return drawInHeadlessContext(models, canvases, error);
}

// Runs `render`, with a GUI application object created for the call when there is no
// application object at all but an X display is named; otherwise as the program stands.
template <typename Render> bool withGuiApplicationWherePossible(Render render)
{
    if (QCoreApplication::instance())
        return render();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform.startsWith("xcb")) && qgetenv("DISPLAY").isEmpty())
        return render();
    int argc = 1;
    char name[] = "Resinor";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    return render();
}

} // namespace

bool renderSnapshots(const QList<std::shared_ptr<Model>> &models,
                     std::array<QByteArray, 3> *canvases, QString *error)
{
    return withGuiApplicationWherePossible([&] { return renderCanvases(models, canvases, error); });
}

bool writeSnapshots(const QList<std::shared_ptr<Model>> &models, const QString &dir, QString *error)
{
    if (!QDir(dir).exists() && !QDir().mkpath(dir)) {
        setError(error, QStringLiteral("cannot create the folder %1").arg(dir));
        return false;
    }
    std::array<QByteArray, 3> canvases;
    if (!renderSnapshots(models, &canvases, error))
        return false;
    for (int view = 0; view < 3; ++view) {
        const QString stem = QDir(dir).filePath(snapshotName(static_cast<SnapshotView>(view)));
        QString writeError;
        if (!writeSnapshotFile(stem + QStringLiteral(".dat"), canvases[view], &writeError)) {
            setError(error, writeError);
            return false;
        }
        const QImage image(reinterpret_cast<const uchar *>(canvases[view].constData()),
                           SnapshotCanvas, SnapshotCanvas, SnapshotCanvas * 3,
                           QImage::Format_RGB888);
        if (!image.save(stem + QStringLiteral(".png"))) {
            setError(error, QStringLiteral("cannot write %1.png").arg(stem));
            return false;
        }
    }
    return true;
}

} // namespace Orvane3Ds
