#include "maintenance/ui/DeviceDetailsOpener.h"

#include "maintenance/ui/DlpDeviceDetails.h"

void openDeviceDetails(NetClientCmd *printer, QWidget *parent,
                       const std::function<void(const QString &file)> &upload,
                       const ControllerUpdateWindow &updateWindow)
{
    DlpDeviceDetails dialog(parent);
    dialog.setControllerUpdateWindow(updateWindow);
    QObject::connect(&dialog, &DlpDeviceDetails::sUpload, &dialog, [&upload](const QString &file) {
        if (upload)
            upload(file);
    });
    dialog.openFor(printer);
}
