#include "io/DVxpjUnserializeHelperV5.h"

#include "io/VxpjHollowBlock.h"

#include "geometry/Model.h"

#include <algorithm>

void DVxpjUnserializeHelperV5::readParameterFields(Model &model)
{
    DVxpjUnserializeHelperV4::readParameterFields(model);
    model.supportParameters().method = readInt32("the parameter block");
}

void DVxpjUnserializeHelperV5::readNameBlock()
{
    for (const std::shared_ptr<Model> &model : mutableModels()) {
        const std::int32_t length = readCount("name byte", 1);
        model->setBaseName(QString::fromLocal8Bit(readBytes(length, "the name block")));
    }
}

void DVxpjUnserializeHelperV5::readTrailingBlocks()
{
    const QByteArray &tag = Vxpj::hollowTag();
    const std::int64_t n = std::min<std::int64_t>(remaining(), tag.size());
    if (n == 0)
        return;
    if (readBytes(n, "the block after the names") != tag.left(int(n)))
        return; // not a block this reader knows: ignored, as before blocks existed
    if (n < tag.size() || remaining() < 4)
        fail(QStringLiteral("the hollowing block is cut"));
    const std::int32_t length = readInt32("the hollowing block");
    if (length < 0 || length > remaining())
        fail(QStringLiteral("the hollowing block length %1 does not fit into the rest of the file")
                 .arg(length));
    const QByteArray payload = readBytes(length, "the hollowing block");
    std::vector<Lamellor::HollowParams> hollowing;
    QString error;
    if (!Vxpj::decodeHollowBlock(payload, mutableModels().size(), &hollowing, &error))
        fail(error);
    auto params = hollowing.begin();
    for (const std::shared_ptr<Model> &model : mutableModels()) {
        if (params == hollowing.end())
            break;
        model->hollowing() = *params++;
    }
}
