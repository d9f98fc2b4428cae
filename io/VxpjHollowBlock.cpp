#include "io/VxpjHollowBlock.h"

#include <QtEndian>

#include <cstring>

namespace Vxpj
{

namespace
{

constexpr int HoleBytes = 8 * 8;
constexpr int ModelBytes = 1 + 8 + 4; // without its holes

void putInt32(QByteArray &out, std::int32_t v)
{
    char bytes[4];
    qToLittleEndian<qint32>(v, bytes);
    out.append(bytes, 4);
}

void putDouble(QByteArray &out, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char bytes[8];
    qToLittleEndian<quint64>(bits, bytes);
    out.append(bytes, 8);
}

class Reader
{
  public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}
    bool int32(std::int32_t *v)
    {
        if (left() < 4)
            return false;
        *v = qFromLittleEndian<qint32>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    bool float64(double *v)
    {
        if (left() < 8)
            return false;
        const quint64 bits = qFromLittleEndian<quint64>(m_bytes.constData() + m_pos);
        std::memcpy(v, &bits, 8);
        m_pos += 8;
        return true;
    }
    bool byte(quint8 *v)
    {
        if (left() < 1)
            return false;
        *v = quint8(m_bytes[m_pos++]);
        return true;
    }
    int left() const { return m_bytes.size() - m_pos; }

  private:
    const QByteArray &m_bytes;
    int m_pos = 0;
};

} // namespace

bool needsHollowBlock(const std::vector<Lamellor::HollowParams> &models)
{
    for (const Lamellor::HollowParams &p : models)
        if (p != Lamellor::HollowParams())
            return true;
    return false;
}

QByteArray encodeHollowBlock(const std::vector<Lamellor::HollowParams> &models)
{
    QByteArray out;
    putInt32(out, HollowFormat);
    putInt32(out, std::int32_t(models.size()));
    for (const Lamellor::HollowParams &p : models) {
        out.append(char((p.enabled ? 1 : 0) | (p.openFloor ? 2 : 0) | (p.autoHoles ? 4 : 0)));
        putDouble(out, p.wallMm);
        putInt32(out, std::int32_t(p.holes.size()));
        for (const Lamellor::DrainHole &h : p.holes)
            for (double v : {h.x, h.y, h.z, h.ax, h.ay, h.az, h.diameterMm, h.depthMm})
                putDouble(out, v);
    }
    return out;
}

bool decodeHollowBlock(const QByteArray &payload, std::size_t modelCount,
                       std::vector<Lamellor::HollowParams> *models, QString *error)
{
    models->clear();
    Reader in(payload);
    const QString cut = QStringLiteral("the hollowing block is cut");
    std::int32_t format = 0, count = 0;
    if (!in.int32(&format)) {
        *error = cut;
        return false;
    }
    if (format != HollowFormat)
        return true; // written by a later program: not ours to read
    if (!in.int32(&count)) {
        *error = cut;
        return false;
    }
    if (count < 0 || std::size_t(count) != modelCount) {
        *error = QStringLiteral("the hollowing block lists %1 models, the project %2")
                     .arg(count)
                     .arg(modelCount);
        return false;
    }
    std::vector<Lamellor::HollowParams> read;
    for (std::int32_t m = 0; m < count; ++m) {
        Lamellor::HollowParams p;
        quint8 flags = 0;
        std::int32_t holes = 0;
        if (in.left() < ModelBytes || !in.byte(&flags) || !in.float64(&p.wallMm) ||
            !in.int32(&holes)) {
            *error = cut;
            return false;
        }
        if (flags > 7) {
            *error = QStringLiteral("the hollowing block holds unknown flags %1").arg(flags);
            return false;
        }
        if (holes < 0 || std::int64_t(holes) * HoleBytes > in.left()) {
            *error = QStringLiteral("the hollowing block's hole count %1 does not fit into it")
                         .arg(holes);
            return false;
        }
        p.enabled = flags & 1;
        p.openFloor = flags & 2;
        p.autoHoles = flags & 4;
        for (std::int32_t k = 0; k < holes; ++k) {
            Lamellor::DrainHole h;
            for (double *v : {&h.x, &h.y, &h.z, &h.ax, &h.ay, &h.az, &h.diameterMm, &h.depthMm})
                in.float64(v);
            p.holes.push_back(h);
        }
        QString reason;
        if (!Lamellor::checkHollowParams(p, &reason)) {
            *error = QStringLiteral("the hollowing block: %1").arg(reason);
            return false;
        }
        read.push_back(std::move(p));
    }
    if (in.left() != 0) {
        *error =
            QStringLiteral("the hollowing block holds %1 bytes more than it lists").arg(in.left());
        return false;
    }
    *models = std::move(read);
    return true;
}

} // namespace Vxpj
