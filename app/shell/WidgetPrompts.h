#pragma once

#include "app/IAppPrompts.h"

// The prompts of the application object as message boxes and file dialogs of the window.
class WidgetPrompts : public IAppPrompts
{
  public:
    void warn(const QString &title, const QString &text) override;
    bool ask(const QString &title, const QString &text, bool cancelFirst) override;
    QString chooseDirectory(QWidget *parent, const QString &caption, const QString &start) override;
    QString chooseFile(const QString &caption, const QString &start,
                       const QString &filter) override;
    bool chooseAccuracy(QWidget *parent, const QStringList &accuracies, bool editable,
                        const QString &titleKey, const AccuracyFormRunner &run) override;
};
