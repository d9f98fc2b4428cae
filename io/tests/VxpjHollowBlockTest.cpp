#include "io/VxpjHollowBlock.h"
#include "io/DIoError.h"
#include "io/DIoVXPJ.h"
#include "io/DVxpjSerializeHelperV5.h"
#include "io/tests/VxpjTestData.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace vxpjtest;

namespace
{

using ModelList = std::vector<std::shared_ptr<Model>>;

QByteArray savedBytes(const ModelList &models)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DVxpjSerializeHelperV5 writer(&buffer, models);
    writer.setRodCodec(testRodCodec());
    EXPECT_TRUE(writer.save()) << writer.errorMessage().toStdString();
    return buffer.data();
}

ModelList loadBytes(const QByteArray &bytes)
{
    DIoVXPJ io;
    io.setRodCodec(testRodCodec());
    io.setData(bytes);
    return io.read();
}

QString loadError(const QByteArray &bytes)
{
    try {
        loadBytes(bytes);
    } catch (const DIoError &e) {
        return e.message();
    }
    return {};
}

// The project of fullScene() as the program wrote it before projects could hold hollowing.
QByteArray recordedProject()
{
    QFile file(QStringLiteral(RESINOR_IO_TEST_DATA "/full_scene_v5.vxpj"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

Lamellor::DrainHole hole(double x, double y, double z, double d)
{
    Lamellor::DrainHole h;
    h.x = x;
    h.y = y;
    h.z = z;
    h.ax = 0.6;
    h.ay = 0.0;
    h.az = -0.8;
    h.diameterMm = d;
    h.depthMm = 0.1 * d;
    return h;
}

ModelList hollowScene()
{
    ModelList models = fullScene();
    Lamellor::HollowParams &p = models[0]->hollowing();
    p.enabled = true;
    p.wallMm = 2.5;
    p.openFloor = true;
    p.holes = {hole(1.1, 2.2, 0.3, 3.0), hole(7.0, 3.0, 1.0 / 3.0, 2.5)};
    // The second model is not hollowed but keeps its holes.
    models[1]->hollowing().holes = {hole(21.0, 5.0, 0.0, 3.0)};
    models[1]->hollowing().autoHoles = true;
    return models;
}

// The block as a file holds it: tag, length, payload.
QByteArray block(const QByteArray &payload)
{
    QByteArray b = Vxpj::hollowTag();
    char length[4];
    qToLittleEndian<qint32>(payload.size(), length);
    b.append(length, 4);
    return b + payload;
}

} // namespace

TEST(VxpjHollowBlock, AProjectWithoutHollowingIsWrittenAsBefore)
{
    const QByteArray recorded = recordedProject();
    ASSERT_FALSE(recorded.isEmpty());
    EXPECT_EQ(savedBytes(fullScene()), recorded);
    // And reading it gives models without hollowing.
    for (const auto &model : loadBytes(recorded))
        EXPECT_EQ(model->hollowing(), Lamellor::HollowParams());
}

TEST(VxpjHollowBlock, HollowingAndHolesRoundTrip)
{
    const ModelList saved = hollowScene();
    const QByteArray bytes = savedBytes(saved);
    const ModelList read = loadBytes(bytes);
    ASSERT_EQ(read.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(read[i]->hollowing(), saved[i]->hollowing()) << i;
    EXPECT_EQ(savedBytes(read), bytes);
}

TEST(VxpjHollowBlock, TheBlockFollowsTheDataAnOlderReaderReads)
{
    // Everything before the block is the project as an older program writes it; the block is
    // the tag, the length and the payload, as the README lists them.
    const QByteArray bytes = savedBytes(hollowScene());
    const QByteArray recorded = recordedProject();
    ASSERT_TRUE(bytes.startsWith(recorded));
    const QByteArray rest = bytes.mid(recorded.size());
    std::vector<Lamellor::HollowParams> params;
    for (const auto &m : hollowScene())
        params.push_back(m->hollowing());
    EXPECT_EQ(rest, block(Vxpj::encodeHollowBlock(params)));
    // Payload: format, count, then per model flags, wall, holes: 4 + 4 + 3 * 13 + 3 * 64.
    EXPECT_EQ(rest.size(), 8 + 8 + 3 * 13 + 3 * 64);
    EXPECT_EQ(rest.mid(8, 8), QByteArray::fromHex("0100000003000000"));
    EXPECT_EQ(int(rest[16]), 1 | 2); // enabled, open floor
}

TEST(VxpjHollowBlock, BytesAfterTheNamesThatAreNoBlockAreIgnoredAsBefore)
{
    const QByteArray recorded = recordedProject();
    const ModelList read = loadBytes(recorded + QByteArray("some trailing bytes"));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->hollowing(), Lamellor::HollowParams());
}

TEST(VxpjHollowBlock, ABlockOfALaterFormatIsLeftAlone)
{
    QByteArray payload = Vxpj::encodeHollowBlock({Lamellor::HollowParams(), {}, {}});
    payload[0] = 2;
    const ModelList read = loadBytes(recordedProject() + block(payload));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->hollowing(), Lamellor::HollowParams());
}

struct DamagedBlock {
    const char *name;
    std::function<QByteArray(QByteArray payload)> damage; // payload of hollowScene() in
    const char *message;
};

void PrintTo(const DamagedBlock &c, std::ostream *os)
{
    *os << c.name;
}

class VxpjDamagedHollowBlock : public ::testing::TestWithParam<DamagedBlock>
{
};

TEST_P(VxpjDamagedHollowBlock, IsRejected)
{
    std::vector<Lamellor::HollowParams> params;
    for (const auto &m : hollowScene())
        params.push_back(m->hollowing());
    const QByteArray payload = GetParam().damage(Vxpj::encodeHollowBlock(params));
    const QString error = loadError(recordedProject() + block(payload));
    EXPECT_TRUE(error.startsWith(Vxpj::damaged())) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().message))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VxpjDamagedHollowBlock,
    ::testing::Values(
        DamagedBlock{"cut_in_the_last_model", [](QByteArray p) { return p.left(p.size() - 3); },
                     "is cut"},
        // The last model (13 bytes) holds no hole; the one before ends in its hole.
        DamagedBlock{"cut_in_a_hole", [](QByteArray p) { return p.left(p.size() - 13 - 3); },
                     "does not fit"},
        DamagedBlock{"longer_than_it_lists", [](QByteArray p) { return p + "x"; }, "more"},
        DamagedBlock{"other_model_count",
                     [](QByteArray p) {
                         p[4] = 2;
                         return p;
                     },
                     "lists 2 models, the project 3"},
        DamagedBlock{"wall_out_of_range",
                     [](QByteArray p) {
                         // The first model's wall: 13 bytes of flags and wall from offset 8.
                         const double wall = 50.0;
                         quint64 bits;
                         std::memcpy(&bits, &wall, 8);
                         qToLittleEndian<quint64>(bits, p.data() + 9);
                         return p;
                     },
                     "outside 0.5 to 10 mm"},
        DamagedBlock{"unknown_flags",
                     [](QByteArray p) {
                         p[8] = char(0x41);
                         return p;
                     },
                     "unknown flags"}),
    [](const ::testing::TestParamInfo<DamagedBlock> &info) {
        return std::string(info.param.name);
    });

TEST(VxpjHollowBlock, ALengthBeyondTheFileIsRejected)
{
    QByteArray b = block(QByteArray(20, '\0'));
    b.chop(1);
    const QString error = loadError(recordedProject() + b);
    EXPECT_TRUE(error.contains(QLatin1String("hollowing block length 20"))) << error.toStdString();
}

TEST(VxpjHollowBlock, EveryCutInTheBlockIsRejected)
{
    const QByteArray bytes = savedBytes(hollowScene());
    const int start = recordedProject().size();
    for (int size = start + 1; size < bytes.size(); ++size)
        EXPECT_TRUE(loadError(bytes.left(size)).startsWith(Vxpj::damaged())) << size;
}
