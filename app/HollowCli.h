#pragma once

#include "geometry/DModelOperator.h"
#include "hollowing/HollowParams.h"

#include <QString>
#include <QStringList>

#include <vector>

class QTextStream;

namespace OrvaneDlp
{
struct HollowReport;
}

// The hollowing options of the command line: "--hollow MM", "--drain-hole X,Y,Z[,D]"
// (repeatable; a vertical hole from below whose lower end is at X,Y,Z) and "--drain-holes auto".
struct HollowCliOptions {
    bool hollow = false;
    double wallMm = Lamellor::kDefaultWallMm;
    bool autoHoles = false;
    std::vector<Lamellor::DrainHole> holes;
};

enum class HollowOptionRead { NotHollowing, Taken, Refused };

// Reads the option at args[i] with its value when it is one of the hollowing options, leaving i
// on the value. Refused (with the usage error in *error) for a missing value or one out of range:
// walls within 0.5 to 10 mm, hole diameters within 0.5 to 20 mm.
HollowOptionRead takeHollowOption(const QStringList &args, int &i, HollowCliOptions *out,
                                  QString *error);

// The refusals that need every option: holes without --hollow.
bool checkHollowOptions(const HollowCliOptions &options, QString *error);

// Hollows every mesh model as the options say; each hole goes to the models whose footprint
// (the x, y box) holds it. False with the reason when a hole lies under no model.
bool applyHollowOptions(const HollowCliOptions &options, const ModelList &models, QString *error);

// "Resinor: warning: NAME traps resin: ..." for each cavity of the report that no hole reaches.
void warnOfTrappedResin(const OrvaneDlp::HollowReport &report, QTextStream &err);
