#pragma once

#include <QString>

// The folder of the files shipped with the program: "config" (colours, default description) and
// "Orvane Cfgs" (support profiles). Looked for, in this order, where the program is:
//   1. <folder of the executable>/<relative data folder> ("../share/resinor" on Linux): an
//      installed program, wherever the installation was moved (a DESTDIR, /opt);
//   2. the folder of the executable itself: the build tree, and installations that keep
//      everything in one folder (Windows);
//   3. the data folder of the configured installation prefix.
// The first one holding a "config" folder wins; the executable's folder when none does. Without
// an application object the current folder stands for the executable's.
QString shippedDataDir();

// The same search from a given executable folder (tests).
QString shippedDataDirFor(const QString &executableDir);
