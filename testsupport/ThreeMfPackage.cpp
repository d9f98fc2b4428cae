#include "testsupport/ThreeMfPackage.h"

#include <QtEndian>

#include <array>
#include <cstdint>

namespace testsupport
{

namespace
{

std::uint32_t crc32Of(const QByteArray &bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes)
        crc = table[(crc ^ std::uint8_t(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void u16(QByteArray &out, std::uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void u32(QByteArray &out, std::uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QByteArray number(double v)
{
    return QByteArray::number(v, 'g', 17);
}

} // namespace

QByteArray storedZip(const std::vector<std::pair<QString, QByteArray>> &entries)
{
    QByteArray out;
    QByteArray directory;
    const std::uint16_t dosTime = 0;
    const std::uint16_t dosDate = (1 << 5) | 1; // 1980-01-01
    for (const auto &entry : entries) {
        const QByteArray name = entry.first.toUtf8();
        const QByteArray &data = entry.second;
        const std::uint32_t crc = crc32Of(data);
        const auto offset = std::uint32_t(out.size());
        u32(out, 0x04034b50u);
        u16(out, 20);
        u16(out, 0);
        u16(out, 0); // stored
        u16(out, dosTime);
        u16(out, dosDate);
        u32(out, crc);
        u32(out, std::uint32_t(data.size()));
        u32(out, std::uint32_t(data.size()));
        u16(out, std::uint16_t(name.size()));
        u16(out, 0);
        out += name;
        out += data;

        u32(directory, 0x02014b50u);
        u16(directory, 20);
        u16(directory, 20);
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, dosTime);
        u16(directory, dosDate);
        u32(directory, crc);
        u32(directory, std::uint32_t(data.size()));
        u32(directory, std::uint32_t(data.size()));
        u16(directory, std::uint16_t(name.size()));
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u32(directory, 0);
        u32(directory, offset);
        directory += name;
    }
    const auto directoryOffset = std::uint32_t(out.size());
    out += directory;
    u32(out, 0x06054b50u);
    u16(out, 0);
    u16(out, 0);
    u16(out, std::uint16_t(entries.size()));
    u16(out, std::uint16_t(entries.size()));
    u32(out, std::uint32_t(directory.size()));
    u32(out, directoryOffset);
    u16(out, 0);
    return out;
}

QByteArray threeMfContentTypes()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"model\" "
           "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>"
           "</Types>\n";
}

QByteArray threeMfRelationships()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
           "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
           "</Relationships>\n";
}

QByteArray threeMfPackage(const QByteArray &modelXml)
{
    return storedZip({{QStringLiteral("[Content_Types].xml"), threeMfContentTypes()},
                      {QStringLiteral("_rels/.rels"), threeMfRelationships()},
                      {QStringLiteral("3D/3dmodel.model"), modelXml}});
}

QByteArray threeMfModel(const QByteArray &resources, const QByteArray &build,
                        const QByteArray &unit)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"" + unit +
           "\" xml:lang=\"en-US\" "
           "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n<resources>\n" +
           resources + "</resources>\n<build>\n" + build + "</build>\n</model>\n";
}

QByteArray threeMfBoxObject(int id, double x0, double y0, double z0, double x1, double y1,
                            double z1, const QByteArray &name, const QByteArray &type)
{
    QByteArray xml = "<object id=\"" + QByteArray::number(id) + "\" type=\"" + type + "\"";
    if (!name.isEmpty())
        xml += " name=\"" + name + "\"";
    xml += "><mesh><vertices>";
    // Vertex i has x from bit 0, y from bit 1, z from bit 2.
    for (int i = 0; i < 8; ++i)
        xml += "<vertex x=\"" + number(i & 1 ? x1 : x0) + "\" y=\"" + number(i & 2 ? y1 : y0) +
               "\" z=\"" + number(i & 4 ? z1 : z0) + "\"/>";
    xml += "</vertices><triangles>";
    static const int kFaces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                      {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                      {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto &f : kFaces)
        xml += "<triangle v1=\"" + QByteArray::number(f[0]) + "\" v2=\"" +
               QByteArray::number(f[1]) + "\" v3=\"" + QByteArray::number(f[2]) + "\"/>";
    xml += "</triangles></mesh></object>\n";
    return xml;
}

} // namespace testsupport
