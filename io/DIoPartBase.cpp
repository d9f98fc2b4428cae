#include "io/DIoPartBase.h"

#include "geometry/Mesh3D.h"

std::shared_ptr<Mesh3D> DIoPartBase::read()
{
    return nullptr;
}

std::vector<std::shared_ptr<Mesh3D>> DIoPartBase::readModels()
{
    std::vector<std::shared_ptr<Mesh3D>> models;
    if (std::shared_ptr<Mesh3D> mesh = read())
        models.push_back(std::move(mesh));
    return models;
}

void DIoPartBase::write(const std::shared_ptr<Mesh3D> &) {}
