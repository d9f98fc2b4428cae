#include "app/ScaleState.h"

#include "geometry/Model.h"

void ScaleState::readModel(Model &model)
{
    model.recomputeBounds();
    current = model.ownExtent();
    base = current;
    reference = model.size();
    volume = model.volume();
    factors = model.scale();
    reload = model.isLayoutRotated();
}

void ScaleState::writeModel(Model &model) const
{
    model.setSize(reference);
    model.setScale(factors);
}

float ScaleState::shownFactor(int axis) const
{
    return base[axis] > 0.0f ? current[axis] / base[axis] : 1.0f;
}
