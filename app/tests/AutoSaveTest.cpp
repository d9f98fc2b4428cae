#include "app/AutoSave.h"
#include "app/DlpOrvaneApp.h"
#include "app/tests/TestApp.h"
#include "geometry/Model.h"
#include "io/DIoVXPJ.h"
#include "testsupport/SoupMesh.h"
#include "testsupport/TestFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class AutoSaveTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_app = apptest::makeApp(m_root);
        m_folder = m_root.filePath(QStringLiteral("autosave"));
    }

    std::shared_ptr<Model> box()
    {
        auto model = testsupport::soupBoxModel(-5.0f, -4.0f, 0.0f, 5.0f, 4.0f, 3.0f);
        model->setBaseName(QStringLiteral("box"));
        model->setSize(model->extent());
        return model;
    }

    // A copy as a session that was killed leaves it: the project, and a lock naming a process
    // that no longer runs.
    // A copy left by an ended session, written `secondsAgo` before now.
    QString leaveCopy(const QString &name, int secondsAgo = 0)
    {
        const QString copy = QDir(m_folder).filePath(name);
        Vxpj::saveProject(copy, {box()});
        if (secondsAgo > 0) {
            QFile file(copy);
            if (!file.open(QIODevice::ReadWrite) ||
                !file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                  QFileDevice::FileModificationTime))
                ADD_FAILURE() << "cannot date " << qPrintable(copy);
        }
        testsupport::writeFile(
            copy + QStringLiteral(".lock"),
            QStringLiteral("2147483646\nResinor\n%1\n").arg(QSysInfo::machineHostName()).toUtf8());
        return copy;
    }

    QStringList files(const QString &pattern) const
    {
        return QDir(m_folder).entryList({pattern}, QDir::Files);
    }

    QTemporaryDir m_root;
    std::unique_ptr<DlpOrvaneApp> m_app;
    QString m_folder;
};

TEST_F(AutoSaveTest, CopiesTheSceneOnlyAfterAChangeAndRemovesItOnAcleanEnd)
{
    AutoSave save(*m_app, m_folder);
    ASSERT_TRUE(save.start(3600));
    save.saveIfChanged();
    save.waitForSave();
    EXPECT_EQ(save.savedCount(), 0) << "nothing changed yet";
    EXPECT_FALSE(QFileInfo::exists(save.path()));

    m_app->addModelsToScene({box()});
    save.saveIfChanged();
    save.waitForSave();
    EXPECT_EQ(save.savedCount(), 1);
    const auto copy = Vxpj::loadProject(save.path());
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy.front()->faces().size(), 12u);
    save.saveIfChanged();
    save.waitForSave();
    EXPECT_EQ(save.savedCount(), 1) << "the scene did not change since";

    // A live session's copy is never offered, however old its lock.
    EXPECT_TRUE(AutoSave::leftBehind(m_folder).isEmpty());

    save.finish();
    EXPECT_FALSE(QFileInfo::exists(save.path()));
    EXPECT_TRUE(files(QStringLiteral("*")).isEmpty()) << qPrintable(files("*").join(' '));
}

TEST_F(AutoSaveTest, IntervalZeroKeepsNoCopies)
{
    AutoSave save(*m_app, m_folder);
    EXPECT_FALSE(save.start(0));
    m_app->addModelsToScene({box()});
    save.saveIfChanged();
    save.waitForSave();
    EXPECT_EQ(save.savedCount(), 0);
}

TEST_F(AutoSaveTest, CopiesOfEndedSessionsAreOfferedNewestFirstAndSetAside)
{
    ASSERT_TRUE(QDir().mkpath(m_folder));
    const QString older = leaveCopy(QStringLiteral("autosave-1-a.vxpj"), 60);
    const QString newer = leaveCopy(QStringLiteral("autosave-2-b.vxpj"));
    AutoSave running(*m_app, m_folder);
    ASSERT_TRUE(running.start(3600));
    m_app->addModelsToScene({box()});
    running.saveIfChanged();
    running.waitForSave();

    EXPECT_EQ(AutoSave::leftBehind(m_folder), (QStringList{newer, older}));
    const QString aside = AutoSave::setAside(newer);
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(QFileInfo(aside).fileName().startsWith(QStringLiteral("recovered-")));
    EXPECT_EQ(Vxpj::loadProject(aside).size(), 1u) << "the work is kept, only moved";
    EXPECT_FALSE(QFileInfo::exists(newer));
    EXPECT_FALSE(QFileInfo::exists(newer + QStringLiteral(".lock")));
    EXPECT_EQ(AutoSave::leftBehind(m_folder), QStringList{older});
}

TEST_F(AutoSaveTest, OnlyTheFiveNewestSetAsideCopiesAreKept)
{
    ASSERT_TRUE(QDir().mkpath(m_folder));
    for (int i = 0; i < 7; ++i) {
        const QString copy = leaveCopy(QStringLiteral("autosave-%1.vxpj").arg(i));
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Distinct times, one minute apart, so that each gets a name of its own.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * (10 - i)),
                                     QFileDevice::FileModificationTime));
        file.close();
        ASSERT_FALSE(AutoSave::setAside(copy).isEmpty());
    }
    EXPECT_EQ(files(QStringLiteral("recovered-*.vxpj")).size(), 5);
}

} // namespace
