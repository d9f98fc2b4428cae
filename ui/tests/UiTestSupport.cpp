#include "UiTestSupport.h"

#include "testsupport/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QtEndian>

#include <QWidget>
#include <cstring>

namespace uitest
{

bool useLanguage(const QString &code)
{
    static QTranslator *installed = nullptr;
    auto *next = new QTranslator;
    if (!next->load(QStringLiteral(":/language/lang_%1.qm").arg(code))) {
        delete next;
        return false;
    }
    if (installed) {
        QApplication::removeTranslator(installed);
        delete installed;
    }
    installed = next;
    QApplication::installTranslator(installed);
    return true;
}

void clickIndicator(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton *>(button) != nullptr;
    const QRect indicator = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                      indicator.isValid() ? indicator.center() : QPoint(4, button->height() / 2));
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

} // namespace uitest

namespace uitest
{

std::vector<PackageLayer> packageLayers(const QByteArray &b)
{
    constexpr int recordsStart = 590134;
    auto floatAt = [&b](int offset) {
        const quint32 bits = qFromLittleEndian<quint32>(b.constData() + offset);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    };
    auto intAt = [&b](int offset) { return qFromLittleEndian<qint32>(b.constData() + offset); };
    std::vector<PackageLayer> layers;
    int pos = recordsStart;
    while (pos + 8 <= b.size()) {
        PackageLayer layer;
        layer.z = floatAt(pos);
        const int paths = intAt(pos + 4);
        pos += 8;
        for (int p = 0; p < paths && pos + 4 <= b.size(); ++p) {
            const int n = intAt(pos);
            pos += 4;
            layer.paths.emplace_back();
            for (int k = 0; k < n && pos + 8 <= b.size(); ++k, pos += 8)
                layer.paths.back().emplace_back(floatAt(pos), floatAt(pos + 4));
        }
        layers.push_back(layer);
    }
    return layers;
}

QString savePicture(QWidget *widget, const QString &path)
{
    if (!widget || !widget->isVisible())
        return QStringLiteral("the widget is not shown");
    const QPixmap grabbed = widget->grab();
    const QImage picture = grabbed.toImage();
    if (picture.isNull())
        return QStringLiteral("nothing was grabbed");
    const QSize expected = widget->size() * grabbed.devicePixelRatio();
    if (picture.size() != expected)
        return QStringLiteral("the picture is %1x%2, the widget %3x%4")
            .arg(picture.width())
            .arg(picture.height())
            .arg(expected.width())
            .arg(expected.height());
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height() && colours.size() < 16; y += 2)
        for (int x = 0; x < picture.width() && colours.size() < 16; x += 2)
            colours.insert(picture.pixel(x, y));
    if (colours.size() < 16)
        return QStringLiteral("the picture holds only %1 colours").arg(colours.size());
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !picture.save(path))
        return QStringLiteral("cannot save ") + path;
    return QString();
}

QString isolatedUserFolder()
{
    static QTemporaryDir *folder = nullptr;
    if (!folder) {
        folder = new QTemporaryDir;
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("OrvaneTest"));
        QCoreApplication::setApplicationName(QStringLiteral("ResinorUiTests"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           folder->filePath(QStringLiteral("settings")));
    }
    return folder->path();
}

} // namespace uitest

namespace uitest
{

QString programFolder()
{
    const QString fromCtest = testsupport::binDir();
    if (!fromCtest.isEmpty()) {
        return fromCtest;
    }
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../bin"));
}

} // namespace uitest

namespace uitest
{

MessageBoxAnswerer::MessageBoxAnswerer(const QString &buttonText)
    : m_buttonText(buttonText), m_timer(new QTimer)
{
    m_timer->setInterval(20);
    QObject::connect(m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer->start();
}

MessageBoxAnswerer::~MessageBoxAnswerer()
{
    delete m_timer;
}

void MessageBoxAnswerer::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        return;
    }
    m_texts << box->text();
    m_titles << box->windowTitle();
    QStringList buttons;
    for (QAbstractButton *button : box->buttons()) {
        buttons << button->text();
    }
    m_buttons << buttons.join(QLatin1Char('|'));
    QAbstractButton *chosen = box->defaultButton();
    for (QAbstractButton *button : box->buttons()) {
        // Shortcut marks ("&Yes") are not part of the text a user reads.
        if (!m_buttonText.isEmpty() && button->text().remove(QLatin1Char('&')) == m_buttonText) {
            chosen = button;
        }
    }
    if (!chosen && !box->buttons().isEmpty()) {
        chosen = box->buttons().first();
    }
    if (chosen) {
        chosen->click();
    } else {
        box->close();
    }
}

} // namespace uitest
