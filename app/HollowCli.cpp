#include "app/HollowCli.h"

#include "geometry/Model.h"
#include "slicing/SliceJob.h"

#include <QTextStream>

#include <cmath>

namespace
{

bool numbers(const QString &text, std::vector<double> *out)
{
    out->clear();
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::fabs(v) > 1.0e6)
            return false;
        out->push_back(v);
    }
    return true;
}

} // namespace

HollowOptionRead takeHollowOption(const QStringList &args, int &i, HollowCliOptions *out,
                                  QString *error)
{
    const QString &a = args[i];
    const bool hollow = a == QLatin1String("--hollow");
    const bool hole = a == QLatin1String("--drain-hole");
    const bool holes = a == QLatin1String("--drain-holes");
    if (!hollow && !hole && !holes)
        return HollowOptionRead::NotHollowing;
    const QString usage =
        hollow ? QStringLiteral("--hollow needs a wall thickness in millimetres from 0.5 to 10, "
                                "e.g. 2")
        : hole ? QStringLiteral("--drain-hole needs X,Y,Z or X,Y,Z,D in millimetres, D from 0.5 "
                                "to 20 (default 3), e.g. 10,10,0,3")
               : QStringLiteral("--drain-holes needs the value auto");
    if (i + 1 >= args.size()) {
        *error = usage;
        return HollowOptionRead::Refused;
    }
    const QString value = args[++i];
    QString reason;
    std::vector<double> v;
    if (hollow) {
        if (!numbers(value, &v) || v.size() != 1 || !Lamellor::checkWallThickness(v[0], &reason)) {
            *error = QStringLiteral("%1 (not %2)").arg(usage, value);
            return HollowOptionRead::Refused;
        }
        out->hollow = true;
        out->wallMm = v[0];
    } else if (hole) {
        if (!numbers(value, &v) || (v.size() != 3 && v.size() != 4) ||
            (v.size() == 4 && !Lamellor::checkHoleDiameter(v[3], &reason))) {
            *error = QStringLiteral("%1 (not %2)").arg(usage, value);
            return HollowOptionRead::Refused;
        }
        Lamellor::DrainHole h;
        h.x = v[0];
        h.y = v[1];
        h.z = v[2];
        if (v.size() == 4)
            h.diameterMm = v[3];
        out->holes.push_back(h);
    } else {
        if (value != QLatin1String("auto")) {
            *error = QStringLiteral("%1 (not %2)").arg(usage, value);
            return HollowOptionRead::Refused;
        }
        out->autoHoles = true;
    }
    return HollowOptionRead::Taken;
}

bool checkHollowOptions(const HollowCliOptions &options, QString *error)
{
    if (!options.hollow && (!options.holes.empty() || options.autoHoles)) {
        *error = QStringLiteral("--drain-hole and --drain-holes need --hollow MM");
        return false;
    }
    return true;
}

bool applyHollowOptions(const HollowCliOptions &options, const ModelList &models, QString *error)
{
    if (!options.hollow)
        return true;
    for (const auto &model : models) {
        if (!model || model->sourceKind() != SourceKind::Mesh)
            continue;
        Lamellor::HollowParams &p = model->hollowing();
        p.enabled = true;
        p.wallMm = options.wallMm;
        p.autoHoles = options.autoHoles;
    }
    for (const Lamellor::DrainHole &hole : options.holes) {
        bool placed = false;
        for (const auto &model : models) {
            if (!model || model->sourceKind() != SourceKind::Mesh)
                continue;
            const Box3f &box = model->boundingBox();
            if (hole.x >= box.min.x && hole.x <= box.max.x && hole.y >= box.min.y &&
                hole.y <= box.max.y) {
                model->hollowing().holes.push_back(hole);
                placed = true;
            }
        }
        if (!placed) {
            *error = QStringLiteral("the drain hole at %1,%2,%3 lies under no model")
                         .arg(hole.x)
                         .arg(hole.y)
                         .arg(hole.z);
            return false;
        }
    }
    return true;
}

void warnOfTrappedResin(const OrvaneDlp::HollowReport &report, QTextStream &err)
{
    for (const Lamellor::Cavity &c : report.cavities)
        if (!c.drained)
            err << "Resinor: warning: " << report.name << " traps resin: its cavity of "
                << QString::number(c.volumeMm3, 'f', 1)
                << " mm^3 has no drain hole (add --drain-hole X,Y,Z or --drain-holes auto)\n";
}
