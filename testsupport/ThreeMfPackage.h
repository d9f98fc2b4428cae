#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace testsupport
{

// A zip archive holding the entries in order, stored without compression, with their CRC-32 and
// sizes filled in. Written here from the zip layout, independently of any zip library.
QByteArray storedZip(const std::vector<std::pair<QString, QByteArray>> &entries);

// The content-types part and the package relationship naming /3D/3dmodel.model as the 3D model.
QByteArray threeMfContentTypes();
QByteArray threeMfRelationships();

// A 3MF package: content types, relationships and `modelXml` as /3D/3dmodel.model.
QByteArray threeMfPackage(const QByteArray &modelXml);

// The XML of a 3MF model in `unit` ("millimeter", "inch", ...) with the given <resources> and
// <build> contents.
QByteArray threeMfModel(const QByteArray &resources, const QByteArray &build,
                        const QByteArray &unit = "millimeter");

// A mesh object: an axis-aligned box from (x0,y0,z0) to (x1,y1,z1), 8 shared vertices and 12
// triangles wound outward.
QByteArray threeMfBoxObject(int id, double x0, double y0, double z0, double x1, double y1,
                            double z1, const QByteArray &name = QByteArray(),
                            const QByteArray &type = "model");

} // namespace testsupport
