#pragma once

#include "app/JsonText.h"

#include <QString>

#include <cmath>

// One JSON object written as one line: the command line's only JSON writer. The field order of
// a line is the order of the calls; ", " between fields and ": " after keys.
class JsonLine
{
  public:
    JsonLine &add(const char *key, const QString &value) { return raw(key, quoted(value)); }
    JsonLine &add(const char *key, const char *value)
    {
        return raw(key, quoted(QString::fromUtf8(value)));
    }
    JsonLine &add(const char *key, qulonglong value) { return raw(key, QString::number(value)); }
    JsonLine &add(const char *key, qlonglong value) { return raw(key, QString::number(value)); }
    JsonLine &add(const char *key, double value) { return raw(key, number(value)); }
    JsonLine &add(const char *key, bool value)
    {
        return raw(key, value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    JsonLine &add(const char *key, const float (&v)[3])
    {
        return raw(key, QLatin1Char('[') + number(v[0]) + QStringLiteral(", ") + number(v[1]) +
                            QStringLiteral(", ") + number(v[2]) + QLatin1Char(']'));
    }
    // A nested object.
    JsonLine &add(const char *key, const JsonLine &object) { return raw(key, object.text()); }
    // A value that reads as a whole number stays a number, anything else becomes a string.
    JsonLine &addNumberOrText(const char *key, const QString &value)
    {
        bool ok = false;
        value.toLongLong(&ok);
        return raw(key, ok ? value : quoted(value));
    }
    JsonLine &addNull(const char *key) { return raw(key, QStringLiteral("null")); }

    QString text() const { return QLatin1Char('{') + m_text + QLatin1Char('}'); }

    static QString quoted(const QString &s) { return jsonQuoted(s); }

  private:
    // Shortest text that reads back as the same float; non-finite values become null.
    static QString number(double v)
    {
        if (!std::isfinite(v))
            return QStringLiteral("null");
        if (v == 0.0)
            return QStringLiteral("0");
        return QString::number(v, 'g', 7);
    }
    JsonLine &raw(const char *key, const QString &value)
    {
        if (!m_text.isEmpty())
            m_text += QStringLiteral(", ");
        m_text += quoted(QString::fromLatin1(key)) + QStringLiteral(": ") + value;
        return *this;
    }

    QString m_text;
};
