#pragma once

#include "app/Command.h"

#include "geometry/Vec3.h"
#include "hollowing/HollowParams.h"

class CommandStack;

// A change of one model's hollowing by the window (enabled, wall thickness, a hole added, moved
// or removed): keeps the hollowing before and after, so every such change undoes alike.
class HollowingCommand : public Command
{
  public:
    HollowingCommand(std::shared_ptr<CommandTarget> owner, ModelPtr model,
                     Lamellor::HollowParams before, Lamellor::HollowParams after);
    ~HollowingCommand() override;

    // The model gets the hollowing after the change / before it and becomes the current model.
    void redo() override;
    void undo() override;
    std::size_t bytes() const override;

    const ModelPtr &model() const { return m_model; }

  protected:
    std::list<ModelPtr> models() const override { return {m_model}; }

  private:
    ModelPtr m_model;
    Lamellor::HollowParams m_before;
    Lamellor::HollowParams m_after;
};

// Gives model the hollowing `after` and records the change on stack; false (nothing recorded)
// when it is what the model has already.
bool changeHollowing(CommandStack &stack, const std::shared_ptr<CommandTarget> &owner,
                     const Command::ModelPtr &model, const Lamellor::HollowParams &after);

// The hole a click on the model's surface places: at the point hit, running into the model
// against the surface's outward normal, of the given diameter (mm), through the wall.
Lamellor::DrainHole drainHoleAtSurface(const Vec3f &point, const Vec3f &outwardNormal,
                                       double diameterMm = Lamellor::kDefaultHoleDiameterMm);
