#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DlpConfigAccuracyForm;
class QWidget;

// What the application object asks the user: message boxes, file dialogs and the accuracy
// dialog. The window shell implements it (WidgetPrompts, app/shell/); the application core links
// no Widgets. The titles and texts are translated already.
class IAppPrompts
{
  public:
    virtual ~IAppPrompts() = default;

    virtual void warn(const QString &title, const QString &text) = 0;
    // A question with "Ok" and "cancel"; with cancelFirst the cancel button is the default and
    // the Escape button. True for OK.
    virtual bool ask(const QString &title, const QString &text, bool cancelFirst) = 0;
    // The folder chosen in a folder dialog over parent starting at start; empty when cancelled.
    virtual QString chooseDirectory(QWidget *parent, const QString &caption,
                                    const QString &start) = 0;
    // The file chosen in an open-file dialog starting at start; empty when cancelled.
    virtual QString chooseFile(const QString &caption, const QString &start,
                               const QString &filter) = 0;

    // The accuracy dialog over parent with the layer thicknesses offered and the title key;
    // true when accepted. `run`, when set, runs the prepared dialog instead of showing it.
    using AccuracyFormRunner = std::function<bool(DlpConfigAccuracyForm &form)>;
    virtual bool chooseAccuracy(QWidget *parent, const QStringList &accuracies, bool editable,
                                const QString &titleKey, const AccuracyFormRunner &run) = 0;
};
