// The file dialogs' start folder and their listing: a folder is remembered
// only after a file in it was used, never one of /proc, /sys or /dev, and a
// listing never opens the files it shows.
#include "app/FolderMemory.h"
#include "app/NameOnlyIconProvider.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void systemFolders_data();
    void systemFolders();
    void rememberedFolderFollowsTheFilesUsed();
    void listingNeverOpensAFile();
};

void TestFileDialogs::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestFileDialogs::init()
{
    QSettings().clear();
}

void TestFileDialogs::systemFolders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("system");
    QTest::newRow("proc") << "/proc" << true;
    QTest::newRow("in proc") << "/proc/self/fd" << true;
    QTest::newRow("proc with dots") << "/tmp/../proc" << true;
    QTest::newRow("sys") << "/sys/kernel" << true;
    QTest::newRow("dev") << "/dev" << true;
    QTest::newRow("name that starts alike") << "/procedures" << false;
    QTest::newRow("tmp") << "/tmp" << false;
    QTest::newRow("root") << "/" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFileDialogs::systemFolders()
{
    QFETCH(QString, folder);
    QFETCH(bool, system);
    QCOMPARE(IsSystemFolder(folder), system);
}

void TestFileDialogs::rememberedFolderFollowsTheFilesUsed()
{
    const QString setups = QStringLiteral("Set up file (*.TXT *.txt);;All files (*)");
    const QString pictures = QStringLiteral("Pictures (*.png *.jpg)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::link(QStringLiteral("/proc"), dir.filePath(QStringLiteral("kernel"))));

    QCOMPARE(RememberedFolder(setups), QString()); // nothing used yet

    RememberFolderOf(dir.filePath(QStringLiteral("fern.txt")), setups);
    QCOMPARE(RememberedFolder(setups), dir.path());
    QCOMPARE(RememberedFolder(pictures), QString()); // each kind its own folder
    // Animations and .ifs files too: "*.ifsanim" does not match "*.ifs".
    const QString ifs = QStringLiteral("IFS files (*.ifs *.IFS)");
    const QString animations = QStringLiteral("IFS animation (*.ifsanim);;All files (*)");
    QTemporaryDir other;
    RememberFolderOf(other.filePath(QStringLiteral("maps.ifs")), ifs);
    QCOMPARE(RememberedFolder(ifs), other.path());
    QCOMPARE(RememberedFolder(animations), QString());
    RememberFolderOf(dir.filePath(QStringLiteral("walk.ifsanim")), animations);
    QCOMPARE(RememberedFolder(animations), dir.path());
    QCOMPARE(RememberedFolder(ifs), other.path());

    // A system folder, also behind a link, never replaces the one remembered.
    RememberFolderOf(QStringLiteral("/proc/ifs-test.txt"), setups);
    RememberFolderOf(dir.filePath(QStringLiteral("kernel/ifs-test.txt")), setups);
    QCOMPARE(RememberedFolder(setups), dir.path());

    // One stored before the rule, or one gone since, is not started in.
    QSettings().setValue(QStringLiteral("folders/setups"), QStringLiteral("/proc"));
    QCOMPARE(RememberedFolder(setups), QString());
    QSettings().setValue(QStringLiteral("folders/setups"), dir.filePath(QStringLiteral("gone")));
    QCOMPARE(RememberedFolder(setups), QString());
}

void TestFileDialogs::listingNeverOpensAFile()
{
    // A FIFO without a writer blocks whoever opens it to read, as some
    // files of /proc do: a provider that sniffed the contents would hang here.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("kmsg"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const NameOnlyIconProvider icons;
    const QFileInfo info(fifo);
    QVERIFY(!icons.type(info).isEmpty());
    icons.icon(info);

    // The name still gives the type where it can.
    QFile png(dir.filePath(QStringLiteral("leaf.png")));
    QVERIFY(png.open(QIODevice::WriteOnly));
    png.close();
    QVERIFY2(icons.type(QFileInfo(png.fileName())).contains(QStringLiteral("PNG")),
             qPrintable(icons.type(QFileInfo(png.fileName()))));
    QCOMPARE(icons.type(QFileInfo(dir.path())), QStringLiteral("Folder"));

    // Every icon has a picture, theme or not: the dialog scales them, and a
    // null one made Qt warn "Pixmap is a null pixmap" at every dialog.
    for (const QFileInfo& each : {info, QFileInfo(png.fileName()), QFileInfo(dir.path())})
        QVERIFY2(!icons.icon(each).pixmap(16, 16).isNull(), qPrintable(each.fileName()));
    for (auto type : {QAbstractFileIconProvider::Computer, QAbstractFileIconProvider::Folder,
                      QAbstractFileIconProvider::File})
        QVERIFY(!icons.icon(type).pixmap(16, 16).isNull());
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
