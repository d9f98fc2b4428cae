// The recorded changes of the shared application: command stack, undo and redo, scale, delete.
#include "app/DSharedApp.h"

#include "app/Command.h"
#include "app/HollowingCommand.h"
#include "app/ModelPlacementCommand.h"
#include "app/ScaleModelCommand.h"
#include "geometry/Model.h"
#include "geometry/ModelTransforms.h"

#include <cmath>

const std::shared_ptr<CommandTarget> &DSharedApp::commandTarget()
{
    if (!m_commandTarget) {
        m_commandTarget = std::make_shared<CommandTarget>();
        m_commandTarget->scene = &m_scene;
    }
    return m_commandTarget;
}

void DSharedApp::recordCommand(std::shared_ptr<Command> command)
{
    if (!command)
        return;
    const bool manual = command->changesManualSupports();
    m_commands.push(std::move(command));
    emitEvent(Orvane3Ds::CommandRecorded,
              QStringLiteral("Undo, ,") + QLatin1String(m_commands.lastName()));
    if (manual)
        emitEvent(Orvane3Ds::ManualSupportsChanged);
    emit commandsChanged();
}

bool DSharedApp::changeHollowing(const std::shared_ptr<Model> &model,
                                 const Lamellor::HollowParams &after)
{
    if (!::changeHollowing(m_commands, commandTarget(), model, after))
        return false;
    emitEvent(Orvane3Ds::CommandRecorded,
              QStringLiteral("Undo, ,") + QLatin1String(m_commands.lastName()));
    emit commandsChanged();
    sceneChanged();
    return true;
}

bool DSharedApp::undoCommand()
{
    if (isSupportWorking())
        return false;
    const bool done = m_commands.undo();
    if (done)
        sceneChanged();
    // The command just undone now heads the redo list.
    if (done && m_commands.redoList().back()->changesManualSupports())
        emitEvent(Orvane3Ds::ManualSupportsChanged);
    emit commandsChanged();
    if (done)
        emit historyStepped();
    return done;
}

bool DSharedApp::redoCommand()
{
    if (isSupportWorking())
        return false;
    const bool done = m_commands.redo();
    if (done)
        sceneChanged();
    // The command just redone now heads the undo list.
    if (done && m_commands.undoList().back()->changesManualSupports())
        emitEvent(Orvane3Ds::ManualSupportsChanged);
    emit commandsChanged();
    if (done)
        emit historyStepped();
    return done;
}

void DSharedApp::clearCommands()
{
    m_commands.clear();
    emit commandsChanged();
}

void DSharedApp::recordCopies(const ModelList &copies, const ModelList &sources)
{
    recordCommand(std::make_shared<CopyModelsCommand>(commandTarget(), copies, sources));
}

std::shared_ptr<Command> DSharedApp::beginLayoutRecord(const ModelList &models)
{
    return std::make_shared<ModelPlacementCommand>(CommandName::LayoutModel, commandTarget(),
                                                   models);
}

void DSharedApp::finishLayoutRecord(const std::shared_ptr<Command> &command)
{
    auto *placement = static_cast<ModelPlacementCommand *>(command.get());
    placement->finish();
    if (placement->changedAnything())
        recordCommand(command);
}

bool DSharedApp::scaleModel(const std::shared_ptr<Model> &model, float fx, float fy, float fz,
                            bool continuing)
{
    auto valid = [](float f) { return std::isfinite(f) && f > 0.0f; };
    if (!model || !valid(fx) || !valid(fy) || !valid(fz))
        return false;
    const Matrix4f matrix = scaleAboutBase(*model, fx, fy, fz);
    auto command = std::make_shared<ScaleModelCommand>(commandTarget(), model, matrix,
                                                       model->isLayoutRotated() ? 1 : 0);
    // Supports made for the old size no longer fit: points, supports and base go, and the
    // record says so (undo brings them back).
    applyScale(m_scene, model, matrix);
    command->finish();
    // Joined only while the step is still the last one to undo and nothing waits to be redone.
    const auto open = std::dynamic_pointer_cast<ScaleModelCommand>(m_openScale.lock());
    if (continuing && open && !m_commands.undoList().empty() &&
        m_commands.undoList().back() == open && m_commands.redoList().empty() &&
        open->absorb(*command)) {
        sceneChanged();
        emit commandsChanged();
        return true;
    }
    m_commands.push(command);
    m_openScale = command;
    sceneChanged();
    emitEvent(Orvane3Ds::CommandRecorded,
              QStringLiteral("Undo, ,") + QLatin1String(m_commands.lastName()));
    emit commandsChanged();
    return true;
}

void DSharedApp::deleteSelectedModels()
{
    const ModelList selected = m_scene.selection();
    if (selected.empty())
        return;
    auto command = std::make_shared<DeleteModelsCommand>(commandTarget(), selected);
    command->redo();
    recordCommand(command);
    sceneChanged();
}
