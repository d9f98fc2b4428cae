#include "app/shell/CrashReport.h"

#include "app/CrashHandler.h"

#include <QApplication>
#include <QMessageBox>

int showCrashReport(int argc, char **argv, const QString &rawCode, const QString &rawAddress)
{
    QApplication app(argc, argv);
    // The arguments land in rich text: escape whatever the command line holds.
    const QString code = rawCode.toHtmlEscaped();
    const QString address = rawAddress.toHtmlEscaped();
    QMessageBox box(QMessageBox::Critical, CrashHandler::messageTitle(),
                    CrashHandler::messageText(code, address), QMessageBox::Ok);
    box.setTextFormat(Qt::RichText);
    box.exec();
    return 0;
}
