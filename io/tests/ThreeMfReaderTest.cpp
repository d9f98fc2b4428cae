#include "io/DIo3mf.h"
#include "io/DIoError.h"
#include "io/MeshReaders.h"
#include "io/PartImport.h"

#include "geometry/IProgressable.h"
#include "geometry/Model.h"
#include "testsupport/TestFiles.h"
#include "testsupport/ThreeMfPackage.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using testsupport::threeMfBoxObject;
using testsupport::threeMfModel;
using testsupport::threeMfPackage;

namespace
{

std::vector<std::shared_ptr<Model>> readPackage(const QByteArray &bytes)
{
    DIo3mf reader;
    reader.setFileName(QStringLiteral("test.3mf"));
    reader.setData(bytes);
    std::vector<std::shared_ptr<Model>> models;
    for (const auto &mesh : reader.readModels()) {
        auto model = std::dynamic_pointer_cast<Model>(mesh);
        EXPECT_NE(model, nullptr);
        models.push_back(model);
    }
    return models;
}

void expectBox(const Model &model, Vec3f min, Vec3f max, double volume)
{
    const Box3f &box = model.boundingBox();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(box.min[i], min[i], 1e-4) << "min axis " << i;
        EXPECT_NEAR(box.max[i], max[i], 1e-4) << "max axis " << i;
    }
    EXPECT_NEAR(model.volume(), volume, volume * 1e-5);
    EXPECT_TRUE(model.hasValidFaces());
}

} // namespace

TEST(ThreeMfReader, TwoObjectsAreTwoModelsPlacedByTheirBuildItems)
{
    // A 10 x 20 x 5 box moved by (100, 0, 0); a 2 x 6 x 1 box turned 90 degrees about z
    // (x' = -y, y' = x) and moved by (0, 50, 3): x in [-6, 0], y in [50, 52], z in [3, 4].
    const QByteArray resources =
        threeMfBoxObject(1, 0, 0, 0, 10, 20, 5, "Plate") + threeMfBoxObject(2, 0, 0, 0, 2, 6, 1);
    const QByteArray build = "<item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 100 0 0\"/>\n"
                             "<item objectid=\"2\" transform=\"0 1 0 -1 0 0 0 0 1 0 50 3\"/>\n";
    const auto models = readPackage(threeMfPackage(threeMfModel(resources, build)));
    ASSERT_EQ(models.size(), 2u);
    expectBox(*models[0], {100, 0, 0}, {110, 20, 5}, 1000.0);
    expectBox(*models[1], {-6, 50, 3}, {0, 52, 4}, 12.0);
    EXPECT_EQ(models[0]->triangleCount(), 12u);
    EXPECT_EQ(models[0]->pointCount(), 8u);
    EXPECT_EQ(models[0]->baseName(), QStringLiteral("Plate"));
    EXPECT_EQ(models[1]->baseName(), QStringLiteral("item 2"));
    EXPECT_EQ(models[1]->size(), (Vec3f{6, 2, 1}));
}

TEST(ThreeMfReader, AComponentAssemblyIsOneModelAndItsPartsAreNotImportedAgain)
{
    // Object 2 holds object 1 (a 10 mm cube) as it is and halved at x = 20; the build item
    // lifts the assembly by 5: x in [0, 25], y in [0, 10], z in [5, 15], 1000 + 125 mm^3.
    const QByteArray resources =
        threeMfBoxObject(1, 0, 0, 0, 10, 10, 10) +
        "<object id=\"2\" type=\"model\" name=\"Pair\"><components>"
        "<component objectid=\"1\"/>"
        "<component objectid=\"1\" transform=\"0.5 0 0 0 0.5 0 0 0 0.5 20 0 0\"/>"
        "</components></object>\n";
    const QByteArray build = "<item objectid=\"2\" transform=\"1 0 0 0 1 0 0 0 1 0 0 5\"/>\n";
    const auto models = readPackage(threeMfPackage(threeMfModel(resources, build)));
    ASSERT_EQ(models.size(), 1u);
    expectBox(*models[0], {0, 0, 5}, {25, 10, 15}, 1125.0);
    EXPECT_EQ(models[0]->triangleCount(), 24u);
    EXPECT_EQ(models[0]->baseName(), QStringLiteral("Pair"));
}

TEST(ThreeMfReader, NestedComponentsComposeTheirTransformsInnerFirst)
{
    // Object 2 scales object 1 (a unit cube) by 2 then moves it by (1, 0, 0); object 3 moves
    // object 2 by (0, 10, 0); the item moves it by (0, 0, 7). Inner first: [1, 3] x [10, 12]
    // x [7, 9]. Applied outer first the scale would also double the moves.
    const QByteArray resources =
        threeMfBoxObject(1, 0, 0, 0, 1, 1, 1) +
        "<object id=\"2\" type=\"model\"><components>"
        "<component objectid=\"1\" transform=\"2 0 0 0 2 0 0 0 2 1 0 0\"/>"
        "</components></object>\n"
        "<object id=\"3\" type=\"model\"><components>"
        "<component objectid=\"2\" transform=\"1 0 0 0 1 0 0 0 1 0 10 0\"/>"
        "</components></object>\n";
    const QByteArray build = "<item objectid=\"3\" transform=\"1 0 0 0 1 0 0 0 1 0 0 7\"/>\n";
    const auto models = readPackage(threeMfPackage(threeMfModel(resources, build)));
    ASSERT_EQ(models.size(), 1u);
    expectBox(*models[0], {1, 10, 7}, {3, 12, 9}, 8.0);
}

TEST(ThreeMfReader, AMeshNamedByTwoBuildItemsIsImportedTwiceAndAMirrorKeepsItOutward)
{
    const QByteArray resources = threeMfBoxObject(1, 0, 0, 0, 10, 10, 10, "Cube");
    const QByteArray build = "<item objectid=\"1\"/>\n"
                             "<item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 30 0 0\"/>\n"
                             "<item objectid=\"1\" transform=\"-1 0 0 0 1 0 0 0 1 0 0 0\"/>\n";
    const auto models = readPackage(threeMfPackage(threeMfModel(resources, build)));
    ASSERT_EQ(models.size(), 3u);
    expectBox(*models[0], {0, 0, 0}, {10, 10, 10}, 1000.0);
    expectBox(*models[1], {30, 0, 0}, {40, 10, 10}, 1000.0);
    // Mirrored in x: the volume stays positive only when the triangles were turned back.
    expectBox(*models[2], {-10, 0, 0}, {0, 10, 10}, 1000.0);
    EXPECT_NE(models[0].get(), models[1].get());
    EXPECT_NE(&models[0]->vertices(), &models[1]->vertices());
}

TEST(ThreeMfReader, SupportObjectsOfTheBuildAreLeftOut)
{
    const QByteArray resources = threeMfBoxObject(1, 0, 0, 0, 1, 1, 1, "Part") +
                                 threeMfBoxObject(2, 0, 0, 0, 3, 3, 3, "Old supports", "support");
    const QByteArray build = "<item objectid=\"1\"/>\n<item objectid=\"2\"/>\n";
    const auto models = readPackage(threeMfPackage(threeMfModel(resources, build)));
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]->baseName(), QStringLiteral("Part"));
}

struct UnitCase {
    const char *name;
    QByteArray unit;
    double millimetres; // per unit
};

class ThreeMfUnits : public ::testing::TestWithParam<UnitCase>
{
};

TEST_P(ThreeMfUnits, ConvertsToMillimetres)
{
    // A 1 x 2 x 0.5 box moved by one unit in x.
    const double s = GetParam().millimetres;
    const QByteArray model = threeMfModel(
        threeMfBoxObject(1, 0, 0, 0, 1, 2, 0.5),
        "<item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 1 0 0\"/>\n", GetParam().unit);
    const auto models = readPackage(threeMfPackage(model));
    ASSERT_EQ(models.size(), 1u);
    const Box3f &box = models[0]->boundingBox();
    EXPECT_NEAR(box.min.x, s, s * 1e-6);
    EXPECT_NEAR(box.max.x, 2 * s, s * 1e-6);
    EXPECT_NEAR(box.max.y, 2 * s, s * 1e-6);
    EXPECT_NEAR(box.max.z, 0.5 * s, s * 1e-6);
    EXPECT_NEAR(models[0]->volume(), s * s * s, s * s * s * 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Table, ThreeMfUnits,
                         ::testing::Values(UnitCase{"micron", "micron", 0.001},
                                           UnitCase{"millimeter", "millimeter", 1.0},
                                           UnitCase{"centimeter", "centimeter", 10.0},
                                           // 1 in^3 = 16387.064 mm^3
                                           UnitCase{"inch", "inch", 25.4},
                                           UnitCase{"foot", "foot", 304.8},
                                           UnitCase{"meter", "meter", 1000.0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ThreeMfReader, AnInchBoxHasTheWorkedVolume)
{
    const auto models = readPackage(threeMfPackage(
        threeMfModel(threeMfBoxObject(1, 0, 0, 0, 1, 2, 0.5), "<item objectid=\"1\"/>\n", "inch")));
    ASSERT_EQ(models.size(), 1u);
    EXPECT_NEAR(models[0]->volume(), 16387.064, 0.05);
    EXPECT_EQ(models[0]->size(), (Vec3f{25.4f, 50.8f, 12.7f}));
}

struct BadCase {
    const char *name;
    QByteArray bytes;
    const char *reason; // expected within the message
};

class ThreeMfBadInput : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(ThreeMfBadInput, IsRefusedWithTheReason)
{
    DIo3mf reader;
    reader.setFileName(QStringLiteral("bad.3mf"));
    reader.setData(GetParam().bytes);
    try {
        const auto models = reader.readModels();
        FAIL() << "read " << models.size() << " models";
    } catch (const DIoError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String(GetParam().reason)))
            << e.message().toStdString();
    }
}

namespace
{

QByteArray tetrahedron(const QByteArray &lastTriangle)
{
    return "<object id=\"1\" type=\"model\"><mesh><vertices>"
           "<vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"1\" y=\"0\" z=\"0\"/>"
           "<vertex x=\"0\" y=\"1\" z=\"0\"/><vertex x=\"0\" y=\"0\" z=\"1\"/>"
           "</vertices><triangles>"
           "<triangle v1=\"0\" v2=\"2\" v3=\"1\"/><triangle v1=\"0\" v2=\"1\" v3=\"3\"/>"
           "<triangle v1=\"0\" v2=\"3\" v3=\"2\"/>" +
           lastTriangle + "</triangles></mesh></object>\n";
}

const QByteArray kGoodTetrahedron = tetrahedron("<triangle v1=\"1\" v2=\"2\" v3=\"3\"/>");

QByteArray package(const QByteArray &resources, const QByteArray &build)
{
    return threeMfPackage(threeMfModel(resources, build));
}

QByteArray truncatedPackage()
{
    const QByteArray whole = package(kGoodTetrahedron, "<item objectid=\"1\"/>\n");
    return whole.left(whole.size() * 6 / 10);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, ThreeMfBadInput,
    ::testing::Values(
        BadCase{"Empty", QByteArray(), "is empty"},
        BadCase{"NotAZip", "solid cube\nendsolid cube\n",
                "Not a 3MF file: it is not a zip archive"},
        BadCase{"ZipWithoutA3mfPackage",
                testsupport::storedZip({{QStringLiteral("readme.txt"), "hello"}}),
                "Not a 3MF file: the zip archive names no 3D model"},
        BadCase{"ModelPartMissing",
                testsupport::storedZip(
                    {{QStringLiteral("[Content_Types].xml"), testsupport::threeMfContentTypes()},
                     {QStringLiteral("_rels/.rels"), testsupport::threeMfRelationships()}}),
                "the 3D model part is missing"},
        BadCase{"TruncatedZip", truncatedPackage(), "Bad 3MF file"},
        BadCase{"IndexOutOfRange",
                package(tetrahedron("<triangle v1=\"1\" v2=\"2\" v3=\"9\"/>"),
                        "<item objectid=\"1\"/>\n"),
                "index"},
        BadCase{"NanInTheBuildTransform",
                package(kGoodTetrahedron,
                        "<item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 nan 0 0\"/>\n"),
                "the transform of build item 1 holds a value that is not a finite number"},
        BadCase{"NanInAComponentTransform",
                package(kGoodTetrahedron +
                            "<object id=\"2\" type=\"model\"><components><component objectid=\"1\" "
                            "transform=\"1 0 0 0 nan 0 0 0 1 0 0 0\"/></components></object>\n",
                        "<item objectid=\"2\"/>\n"),
                "the transform of component 1 of object 2 holds a value that is not a finite"},
        BadCase{"ObjectWithoutTriangles",
                package("<object id=\"1\" type=\"model\" name=\"Empty\"><mesh><vertices>"
                        "<vertex x=\"0\" y=\"0\" z=\"0\"/></vertices><triangles/></mesh>"
                        "</object>\n",
                        "<item objectid=\"1\"/>\n"),
                "object 1 (\"Empty\") holds no triangles"},
        BadCase{"BuildItemNamingAMissingObject",
                package(kGoodTetrahedron, "<item objectid=\"7\"/>\n"), "Bad 3MF file"},
        BadCase{"PlacedBeyondFloatRange",
                package(kGoodTetrahedron,
                        "<item objectid=\"1\" transform=\"1e38 0 0 0 1 0 0 0 1 3e38 0 0\"/>\n"),
                "beyond any representable coordinate"},
        BadCase{"OnlySupportsInTheBuild",
                package(threeMfBoxObject(1, 0, 0, 0, 1, 1, 1, "S", "support"),
                        "<item objectid=\"1\"/>\n"),
                "holds no object to print"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ThreeMfReader, ThePlacedRangeIsCheckedInMillimetres)
{
    // 1e38 fits a float as inches and as millimetres, 2.54e39 mm does not.
    const QByteArray item = "<item objectid=\"1\" transform=\"1e38 0 0 0 1 0 0 0 1 0 0 0\"/>\n";
    DIo3mf inMillimetres;
    inMillimetres.setData(package(kGoodTetrahedron, item));
    const auto models = inMillimetres.readModels();
    ASSERT_EQ(models.size(), 1u);
    EXPECT_FLOAT_EQ(models[0]->boundingBox().max.x, 1e38f);

    DIo3mf inInches;
    inInches.setData(threeMfPackage(threeMfModel(kGoodTetrahedron, item, "inch")));
    try {
        inInches.readModels();
        FAIL() << "read";
    } catch (const DIoError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("beyond any representable coordinate")))
            << e.message().toStdString();
    }
}

TEST(ThreeMfReader, ACancelledReadGivesNoModels)
{
    IProgressable progress;
    progress.setCancel(true);
    DIo3mf reader;
    reader.setProgress(&progress);
    reader.setData(package(kGoodTetrahedron, "<item objectid=\"1\"/>\n"));
    EXPECT_TRUE(reader.readModels().empty());
}

TEST(ThreeMfReader, TheReaderIsChosenByTheSuffix)
{
    EXPECT_TRUE(isPartFile(QStringLiteral("plate.3MF")));
    auto reader = createPartReader(QStringLiteral("/x/plate.3mf"));
    EXPECT_NE(dynamic_cast<DIo3mf *>(reader.get()), nullptr);
}

TEST(ThreeMfPartLoad, NamesTheModelsOfAFileAndKeepsTheOtherFilesOfABadLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plate = dir.filePath(QStringLiteral("plate.3mf"));
    const QString single = dir.filePath(QStringLiteral("single.3mf"));
    const QString broken = dir.filePath(QStringLiteral("broken.3mf"));
    const QString stl = dir.filePath(QStringLiteral("cube.stl"));
    testsupport::writeFile(plate, package(threeMfBoxObject(1, 0, 0, 0, 10, 10, 10, "Cube") +
                                              threeMfBoxObject(2, 0, 0, 0, 5, 5, 5),
                                          "<item objectid=\"1\"/>\n<item objectid=\"2\"/>\n"));
    testsupport::writeFile(
        single, package(threeMfBoxObject(1, 0, 0, 0, 2, 2, 2, "Lone"), "<item objectid=\"1\"/>\n"));
    testsupport::writeFile(broken, package(kGoodTetrahedron, "<item objectid=\"1\" "
                                                             "transform=\"1 0 0 0 1 0 0 0 1 nan "
                                                             "0 0\"/>\n"));
    testsupport::writeFile(stl,
                           testsupport::binaryStl(testsupport::boxTriangles(0, 0, 0, 1, 1, 1)));

    const PartLoad load = readParts({plate, broken, single, stl}, nullptr);
    ASSERT_EQ(load.failures.size(), 1);
    EXPECT_EQ(load.failures.front().path, broken);
    EXPECT_TRUE(load.failures.front().text().startsWith(
        QStringLiteral("broken.3mf: Bad 3MF file: the transform of build item 1")))
        << load.failures.front().text().toStdString();
    std::vector<QString> names;
    for (const auto &model : load.models)
        names.push_back(model->baseName());
    EXPECT_EQ(names, (std::vector<QString>{
                         QStringLiteral("plate.3mf: Cube"), QStringLiteral("plate.3mf: item 2"),
                         QStringLiteral("single.3mf"), QStringLiteral("cube.stl")}));
    EXPECT_EQ(load.sources, (QStringList{plate, plate, single, stl}));
}
