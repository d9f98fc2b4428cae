#include "app/HollowingCommand.h"

#include "app/CommandStack.h"

#include "geometry/Model.h"

#include <cmath>

HollowingCommand::HollowingCommand(std::shared_ptr<CommandTarget> owner, ModelPtr model,
                                   Lamellor::HollowParams before, Lamellor::HollowParams after)
    : Command("Hollowing", std::move(owner)), m_model(std::move(model)),
      m_before(std::move(before)), m_after(std::move(after))
{
}

HollowingCommand::~HollowingCommand() = default;

void HollowingCommand::redo()
{
    if (!begin(m_model))
        return;
    m_model->hollowing() = m_after;
}

void HollowingCommand::undo()
{
    if (!begin(m_model))
        return;
    m_model->hollowing() = m_before;
}

std::size_t HollowingCommand::bytes() const
{
    return sizeof(*this) +
           (m_before.holes.size() + m_after.holes.size()) * sizeof(Lamellor::DrainHole);
}

bool changeHollowing(CommandStack &stack, const std::shared_ptr<CommandTarget> &owner,
                     const Command::ModelPtr &model, const Lamellor::HollowParams &after)
{
    if (!model || model->hollowing() == after)
        return false;
    auto command = std::make_shared<HollowingCommand>(owner, model, model->hollowing(), after);
    model->hollowing() = after;
    stack.push(command);
    return true;
}

Lamellor::DrainHole drainHoleAtSurface(const Vec3f &point, const Vec3f &outwardNormal,
                                       double diameterMm)
{
    Lamellor::DrainHole hole;
    hole.x = point.x;
    hole.y = point.y;
    hole.z = point.z;
    const double n = std::sqrt(double(outwardNormal.x) * outwardNormal.x +
                               double(outwardNormal.y) * outwardNormal.y +
                               double(outwardNormal.z) * outwardNormal.z);
    if (n > 0.0 && std::isfinite(n)) {
        hole.ax = -outwardNormal.x / n;
        hole.ay = -outwardNormal.y / n;
        hole.az = -outwardNormal.z / n;
    }
    hole.diameterMm = diameterMm;
    return hole;
}
