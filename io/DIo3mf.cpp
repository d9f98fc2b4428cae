#include "io/DIo3mf.h"

#include "geometry/IProgressable.h"
#include "geometry/Model.h"
#include "io/DIoError.h"

#include <Common/NMR_ErrorConst.h>
#include <Model/COM/NMR_DLLInterfaces.h>

#include <QByteArray>

#include <array>
#include <cmath>
#include <limits>

namespace
{

// An affine map x' = m[r][0] x + m[r][1] y + m[r][2] z + m[r][3], computed in double.
using Affine = std::array<std::array<double, 4>, 3>;

// a after b: (a o b)(p) = a(b(p)).
Affine compose(const Affine &a, const Affine &b)
{
    Affine r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            double v = j == 3 ? a[i][3] : 0.0;
            for (int k = 0; k < 3; ++k)
                v += a[i][k] * b[k][j];
            r[i][j] = v;
        }
    }
    return r;
}

double determinant(const Affine &m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Owns one lib3mf instance and releases it.
class Handle
{
  public:
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (m_p)
            NMR::lib3mf_release(m_p);
    }
    NMR::PLib3MFBase *get() const { return m_p; }
    NMR::PLib3MFBase **out() { return &m_p; }

  private:
    NMR::PLib3MFBase *m_p = nullptr;
};

// The part of a read that walks lib3mf's model; errors carry the file's display name.
class ModelWalker
{
  public:
    ModelWalker(const QString &name, double scale) : m_name(name), m_scale(scale) {}

    // lib3mf's reason for the failure of a call on `instance`.
    static QString lastError(NMR::PLib3MFBase *instance, unsigned *code)
    {
        DWORD errorCode = 0;
        LPCSTR message = nullptr;
        NMR::lib3mf_getlasterror(instance, &errorCode, &message);
        if (code)
            *code = errorCode;
        return message ? QString::fromUtf8(message).trimmed() : QStringLiteral("unknown error");
    }

    void check(LIB3MFRESULT result, NMR::PLib3MFBase *instance) const
    {
        if (result == 0)
            return;
        throw DIoError(QStringLiteral("Bad 3MF file: %1").arg(lastError(instance, nullptr)));
    }

    static QString objectName(NMR::PLib3MFBase *object)
    {
        ULONG needed = 0;
        if (NMR::lib3mf_object_getnameutf8(object, nullptr, 0, &needed) != 0 || needed == 0)
            return QString();
        QByteArray name(int(needed) + 1, '\0');
        if (NMR::lib3mf_object_getnameutf8(object, name.data(), ULONG(name.size()), &needed) != 0)
            return QString();
        return QString::fromUtf8(name.constData()).trimmed();
    }

    static QString describe(NMR::PLib3MFBase *object)
    {
        DWORD id = 0;
        NMR::lib3mf_resource_getresourceid(object, &id);
        const QString name = objectName(object);
        return name.isEmpty() ? QStringLiteral("object %1").arg(id)
                              : QStringLiteral("object %1 (\"%2\")").arg(id).arg(name);
    }

    Affine checkedTransform(const NMR::MODELTRANSFORM &t, const QString &where) const
    {
        Affine m{};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                const double v = t.m_fFields[r][c];
                if (!std::isfinite(v))
                    throw DIoError(QStringLiteral("Bad 3MF file: the transform of %1 holds a "
                                                  "value that is not a finite number")
                                       .arg(where));
                m[r][c] = v;
            }
        }
        return m;
    }

    // Appends the triangles of object (a mesh or components) placed by `place`.
    void append(NMR::PLib3MFBase *object, const Affine &place, int depth, Model &model)
    {
        // References can only point back to objects defined earlier, so there are no cycles;
        // the bound keeps a deep chain from exhausting the stack all the same.
        if (depth > 64)
            throw DIoError(QStringLiteral("Bad 3MF file: components nest more than 64 deep"));
        BOOL isMesh = false;
        check(NMR::lib3mf_object_ismeshobject(object, &isMesh), object);
        if (isMesh) {
            appendMesh(object, place, model);
            return;
        }
        BOOL isComponents = false;
        check(NMR::lib3mf_object_iscomponentsobject(object, &isComponents), object);
        if (!isComponents)
            throw DIoError(
                QStringLiteral("Bad 3MF file: %1 is neither a mesh nor made of components")
                    .arg(describe(object)));
        DWORD count = 0;
        check(NMR::lib3mf_componentsobject_getcomponentcount(object, &count), object);
        if (count == 0)
            throw DIoError(
                QStringLiteral("Bad 3MF file: %1 holds no triangles").arg(describe(object)));
        for (DWORD i = 0; i < count; ++i) {
            Handle component;
            check(NMR::lib3mf_componentsobject_getcomponent(object, i, component.out()), object);
            NMR::MODELTRANSFORM t;
            check(NMR::lib3mf_component_gettransform(component.get(), &t), component.get());
            const Affine local = checkedTransform(
                t, QStringLiteral("component %1 of %2").arg(i + 1).arg(describe(object)));
            Handle part;
            check(NMR::lib3mf_component_getobjectresource(component.get(), part.out()),
                  component.get());
            append(part.get(), compose(place, local), depth + 1, model);
        }
    }

  private:
    void appendMesh(NMR::PLib3MFBase *mesh, const Affine &place, Model &model)
    {
        DWORD vertexCount = 0;
        DWORD triangleCount = 0;
        check(NMR::lib3mf_meshobject_getvertexcount(mesh, &vertexCount), mesh);
        check(NMR::lib3mf_meshobject_gettrianglecount(mesh, &triangleCount), mesh);
        if (triangleCount == 0)
            throw DIoError(
                QStringLiteral("Bad 3MF file: %1 holds no triangles").arg(describe(mesh)));
        auto &vertices = model.vertices();
        auto &faces = model.faces();
        if (vertices.size() + vertexCount > std::size_t(0xFFFFFFF0u))
            throw DIoError(QStringLiteral("The 3MF file %1 holds too many vertices").arg(m_name));

        std::vector<NMR::MODELMESHVERTEX> source(vertexCount);
        DWORD got = 0;
        if (vertexCount)
            check(NMR::lib3mf_meshobject_getvertices(mesh, source.data(), vertexCount, &got), mesh);
        std::vector<NMR::MODELMESHTRIANGLE> triangles(triangleCount);
        check(
            NMR::lib3mf_meshobject_gettriangleindices(mesh, triangles.data(), triangleCount, &got),
            mesh);

        const auto base = std::uint32_t(vertices.size());
        vertices.reserve(vertices.size() + vertexCount);
        for (const NMR::MODELMESHVERTEX &v : source) {
            Point3f p;
            for (int r = 0; r < 3; ++r) {
                const double x = place[r][0] * v.m_fPosition[0] + place[r][1] * v.m_fPosition[1] +
                                 place[r][2] * v.m_fPosition[2] + place[r][3];
                const double mm = x * m_scale;
                if (!std::isfinite(mm) || std::fabs(mm) > double(std::numeric_limits<float>::max()))
                    throw DIoError(QStringLiteral("Bad 3MF file: a vertex of %1 lies beyond any "
                                                  "representable coordinate once placed")
                                       .arg(describe(mesh)));
                p[r] = float(mm);
            }
            vertices.push_back(p);
        }
        // A mirroring placement turns the triangles inside out; swapping two corners turns them
        // back.
        const bool mirrored = determinant(place) < 0.0;
        faces.reserve(faces.size() + triangleCount);
        for (const NMR::MODELMESHTRIANGLE &t : triangles) {
            for (unsigned index : t.m_nIndices)
                if (index >= vertexCount)
                    throw DIoError(QStringLiteral("Bad 3MF file: a triangle of %1 refers to vertex "
                                                  "%2 of %3")
                                       .arg(describe(mesh))
                                       .arg(index)
                                       .arg(vertexCount));
            const std::uint32_t a = base + t.m_nIndices[0];
            const std::uint32_t b = base + t.m_nIndices[1];
            const std::uint32_t c = base + t.m_nIndices[2];
            faces.push_back(mirrored ? Face{{a, c, b}} : Face{{a, b, c}});
        }
    }

    QString m_name;
    double m_scale;
};

double unitScale(DWORD unit)
{
    switch (unit) {
    case NMR::MODELUNIT_MICROMETER:
        return 0.001;
    case NMR::MODELUNIT_MILLIMETER:
        return 1.0;
    case NMR::MODELUNIT_CENTIMETER:
        return 10.0;
    case NMR::MODELUNIT_INCH:
        return 25.4;
    case NMR::MODELUNIT_FOOT:
        return 304.8;
    case NMR::MODELUNIT_METER:
        return 1000.0;
    default:
        return 0.0;
    }
}

// The read's progress object, asked by lib3mf while it parses whether to go on.
bool onProgress(int, NMR::ProgressIdentifier, void *reader)
{
    return !static_cast<const IProgressable *>(reader) ||
           !static_cast<const IProgressable *>(reader)->isCancelled();
}

} // namespace

std::shared_ptr<Mesh3D> DIo3mf::read()
{
    std::vector<std::shared_ptr<Mesh3D>> models = readModels();
    return models.empty() ? nullptr : models.front();
}

std::vector<std::shared_ptr<Mesh3D>> DIo3mf::readModels()
{
    setLevel2(70, 0);
    const QString name = displayName();
    QByteArray bytes = loadInput();
    if (bytes.isEmpty())
        throw DIoError(QStringLiteral("The 3MF file %1 is empty").arg(name));
    if (!bytes.startsWith("PK"))
        throw DIoError(QStringLiteral("Not a 3MF file: it is not a zip archive"));

    Handle model;
    if (NMR::lib3mf_createmodel(model.out()) != 0)
        throw DIoError(QStringLiteral("Cannot read %1: the 3MF library failed to start").arg(name));
    Handle reader;
    if (NMR::lib3mf_model_queryreader(model.get(), "3mf", reader.out()) != 0)
        throw DIoError(QStringLiteral("Cannot read %1: the 3MF library has no reader").arg(name));
    NMR::lib3mf_reader_setprogresscallback(reader.get(), onProgress, m_progress);
    const LIB3MFRESULT readResult = NMR::lib3mf_reader_readfrombuffer(
        reader.get(), reinterpret_cast<BYTE *>(bytes.data()), ULONG64(bytes.size()));
    bytes.clear();
    if (readResult != 0) {
        unsigned code = 0;
        const QString reason = ModelWalker::lastError(reader.get(), &code);
        if (code == NMR_USERABORTED || isCancelled()) {
            reportCancelled();
            return {};
        }
        // lib3mf's codes for the ways a package fails; other failures keep lib3mf's own text.
        switch (code) {
        case NMR_ERROR_COULDNOTREADZIPFILE:
        case NMR_ERROR_ZIPCONTAINSINCONSISTENCIES:
            throw DIoError(QStringLiteral("Bad 3MF file: the zip archive is damaged or truncated"));
        case NMR_ERROR_INVALIDPARAM: // a zip without package relationships
        case NMR_ERROR_NOMODELSTREAM:
        case NMR_ERROR_NO3MFOBJECT:
        case NMR_ERROR_OPCRELATIONSHIPNOTFOUND:
            throw DIoError(QStringLiteral("Not a 3MF file: the zip archive names no 3D model"));
        case NMR_ERROR_COULDNOTCREATEOPCPART:
        case NMR_ERROR_OPCCOULDNOTGETMODELSTREAM:
            throw DIoError(QStringLiteral("Bad 3MF file: the 3D model part is missing from the "
                                          "archive"));
        default:
            throw DIoError(QStringLiteral("Bad 3MF file: %1").arg(reason));
        }
    }

    DWORD unit = NMR::MODELUNIT_MILLIMETER;
    NMR::lib3mf_model_getunit(model.get(), &unit);
    const double scale = unitScale(unit);
    if (scale <= 0.0)
        throw DIoError(QStringLiteral("Bad 3MF file: unknown unit %1").arg(unit));

    ModelWalker walker(name, scale);
    Handle items;
    walker.check(NMR::lib3mf_model_getbuilditems(model.get(), items.out()), model.get());
    std::vector<std::shared_ptr<Model>> built;
    int itemNumber = 0;
    for (;;) {
        BOOL hasNext = false;
        walker.check(NMR::lib3mf_builditemiterator_movenext(items.get(), &hasNext), items.get());
        if (!hasNext)
            break;
        ++itemNumber;
        if (isCancelled()) {
            reportCancelled();
            return {};
        }
        Handle item;
        walker.check(NMR::lib3mf_builditemiterator_getcurrent(items.get(), item.out()),
                     items.get());
        Handle object;
        walker.check(NMR::lib3mf_builditem_getobjectresource(item.get(), object.out()), item.get());
        DWORD type = NMR::MODELOBJECTTYPE_MODEL;
        walker.check(NMR::lib3mf_object_gettype(object.get(), &type), object.get());
        if (type != NMR::MODELOBJECTTYPE_MODEL && type != NMR::MODELOBJECTTYPE_SOLIDSUPPORT)
            continue;
        NMR::MODELTRANSFORM t;
        walker.check(NMR::lib3mf_builditem_getobjecttransform(item.get(), &t), item.get());
        const Affine place =
            walker.checkedTransform(t, QStringLiteral("build item %1").arg(itemNumber));
        auto part = std::make_shared<Model>();
        walker.append(object.get(), place, 0, *part);
        const QString objectName = ModelWalker::objectName(object.get());
        part->setBaseName(objectName.isEmpty() ? QStringLiteral("item %1").arg(itemNumber)
                                               : objectName);
        built.push_back(std::move(part));
        report(itemNumber, itemNumber + 1);
    }
    if (built.empty())
        throw DIoError(QStringLiteral("The 3MF file %1 holds no object to print").arg(name));

    setLevel2(30, 70);
    std::vector<std::shared_ptr<Mesh3D>> models;
    models.reserve(built.size());
    for (auto &part : built) {
        if (isCancelled()) {
            reportCancelled();
            return {};
        }
        part->setIndexed(true);
        postProcess(*part);
        models.push_back(std::move(part));
    }
    return models;
}
