#include "app/shell/WidgetPrompts.h"

#include "app/shell/DlpConfigAccuracyForm.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

void WidgetPrompts::warn(const QString &title, const QString &text)
{
    QMessageBox::warning(nullptr, title, text);
}

bool WidgetPrompts::ask(const QString &title, const QString &text, bool cancelFirst)
{
    QMessageBox box(QMessageBox::Question, title, text);
    QPushButton *ok =
        box.addButton(QCoreApplication::translate("DlpOrvaneApp", "Ok"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QCoreApplication::translate("DlpOrvaneApp", "cancel"),
                                        QMessageBox::RejectRole);
    if (cancelFirst) {
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
    }
    box.exec();
    return box.clickedButton() == ok;
}

QString WidgetPrompts::chooseDirectory(QWidget *parent, const QString &caption,
                                       const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, caption, start);
}

QString WidgetPrompts::chooseFile(const QString &caption, const QString &start,
                                  const QString &filter)
{
    return QFileDialog::getOpenFileName(nullptr, caption, start, filter);
}

bool WidgetPrompts::chooseAccuracy(QWidget *parent, const QStringList &accuracies, bool editable,
                                   const QString &titleKey, const AccuracyFormRunner &run)
{
    DlpConfigAccuracyForm form(parent);
    form.setAccuracies(accuracies, editable);
    form.setTitleKey(titleKey);
    return run ? run(form) : form.exec() == QDialog::Accepted;
}
