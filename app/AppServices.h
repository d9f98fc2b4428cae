#pragma once

#include "geometry/DModelOperator.h"

#include <QByteArray>
#include <QString>

#include <functional>

class IPrinterNetwork;
class QObject;

// The GL services of the libraries above the core (snapshots and work-package previews). A verb
// whose service is missing says so instead of pretending to work.
struct RenderServices {
    // Renders the front, top and left preview pictures of the models into `dir` (front.dat,
    // top.dat, left.dat and a PNG of each). Returns false with a reason in *error when no GL
    // display is available or a file cannot be written.
    std::function<bool(const ModelList &models, const QString &dir, QString *error)> writeSnapshots;
    // Renders the three preview pictures of the models as raw 256 x 256 RGB bytes (rows top
    // first), as the work package stores them. False with a reason when no GL is available.
    std::function<bool(const ModelList &models, QByteArray *front, QByteArray *top,
                       QByteArray *left, QString *error)>
        renderPreviews;
};

// What the program's main builds once and hands to the command line and the window: the
// services of the libraries the lower ones do not link.
struct AppServices {
    RenderServices render;
    // Shows the crash report of a run that ended by a fault: the exception code and the
    // address, as the crash handler passes them. Returns the exit status.
    std::function<int(const QString &code, const QString &address)> showCrashReport;
    // Makes the printer network of the window's application object, a child of `parent`. Without
    // it the window shows no printers.
    std::function<IPrinterNetwork *(QObject *parent)> createPrinterNetwork;
};
