#include "app/CrashHandler.h"

#include <QDir>
#include <QString>

QString CrashHandler::dumpFileName(const QDateTime &start)
{
    return start.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss-")) + QStringLiteral("dump") +
           QStringLiteral(".dmp");
}

QString CrashHandler::dumpPath(const QString &folder, const QDateTime &start)
{
    if (folder.isEmpty())
        return dumpFileName(start);
    // The handler cannot create it when the crash comes.
    QDir().mkpath(folder);
    return QDir(folder).filePath(dumpFileName(start));
}

QString CrashHandler::messageTitle()
{
    return QString::fromUtf8("程式崩溃");
}

QString CrashHandler::messageText(const QString &code, const QString &address)
{
    return QString::fromUtf8("<FONT size=4><div><b>对于发生的错误，致歉</b><br/></div>") +
           QString::fromUtf8("<div>错误代码:%1</div><div>错误地址:%2</div></FONT>")
               .arg(code, address);
}
