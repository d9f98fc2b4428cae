#include "updater/PatchwynReply.h"

#include <QRegularExpression>
#include <QStringList>

namespace PatchwynReply
{

QString attribute(const QString &reply, const QString &key, int from, bool *found)
{
    const QRegularExpression pattern(
        QStringLiteral("(?<![A-Za-z0-9_])%1=\"(.*?)\"").arg(QRegularExpression::escape(key)),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(reply, from);
    if (found)
        *found = match.hasMatch();
    return match.hasMatch() ? match.captured(1) : QString();
}

bool hasAttribute(const QString &reply, const QString &key, int from)
{
    bool found = false;
    attribute(reply, key, from, &found);
    return found;
}

bool isNewer(const QString &offered, const QString &current)
{
    // Only plain versions count: up to four parts of ASCII digits. Anything else the service
    // sends (a letter, a stray byte) is not an offer.
    static const QRegularExpression plain(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    const QString a = offered.trimmed();
    const QString b = current.trimmed();
    if (!plain.match(a).hasMatch())
        return false;
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = plain.match(b).hasMatch() ? b.split(QLatin1Char('.')) : QStringList();
    for (int i = 0; i < 4; ++i) {
        const qlonglong x = pa.value(i, QStringLiteral("0")).toLongLong();
        const qlonglong y = pb.value(i, QStringLiteral("0")).toLongLong();
        if (x != y)
            return x > y;
    }
    return false;
}

QString safeFileName(const QString &offered)
{
    QString name = offered;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    QString clean;
    for (const QChar c : name) {
        if (c.unicode() >= 0x20 && c != QLatin1Char(':'))
            clean += c;
    }
    clean = clean.trimmed();
    if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String(".."))
        return QString();
    return clean;
}

} // namespace PatchwynReply
