#pragma once

#include "maintenance/ui/DlpRPISoftwareUpgrade.h"

#include <QString>

#include <functional>

class NetClientCmd;
class QWidget;

// Opens the maintenance dialog (DlpDeviceDetails) of the printer, modal over parent; an upgrade
// package the dialog sends goes to `upload`, and the controller software upgrade shows the
// update service's package with `updateWindow`. The printer management window's double click
// calls it.
void openDeviceDetails(NetClientCmd *printer, QWidget *parent,
                       const std::function<void(const QString &file)> &upload,
                       const ControllerUpdateWindow &updateWindow = {});
